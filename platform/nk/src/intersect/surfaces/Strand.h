#pragma once

#include "intersect/surfaces/SurfacePair.h"

#include <nk/intersect_surfaces.h>

namespace nk::ssi {

/// The cubic from one node to the next, in space and in both parameter planes.
struct Link {
    Link(const Node& from, const Node& to);

    Gate gateAt(double fraction) const;
    UvPair uvAt(double fraction) const;

    double length;
    /// The Bezier points in space, on the first surface and on the second.
    std::array<std::array<Vec3, 4>, 3> points;
};

/// A stretch of an intersection curve on one smooth piece of each surface.
struct Strand {
    /// From two or more nodes.
    Strand(std::span<const Node> nodes, bool isContact);

    const Spline& curve() const { return splines[0]; }

    /// In space, on the first surface and on the second.
    std::array<Spline, 3> splines;
    Box box;
    /// The surfaces lie against each other here, or one ends on the other.
    bool contact;
};

/// The strands found so far.
class Strands {
public:
    void add(Strand strand) { mStrands.push_back(std::move(strand)); }

    /// A strand passes within `reach` of the point.
    bool passNear(const Vec3& point, double reach) const;
    /// A contact does.
    bool touchNear(const Vec3& point, double reach) const;
    /// A strand does, in about this direction or against it.
    bool runAlong(const Vec3& point, const Vec3& direction, double reach) const;

    /// Joins the strands whose ends lie within `reach` of each other, as straight on as possible.
    std::vector<SurfaceBranch> branches(double reach) const;

private:
    template <class Accept>
    bool anyNear(const Vec3& point, double reach, const Accept& accept) const;

    std::vector<Strand> mStrands;
};

}  // namespace nk::ssi
