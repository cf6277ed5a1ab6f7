/*
 * Cuts a torus with a plane and prints each loop's length divided by 2 pi as its radius; the exit
 * status is 0 only for exactly two loops.
 */
#include <nk/ArcLength.h>
#include <nk/flatten.h>
#include <nk/primitives.h>
#include <quillory/NurbsSections.h>

#include <cstdio>

int main() {
    // A torus of radii 3 and 1, cut halfway up its tube.
    const nk::Spline tube = nk::arc({3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2 * nk::kPi);
    const skNK::NKSharedHandle<nk_ob> torus(nk::toRecord(nk::revolved(tube, {}, {0, 0, 1})));

    skVek::SplineList loops;
    skVek::NurbsPlaneIntersection()(torus, skLinear::Plane({0, 0, 0.5}, {0, 0, 1}), 1e-6, 0, loops);

    // The tube meets z = 0.5 at 3 ± sqrt(1 - 0.25).
    for (const auto& loop : loops)  // 3.86603 and 2.13397
        std::printf("radius %.5f\n", nk::ArcLength(nk::flatten(loop.get())).total() / (2 * nk::kPi));
    return loops.size() == 2 ? 0 : 1;
}
