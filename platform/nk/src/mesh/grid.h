#pragma once

#include "criteria.h"

namespace nk::mesh {

/// Parameter lines, spaced so that a triangle of any cell is expected to meet the criteria.
struct Grid {
    /// Over `region`, which must have an area. Every crease is a line.
    Grid(const Chart& chart, const Rect& region, const Criteria& criteria);

    const std::vector<double>& lines(Direction direction) const { return direction == Direction::U ? u : v; }

    std::vector<double> u, v;
    /// The proportions in which the region should be drawn for its cells to be about square. Along a direction in which
    /// the surface is straight it is short, so that Delaunay triangles come out long in that direction.
    Vec2 aspect;
    /// The sag that the face's edges should keep to. On a narrow face it is less than the criteria allow, because
    /// a triangle that is narrower than the sag of its long side stands on edge, or even turns over.
    double tolerance;
    /// The criteria ask for more triangles than a face may have.
    bool isCapped = false;
};

}  // namespace nk::mesh
