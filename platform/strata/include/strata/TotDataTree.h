#pragma once

#include <strata/Octree.h>

/// A question to a `TotDataTree`, and its answer: where does this line first meet the scan?
class STRATA_EXPORT TclosestToRay {
public:
    /// The line runs both ways from `origin`. Without a direction it finds the point nearest to the origin.
    TclosestToRay(const float* origin, const float* direction);

    /// Only points whose foot lies between these signed distances from the origin count.
    void TClip(double from, double to) { mClip = {from, to}; }

    /// 1 once a point was found, and 0 before.
    int hits() const { return mDistance < skLinear::rangeLimit; }
    const skLinear::PointFlt& closestPoint() const { return mClosest; }

private:
    friend class TotDataTree;

    /// The distance of a ball from the line; `rangeLimit` when all of it is clipped away.
    double distanceTo(const skLinear::Point& centre, double radius) const;

    skLinear::Point mOrigin;
    skLinear::Normal mDirection;
    skLinear::Range1d mClip = skLinear::Range1d::unbounded();
    skLinear::PointFlt mClosest;
    double mDistance = skLinear::rangeLimit;  ///< Of the point held from the line,
    double mReach = skLinear::rangeLimit;     ///< and from the origin.
};

/// A copy of the points of a scan, sorted for searching. Threads may share it.
class STRATA_EXPORT TotDataTree {
public:
    /// Three floats a point. Points that are not finite are left out.
    TotDataTree(int count, const float* points);
    virtual ~TotDataTree();

    /// Gives the ray the point where its line first meets the scan, in place of any that it held, so that a ray
    /// through a closed scan finds its near side and not its far one. The points within twice the spacing of the line
    /// are on it; the one of them nearest to the ray's origin marks the meeting, and of those on the line no more
    /// than twice that width further from the origin, the one nearest to the line is given. When no point lies that
    /// near the line, the point nearest to it.
    virtual void findClosest(TclosestToRay& ray) const;

    /// How far apart neighbouring points lie across the scan: the distance from a point to its nearest neighbour in
    /// a direction at more than 45 degrees to that of its very nearest, which nine in ten of up to 256 points spread
    /// through the scan do not exceed. So it measures the wide gaps of a scan made in rows, not the narrow ones.
    /// Coincident points are not neighbours. 0 when no point has such a neighbour.
    double spacing() const { return mSpacing; }

private:
    template <class Rule>
    void search(const skGeom::PointTree::Node& node, TclosestToRay& ray, const Rule& rule) const;
    /// The index of the point other than `from` nearest to it, among those that `admits` is true of; -1 for none.
    template <class Admits>
    int nearest(const skGeom::PointTree::Node& node, int from, Admits admits, double& distance) const;
    double measureSpacing() const;

    std::vector<float> mPoints;
    skGeom::Octree mTree;
    double mSpacing = 0;
};
