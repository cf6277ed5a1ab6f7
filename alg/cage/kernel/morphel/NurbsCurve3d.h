/*
 * Wraps a kernel curve so that it can be copied, moved and asked about without null tests by the
 * caller.
 */
#pragma once

#include <morphels/curve.h>

#include "morphel/Containers.h"

namespace morphel {

/// A curve of the kernel; empty by default.
struct NurbsCurve3d : UniqueHandle<morphels_NurbsCurve3d, morphels_destroyNurbsCurve3d> {
    NurbsCurve3d() : UniqueHandle(morphels_createNurbsCurve3d()) {}
    // Takes the points by value, so the kernel works on this list and not on the caller's.
    NurbsCurve3d(std::vector<HPoint> points, const std::vector<double>& knots, std::uint32_t order, bool periodic)
        : UniqueHandle(morphels_NurbsCurve3d_create(TypelessContainerRef::fromHPointVector(points), knots.data(),
                                                    knots.size(), order, periodic)) {}
    // A null curve copies to null. The moves declared below leave copy assignment deleted.
    NurbsCurve3d(const NurbsCurve3d& other) : UniqueHandle(other ? morphels_copyNurbsCurve3d(other.get()) : nullptr) {}
    NurbsCurve3d(NurbsCurve3d&&) = default;
    NurbsCurve3d& operator=(NurbsCurve3d&&) = default;

    // A moved-from curve holds null, so the queries test the handle first.
    bool isValid() const { return get() && morphels_NurbsCurve3d_isValid(get()); }
    bool empty() const { return !get() || morphels_NurbsCurve3d_empty(get()); }
    bool isPeriodic() const { return !empty() && morphels_NurbsCurve3d_isPeriodic(get()); }
    std::uint32_t pointCount() const { return empty() ? 0 : morphels_NurbsCurve3d_pointCount(get()); }
    /// The origin when there is no such point.
    HPoint point(std::uint32_t index) const {
        HPoint found(true);
        // pointCount() is 0 for a null or empty curve, so no index gets through to the kernel.
        if (index < pointCount()) morphels_NurbsCurve3d_getPoint(get(), index, &found);
        return found;
    }
};

}  // namespace morphel
