#pragma once

#include <strata/Octree.h>

/// A question to a `TotDataTree`, and its answer: which point lies nearest to this line?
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
    double mDistance = skLinear::rangeLimit;
};

/// A copy of the points of a scan, sorted for searching. Threads may share it.
class STRATA_EXPORT TotDataTree {
public:
    /// Three floats a point. Points that are not finite are left out.
    TotDataTree(int count, const float* points);
    virtual ~TotDataTree();

    /// Gives the ray the point nearest to its line, unless it already holds a nearer one.
    virtual void findClosest(TclosestToRay& ray) const;

private:
    void search(const skGeom::PointTree::Node& node, TclosestToRay& ray) const;

    std::vector<float> mPoints;
    skGeom::Octree mTree;
};
