/*
 * Turns the interface's records into plain values to compute on, and such values back into owned
 * records; input that cannot be used becomes a default value, which callers recognise by
 * `valid()`.
 */
#include "tools/records.h"

#include <nk/reshape.h>
#include <nk/surface_edit.h>

namespace skZRT {
namespace {

bool allFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

}  // namespace

nk::Spline valueOf(const nk_spline* spline) {
    const nk::Spline value = nk::flatten(spline);
    return value.valid() && allFinite(value.coefs) ? nk::withDimension(value, 3) : nk::Spline();
}

// Unlike a curve, which is brought to three dimensions, a surface of another dimension is refused.
nk::Surface valueOf(const nk_surface* surface) {
    nk::Surface value = nk::flatten(surface);
    return value.valid() && value.dim == 3 && allFinite(value.coefs) ? value : nk::Surface();
}

SplineHandle handleOf(const nk::Spline& spline) { return SplineHandle(nk::toRecord(spline)); }

SurfaceHandle handleOf(const nk::Surface& surface) {
    SurfaceHandle handle(nk::toRecord(surface));
    nk_set_formuv(handle.get());
    nk_set_poleuv(handle.get());
    return handle;
}

}  // namespace skZRT
