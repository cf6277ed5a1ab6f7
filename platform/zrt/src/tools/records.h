#pragma once

// Between the handles of the interface and the values that the operators compute on.

#include <nk/flatten.h>
#include <nk/queries.h>
#include <zrt/types.h>

namespace skZRT {

/// In three dimensions; not `valid()` for null, or when a control point is not finite.
nk::Spline valueOf(const nk_spline* spline);
/// Not `valid()` for null, for another dimension than 3, or when a control point is not finite.
nk::Surface valueOf(const nk_surface* surface);

/// Empty unless the value is `valid()`. A surface gets the forms and poles that its shape has.
SplineHandle handleOf(const nk::Spline& spline);
SurfaceHandle handleOf(const nk::Surface& surface);

/// The values of a list of spline pointers or handles; none when one of them is unusable.
template <class List>
std::vector<nk::Spline> valuesOf(const List& splines) {
    std::vector<nk::Spline> values;
    for (const auto& spline : splines) {
        values.push_back(valueOf(spline ? &*spline : nullptr));
        if (!values.back().valid()) return {};
    }
    return values;
}

}  // namespace skZRT
