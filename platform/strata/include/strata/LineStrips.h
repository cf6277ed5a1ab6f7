#pragma once

#include <plinth/Point.h>
#include <strata/Array.h>

namespace skGeom {

/// A batch of polylines, stored one after the other.
struct LineStrips {
    Array<skLinear::PointFlt> points;
    /// The number of points of each strip.
    Array<int> lengths;
    /// The index of each strip's first point. Not every maker fills it: readers go by `lengths`.
    Array<int> offsets;
};

}  // namespace skGeom
