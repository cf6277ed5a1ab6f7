/*
 * Cuts a face along curves given in model space, in the surface's parameters or in both. The
 * curves become connected runs, each with a pcurve that is either supplied or found by projection.
 * Each run is applied to the face and to the pieces that earlier runs made of it, and its
 * stretches inside them become edges. A run that cannot be converted is recorded as a failure
 * while the others go on, so the face may have changed even when an error is reported.
 */
#include <nk/split_face.h>

#include "FaceCutter.h"

#include <nk/closest.h>
#include <nk/faces.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/intersect_curves.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/ring.h>

namespace nk {
namespace {

/// One connected run of a cutter. `model` may be missing; when it is not, the two have the same parameters.
struct Cutter {
    // Both are restricted to the same interval in `cut`, hence the need for equal parameters.
    // Without a valid model, `cut` derives one from the pcurve.
    Spline pcurve, model;
};

/// The curve's splines, joined where they meet.
std::vector<Spline> runsOf(const nk_curve* curve, int dim, double tolerance) {
    std::vector<Spline> runs;
    for (const Spline& spline : flatten(curve)) {
        Spline piece = clamped(withDimension(spline, dim));
        // Just the end of the latest run is compared, so splines join in the order they come, and
        // a gap starts a new run.
        if (!runs.empty() && distance(runs.back().endPoint(), piece.startPoint()) <= tolerance)
            runs.back() = joined(runs.back(), piece);
        else
            runs.push_back(std::move(piece));
    }
    return runs;
}

/// The distance in (u, v) that stays within `tolerance` in space, and is small against the domain in any case.
double parameterTolerance(const Surface& surface, double tolerance) {
    const Rect domain = surface.domain();
    double speed = 0;
    for (const double s : {0.1, 0.5, 0.9}) {
        for (const double t : {0.1, 0.5, 0.9}) {
            const SurfacePoint at = surface.evaluate(domain.at(s, t), 1);
            speed = std::max({speed, norm(at.du), norm(at.dv)});
        }
    }
    const double extent = std::min(domain.u.length(), domain.v.length());
    // The steepest of nine samples sets the scale. A tolerance of 0.001 at speed 10 gives 0.0001,
    // which is kept on a unit domain, where the limits are 1e-11 and 0.001. If all the derivatives
    // vanish, the lower limit is used.
    return std::clamp(speed > 0 ? tolerance / speed : 0, 1e-11 * extent, 1e-3 * extent);
}

/// Whether the surface is an affine image of its domain, so that curves pass between the two by their control points.
bool isAffine(const Surface& s) {
    // Four points span an affine patch when they form a parallelogram, that is, when both pairs of
    // opposite corners have the same sum. Weights would bend the mapping, so rational surfaces are
    // excluded.
    return !s.rational && s.u.count() == 2 && s.v.count() == 2 &&
           distance(s.cv(0, 0) + s.cv(1, 1), s.cv(1, 0) + s.cv(0, 1)) <= 1e-13 * s.box().diagonal();
}

/// The parameters of a model-space curve that lies on the surface and does not cross a seam.
Spline fittedPreimage(const Spline& model, const SurfaceProjector& projector, double uvTolerance) {
    const Interval domain = model.domain();
    const auto foot = [&](double t, double* uv) {
        // An end may lie on a seam or a pole, where only the curve's inside tells which parameters are meant.
        const Vec2 seed = projector.closest(model.point(Interval{domain.at(1e-6), domain.at(1 - 1e-6)}.clamp(t))).uv;
        // The exact point is projected from the seed found just inside the curve, so at an end the
        // parameters follow the curve's own side.
        const Vec2 found = projector.closestNear(model.point(t), seed).uv;
        uv[0] = found.x;
        uv[1] = found.y;
        return true;
    };
    // The model's kinks are passed as breaks, since the preimage can turn sharply there too.
    const FitLayout layout{.domain = domain, .spans = 4, .maxSpans = 512, .breaks = model.basis.kinks()};
    // The fit aims at half the tolerance but is accepted up to the whole. Anything worse yields an
    // invalid spline, which the caller has to test for.
    const auto fit = fitCurve(2, foot, {.layout = layout, .tolerance = uvTolerance / 2});
    return fit && fit->error <= uvTolerance ? fit->spline : Spline();
}

Spline affinePreimage(const Spline& model, const Surface& plane) {
    const SurfacePoint at = plane.evaluate({0, 0}, 1);
    // Solves offset = u * du + v * dv with cross products. For du = (2, 0, 0), dv = (0, 1, 0) and
    // offset (4, 3, 0) the normal is (0, 0, 0.5), which gives u = 4 * 0.5 = 2 and v = 6 * 0.5 = 3.
    // Any part of the offset square to the plane drops out.
    const Vec3 normal = cross(at.du, at.dv) / squaredNorm(cross(at.du, at.dv));
    Spline pcurve = withDimension(model, 2);
    for (int i = 0; i < model.count(); ++i) {
        const Vec3 offset = model.cv(i) - at.point;
        pcurve.setCv(i, {dot(cross(offset, at.dv), normal), dot(cross(at.du, offset), normal), 0});
    }
    return pcurve;
}

// Carries out one split and keeps its tallies, which add up over all the cutters. The surface is
// flattened once at the start and serves every piece, as they all lie on it.
class Splitter {
public:
    Splitter(nk_face* face, double tolerance)
        : mFace(face),
          mSurface(flatten(face->surface)),
          mTolerance(tolerance),
          mUvTolerance(parameterTolerance(mSurface, tolerance)) {}

    void split(const nk_curve* model, const nk_curve* pcurve) {
        for (const Cutter& cutter : pcurve ? paired(model, pcurve) : projected(model)) {
            std::vector<nk_face*> pieces = membersOf(mFace);
            // The ring may hold other faces of the shell. With two new faces so far, the first
            // three members are the original and its pieces, which relies on new faces being
            // linked right behind it. The list is fixed before cutting, so pieces made by this
            // cutter are not cut by it again.
            pieces.resize(newFaces + 1);
            for (nk_face* piece : pieces) cut(piece, cutter);
        }
    }

    int newFaces = 0;
    int newEdges = 0;
    bool failed = false;

private:
    std::vector<Cutter> paired(const nk_curve* model, const nk_curve* pcurve) const {
        const std::vector<Spline> models = runsOf(model, 3, mTolerance);
        std::vector<Cutter> cutters;
        for (Spline& run : runsOf(pcurve, 2, mUvTolerance)) {
            const auto match = std::find_if(models.begin(), models.end(),
                                            [&](const Spline& candidate) { return follows(candidate, run); });
            // A run that no model follows is still used, with an invalid model in its place.
            cutters.push_back({std::move(run), match == models.end() ? Spline() : *match});
        }
        return cutters;
    }

    bool follows(const Spline& model, const Spline& pcurve) const {
        // The domains must be identical, as the same interval will later be cut from both curves.
        // The eight samples below include both ends.
        if (model.domain() != pcurve.domain()) return false;
        for (int i = 0; i <= 7; ++i) {
            const double t = model.domain().at(i / 7.0);
            if (distance(model.point(t), mSurface.point(pcurve.point(t).xy())) > mTolerance) return false;
        }
        return true;
    }

    std::vector<Cutter> projected(const nk_curve* model) {
        std::vector<Cutter> cutters;
        // On an affine surface the control points carry over directly, so no fitting or division
        // at the sides is needed. The model is left out on purpose of the cutter, so the edge
        // curve is computed from the pcurve and lies in the surface.
        if (isAffine(mSurface)) {
            for (const Spline& run : runsOf(model, 3, mTolerance))
                cutters.push_back({affinePreimage(run, mSurface), {}});
            return cutters;
        }
        const SurfaceProjector projector(mSurface);
        for (const Spline& run : runsOf(model, 3, mTolerance)) {
            // A pcurve cannot jump from one side of a seam to the other, so the run is divided
            // where it meets the sides.
            const std::vector<double> stops = sideCrossings(run);
            for (std::size_t i = 1; i < stops.size(); ++i) {
                const Interval range{stops[i - 1], stops[i]};
                const Vec3 middle = run.point(range.mid());
                // Drops pieces of next to no length, as repeated crossings produce, and those
                // whose middle is off the surface, such as the part of a curve beyond its border.
                if (distance(middle, run.point(range.lo)) <= mTolerance ||
                    projector.closest(middle).distance > mTolerance)
                    continue;
                const Spline piece = restricted(run, range);
                Spline pcurve = fittedPreimage(piece, projector, mUvTolerance);
                if (pcurve.valid())
                    cutters.push_back({std::move(pcurve), piece});
                else
                    failed = true;
            }
        }
        return cutters;
    }

    /// The curve's ends and the parameters at which it meets a side of the surface, in order.
    std::vector<double> sideCrossings(const Spline& model) const {
        // Including the ends makes a curve without crossings one whole piece. On 0..1 with
        // crossings at 0.3, 0.3 and 0.7 the ranges are 0..0.3, an empty one, 0.3..0.7 and 0.7..1.
        std::vector<double> stops{model.domain().lo, model.domain().hi};
        for (int side = 0; side < 4; ++side)
            for (const Crossing& crossing : intersect(model, withDimension(sideCurve(mSurface, side), 3), mTolerance))
                stops.push_back(crossing.t1);
        std::sort(stops.begin(), stops.end());
        return stops;
    }

    Spline imageOf(const Spline& pcurve) const {
        if (isAffine(mSurface)) {
            Spline image = withDimension(pcurve, 3);
            for (int i = 0; i < image.count(); ++i) image.setCv(i, mSurface.point(pcurve.cv(i).xy()));
            return image;
        }
        const Owned<nk_curve> record(toCurve(pcurve));
        const Owned<nk_curve> image(nk_crv_srf_xyz_uv(mFace->surface, record.get(), mTolerance, nullptr));
        const std::vector<Spline> pieces = flatten(image.get());
        // No pieces means an invalid spline, which `cut` counts as a failure.
        return pieces.empty() ? Spline() : joined(pieces);
    }

    void cut(nk_face* face, const Cutter& cutter) {
        // Skips pieces that the cutter cannot reach before the costlier ring structure is built.
        if (!boxOf(face->first).overlaps(cutter.pcurve.box(), mUvTolerance)) return;
        FaceCutter rings(face, mUvTolerance, cutter.pcurve.box());
        // The stretches are all found before the first one is inserted, so the new edges do not
        // influence them.
        const std::vector<Interval> stretches = rings.stretchesInside(cutter.pcurve);
        for (const Interval range : stretches) {
            Spline pcurve = restricted(cutter.pcurve, range);
            // The ends are moved to the anchors that the rings give for them, and the model's ends
            // are then evaluated at the same anchors, so that both curves of the edge end at the
            // same place.
            const Vec2 start = rings.anchor(pcurve.startPoint().xy());
            const Vec2 end = rings.anchor(pcurve.endPoint().xy());
            pcurve.setCv(0, {start.x, start.y, 0});
            pcurve.setCv(pcurve.count() - 1, {end.x, end.y, 0});
            Spline model = cutter.model.valid() ? restricted(cutter.model, range) : imageOf(pcurve);
            if (!model.valid()) {
                failed = true;
                // Only this stretch is left out; the others are still inserted.
                continue;
            }
            model.setCv(0, mSurface.point(start));
            model.setCv(model.count() - 1, mSurface.point(end));
            rings.insert(pcurve, model);
            ++newEdges;
        }
        // The count of new faces decides how many members `split` takes from the ring for the next
        // cutter.
        if (!stretches.empty()) newFaces += rings.finish();
    }

    // The order of these members matters: the parameter tolerance is computed from the surface,
    // which must be initialised before it.
    nk_face* mFace;
    Surface mSurface;
    double mTolerance;
    double mUvTolerance;
};

// Checks everything before anything is changed. The null tests come first because the surface is
// read through the face.
bool canBeSplit(const nk_face* face) {
    if (!face || !face->first || !flatten(face->surface).valid()) return false;
    for (const nk_boundary* boundary : ring(face->first)) {
        if (!boundary->first) return false;
        for (const nk_tedge* edge : ring(boundary->first))
            if (!edge->pcurve || !flatten(edge->pcurve->first).valid()) return false;
    }
    return true;
}

}  // namespace
}  // namespace nk

void nk_f_split(nk_face* face, const nk_curve* model, const nk_curve* pcurve, double tolerance, int, int* newFaces,
                int* newEdges, int* error) {
    const auto report = [&](int faces, int edges, bool failed) {
        if (newFaces) *newFaces = faces;
        if (newEdges) *newEdges = edges;
        if (error) *error = failed;
    };
    // Written as a negated comparison so that a tolerance that is not a number is refused as well,
    // which `tolerance < 0` would let pass.
    if (!(model || pcurve) || !(tolerance >= 0) || !nk::canBeSplit(face)) return report(0, 0, true);
    // A tolerance of zero is accepted but raised, so the comparisons keep a little room for
    // rounding.
    nk::Splitter splitter(face, std::max(tolerance, 1e-12));
    splitter.split(model, pcurve);
    report(splitter.newFaces, splitter.newEdges, splitter.failed);
}

void nk_f_split_t(nk_face* face, const nk_curve* model, const nk_curve* pcurve, int flag, double tolerance, int,
                  int* newFaces, int* error, int* newEdges) {
    // The two functions order their parameters differently: here the flag precedes the tolerance
    // and the error precedes the edge count. The flag has no effect, as it lands in a parameter
    // that is not used.
    nk_f_split(face, model, pcurve, tolerance, flag, newFaces, newEdges, error);
}
