#pragma once

#include <defn/Contact.h>
#include <defn/edge_records.h>
#include <zrt/types.h>

#include <optional>

namespace skZRT {

/// Fills a hole of three or more edges with one patch for each corner. The patches meet at the middles of the edges
/// and at a star point. They are cut from one smooth sheet, so the seams are as smooth as the tolerances make them.
class ZRT_EXPORT MultiBlendCreator {
public:
    /// The edges may come in any order and direction; their ends must meet within the distance tolerance.
    void addEdgeContact(const EdgeContacts& contacts) { mEdges.push_back(contacts); }
    /// In the order of the edges. An edge without an entry has the default one.
    void setEdgeData(const sk::vector<skVom::EdgeData>& data) { mEdgeData = data; }
    /// Drops the results. Each run reads the contacts afresh.
    void updateSelection() { mResult = {}; }

    /// 0 means 3.
    void setDegree(int degreeU, int degreeV) {
        mDegreeU = degreeU;
        mDegreeV = degreeV;
    }
    /// 0 holds the seams to the distance tolerance, 1 to the angle too, and 2 also makes the patches at least quintic.
    void setSeamContinuity(int continuity) { mSeamContinuity = continuity; }
    /// A hole of four edges gets one surface.
    void setSingleSurface(bool single) { mSingleSurface = single; }
    /// How far the fill follows the surfaces around it, from 0 (flat) over 0.5 to 1 (full).
    void setShapeFactor(double factor) { mShapeFactor = factor; }
    /// The fill passes through `point`, at right angles to `normal` unless that is zero.
    void setStarPoint(const skLinear::Point& point, const skLinear::Vector& normal) { mStar = {point, normal}; }
    /// The angle is in degrees.
    void setTolerances(double distance, double angle) {
        mTolerance = toleranceOr(distance);
        mAngleTolerance = angle > 0 ? angle : 0.1;
    }

    // These have no effect.
    void setCrossVariation(bool) {}
    void setInnerCurvature(bool) {}

    /// False, leaving no results, for an open hole and when the tolerances cannot be met, as at a corner where two
    /// tangent edges have different tangent planes.
    bool run();

    // Each replaces its lists.
    void getResults(sk::list<SurfaceHandle>& surfaces) const { surfaces = mResult.surfaces; }
    /// One for each edge, going round from the first; none for a single surface.
    void getSplitPoints(sk::vector<skLinear::Point>& points) const { points = mResult.splitPoints; }
    void getStarPoints(sk::vector<skLinear::Point>& points, sk::vector<skLinear::Vector>& normals) const {
        points = mResult.starPoints;
        normals = mResult.starNormals;
    }

private:
    struct Result {
        sk::list<SurfaceHandle> surfaces;
        sk::vector<skLinear::Point> splitPoints, starPoints;
        sk::vector<skLinear::Vector> starNormals;
    };

    std::vector<EdgeContacts> mEdges;
    sk::vector<skVom::EdgeData> mEdgeData;
    int mDegreeU = 3, mDegreeV = 3, mSeamContinuity = 1;
    bool mSingleSurface = false;
    double mShapeFactor = 0.5, mTolerance = kDefaultTolerance, mAngleTolerance = 0.1;
    std::optional<std::pair<skLinear::Point, skLinear::Vector>> mStar;
    Result mResult;
};

}  // namespace skZRT
