#pragma once

#include <defn/Contact.h>
#include <defn/edge_records.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skVek {

/// The degrees, continuity and centre of the patches that a `MultiBlend` fills a corner with.
class QUILLORY_EXPORT MultiBlendParameters {
public:
    MultiBlendParameters();
    MultiBlendParameters(const MultiBlendParameters&);
    MultiBlendParameters& operator=(MultiBlendParameters source);
    ~MultiBlendParameters();
    void swap(MultiBlendParameters& other);
    /// The star point and direction count only when both of their flags are set.
    bool operator==(const MultiBlendParameters& other) const;
    bool operator!=(const MultiBlendParameters& other) const { return !(*this == other); }

    std::int32_t mDegreeU = 3, mDegreeV = 3;
    /// No effect.
    bool mCrossVariation = false;
    /// 0 holds the seams to the distance tolerance, 1 to the angle too, and 2 also makes the patches at least quintic.
    std::int32_t mSeamContinuity = 1;
    /// For the host's use.
    std::int32_t mHostValue = 0;
    /// A hole of four edges gets one surface.
    bool mSingleSurface = false;
    /// No effect.
    bool mInnerCurvature = false;
    /// How far the fill follows the surfaces around it, from 0 (flat) to 1 (full).
    double mShapeFactor = 0.5;
    /// With both flags the fill passes through the star point, at right angles to the direction unless that is zero.
    bool mStarPointGiven = false, mStarPointUsed = false;
    skLinear::Point mStarPoint = skLinear::Point::origin;
    skLinear::Vector mStarDirection = skLinear::Vector::z;
    /// For the host's use; the blend takes it from `setEdgeData`.
    sk::vector<skVom::EdgeData> mEdgeData;
    double mDistanceTolerance = 0.001;
    /// In degrees.
    double mAngleTolerance = 0.1;
};

class MultiBlendImplementation;

/// Fills a hole of three or more edges with one patch for each corner; they meet at a star point.
/// A copy is a view of the original, which must outlive it.
class QUILLORY_EXPORT MultiBlend {
public:
    MultiBlend();
    MultiBlend(const MultiBlend&);
    ~MultiBlend();

    /// A star point, once set, stays.
    void setParameters(const MultiBlendParameters& parameters);
    /// One edge of the hole. Edges may come in any order and direction; their ends must meet within the tolerance.
    void addEdgeContact(const sk::vector<sk::Reference<skVom::Contact>>& contacts);
    /// In the order of the edges. An edge without an entry is tangent to its surface.
    void setEdgeData(const sk::vector<skVom::EdgeData>& data);
    /// Drops the results. Each computation reads the contacts afresh.
    void updateSelection();

    /// False, leaving no results, for an open hole and when the tolerances cannot be met, as at a corner where two
    /// tangent edges have different tangent planes.
    bool computeSurfaces();

    // Each replaces its lists.
    void getResults(sk::list<skNK::NKSharedHandle<nk_surface>>& surfaces) const;
    /// Where the seams meet the edges.
    void getSplitPoints(sk::vector<skLinear::Point>& points) const;
    void getStarPoints(sk::vector<skLinear::Point>& points, sk::vector<skLinear::Vector>& normals) const;

private:
    sk::Holder<MultiBlendImplementation> mImpl;
};

}  // namespace skVek
