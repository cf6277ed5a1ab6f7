/*
 * Trims a seam strip with a round hole at each place where a stitch's tube ends. `HolePunch` takes
 * the end circles in sewing order, projects points of each onto the strip and adds an inner loop
 * through the feet. It remembers the last hole, both as a start for the next search and to avoid
 * cutting a shared hole twice.
 */
#include <defn/auto_stitch.h>

#include <nk/build_topology.h>
#include <nk/closest.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/interpolate.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/ring.h>

using namespace nk;

namespace {

constexpr int kRimPoints = 12;

/// Cuts the holes into one strip, in the order in which the thread makes them.
class HolePunch {
public:
    HolePunch(const nk_surface* strip, nk_face* face) : mStrip(flatten(strip)), mFace(face) {}

    /// `end` is the circle in which a tube ends.
    void punch(const Spline& end) {
        std::vector<Vec3> rim;
        Vec3 centre;
        for (int i = 0; i < kRimPoints; ++i) {
            // The fraction stops short of 1, so the first point is not repeated at the end.
            rim.push_back(end.point(end.domain().at(1.0 * i / kRimPoints)));
            centre += rim.back() / kRimPoints;
        }
        const double diameter = 2 * distance(centre, rim.front());
        // Neighbouring stitches may use the same hole. An end that nearly touches or overlaps the
        // last cut one is skipped, since its loop could cross the other.
        if (mLast && distance(*mLast, centre) < 1.02 * diameter) return;
        SurfaceFoot middle = mStrip.closestNear(centre, mSeed);
        // The search from the previous hole can settle in the wrong place, so a foot over a
        // quarter diameter away is looked for again over the strip.
        if (middle.distance > diameter / 4) middle = mStrip.closest(centre, diameter);
        if (!std::isfinite(middle.distance)) return;
        mSeed = middle.uv;

        std::vector<SurfaceFoot> feet;
        for (const Vec3& point : rim) feet.push_back(mStrip.closestNear(point, middle.uv));
        // A quarter turn from the first foot tells the sense of rotation in the parameter plane.
        // Anticlockwise feet are reversed, so the inner loop runs clockwise.
        if (cross(feet[0].uv - middle.uv, feet[kRimPoints / 4].uv - middle.uv) > 0)
            std::reverse(feet.begin(), feet.end());
        if (addLoop(feet)) mLast = centre;
    }

private:
    bool addLoop(const std::vector<SurfaceFoot>& feet) {
        std::vector<double> parameters, inPlane, inSpace;
        for (int i = 0; i <= kRimPoints; ++i) {
            // The remainder brings the first foot back as the thirteenth, which closes the
            // periodic curves.
            const SurfaceFoot& foot = feet[i % kRimPoints];
            parameters.push_back(i);
            inPlane.insert(inPlane.end(), {foot.uv.x, foot.uv.y});
            inSpace.insert(inSpace.end(), {foot.point.x, foot.point.y, foot.point.z});
        }
        const Spline pcurve = clamped(interpolatePeriodicCubic(parameters, inPlane, 2));
        const Box box = pcurve.box();
        const Rect domain = mStrip.surface().domain();
        // The hole must lie strictly inside the domain. The test comes before any topology is
        // built, so a refused hole leaves the face unchanged.
        if (!domain.contains(box.min.xy(), -1e-12) || !domain.contains(box.max.xy(), -1e-12)) return false;

        const Spline curve = clamped(interpolatePeriodicCubic(parameters, inSpace, 3));
        nk_boundary* loop = nk_bld_bnd(mFace->first, lastInRing(mFace->first), mFace, NK_INNER, nullptr);
        nk_tedge* edge = nk_bld_te(nullptr, nullptr, loop, toCurve(curve), toCurve(pcurve));
        // Both curves pass through the feet at whole parameters, so the gap is sampled halfway
        // between them, and doubled as a margin.
        for (double t = 0.5; t < kRimPoints; ++t)
            edge->tolerance =
                std::max(edge->tolerance, 2 * distance(curve.point(t), mStrip.surface().point(pcurve.point(t).xy())));
        return true;
    }

    SurfaceProjector mStrip;
    nk_face* mFace;
    // Initialized from `mStrip`, which must therefore stay declared before it.
    Vec2 mSeed = mStrip.surface().domain().mid();
    std::optional<Vec3> mLast;
};

}  // namespace

nk_face* qb_auto_stitch_trim_seam_surface(const nk_surface* seam, const nk_shell* stitches) {
    nk_face* face = nk_face_srf(nk_copy(seam));
    if (!face || !stitches) return face;
    HolePunch holes(seam, face);
    for (const nk_face* stitch : ring(stitches->first)) {
        const Surface tube = flatten(stitch->surface);
        // Start before end, as the thread goes, so that a hole shared with the next stitch is
        // recognized.
        holes.punch(sideCurve(tube, NK_SIDE_UMIN));
        holes.punch(sideCurve(tube, NK_SIDE_UMAX));
    }
    return face;
}
