#pragma once

#include "control_net.h"

namespace skVek::refit {

/// The classes of control points, in the order in which they are fitted.
enum class CvClass { Corner, Boundary, Mixed, Tangent, Inner };

/// The unknowns of one class.
struct Unknowns {
    int count = 0;
    /// For each control point its unknown, shared by all instances of one master; -1 for those of other classes.
    std::vector<int> ofCv;
};

/// How the stored control points of a valid surface are numbered, which of them are one point, and their classes.
struct NetLayout {
    /// The surface's pole masks must be up to date.
    explicit NetLayout(const skNK::nkCompactSurface& surface);

    int numCVs() const { return u.stored() * v.stored(); }
    int iIndex(int i, int j) const { return i + u.stored() * j; }
    bool isOnPole(int i, int j) const;
    /// The control point that speaks for all that are the same point as (i, j), by periodicity or at a pole.
    int masterOf(int i, int j) const;
    /// The first class, in the order of fitting, that the control point qualifies for.
    CvClass classOf(int i, int j) const;
    Unknowns setupUnknowns(CvClass wanted) const;

    bool isCornerSpec(const skLinear::Point2& uv) const { return u.isEnd(uv[0]) && v.isEnd(uv[1]); }
    bool isBoundarySpec(const skLinear::Point2& uv) const { return u.isEnd(uv[0]) != v.isEnd(uv[1]); }

    /// The surface's point at `uv`, or a partial derivative there, as a combination of control points.
    Combination functionsAt(const skLinear::Point2& uv, int derivativeU = 0, int derivativeV = 0) const;

    Axis u;
    Axis v;
    int poleU;
    int poleV;
    bool hasTangentClass = false;
    bool hasMixedClass = false;

private:
    bool isCornerCV(int i, int j) const { return u.isInRing(i, 0) && v.isInRing(j, 0); }
    bool isBoundaryCV(int i, int j) const { return u.isInRing(i, 0) || v.isInRing(j, 0); }
    bool isMixedCV(int i, int j) const { return hasMixedClass && u.isInRing(i, 1) && v.isInRing(j, 1); }
    bool isTangentCV(int i, int j) const { return hasTangentClass && (u.isInRing(i, 1) || v.isInRing(j, 1)); }
};

}  // namespace skVek::refit
