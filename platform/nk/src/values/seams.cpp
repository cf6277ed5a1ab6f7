/*
 * Marks each direction of a surface as periodic when its two opposite sides coincide and as open
 * when they do not, leaving directions already marked periodic alone.
 */
#include <nk/seams.h>

#include <nk/reshape.h>
#include <nk/tolerances.h>

namespace nk {
namespace {

bool sidesCoincide(const Surface& surface, Direction direction) {
    const Interval range = surface.basis(direction).domain();
    const Spline low = isocurve(surface, direction, range.lo), high = isocurve(surface, direction, range.hi);
    // Both curves share one basis, so comparing control points pairwise suffices.
    for (int i = 0; i < low.count(); ++i)
        if (!(distance(low.cv(i), high.cv(i)) <= NK_tol_dist)) return false;
    return true;
}

}  // namespace

Surface wrappedAtSeams(Surface surface) {
    for (const Direction d : {Direction::U, Direction::V})
        if (surface.form(d) != NK_PERIODIC) surface.form(d) = sidesCoincide(surface, d) ? NK_PERIODIC : NK_OPEN;
    return surface;
}

}  // namespace nk
