#include <quillory/NurbsSections.h>

#include "sections/covered_pieces.h"
#include "sections/sweep.h"
#include "trim/FaceRingClipper.h"

#include <nk/contour.h>
#include <nk/intersect_curve_surface.h>
#include <nk/nk.h>
#include <quillory/mc_curve_join.h>
#include <quillory/mo_cos_clip_to_face.h>

#include <map>

namespace skVek {

using namespace skLinear;
using ObjectHandle = skNK::NKSharedHandle<nk_ob>;

namespace {

/// What the sections of the faces by many planes share: each face's box, and its boundaries once a plane meets it.
class FaceCache {
public:
    explicit FaceCache(bool byRing) : mByRing(byRing) {}

    /// Whether the plane passes clear of the face's control points, which bound it.
    bool misses(nk_face* face, const Plane& plane) { return missesBox(entryOf(face).box, plane); }

    /// Clips against the face's ring, or against the face alone.
    const FaceRingClipper& clipperOf(nk_face* face) {
        Entry& entry = entryOf(face);
        if (!entry.clipper) {
            entry.alone = std::make_unique<nk_face>(*face);
            nk::link(entry.alone.get(), entry.alone.get());
            entry.clipper.emplace(mByRing ? face : entry.alone.get());
        }
        return *entry.clipper;
    }

private:
    struct Entry {
        nk::Box box;
        /// The shallow copy that stands for a face without its ring.
        std::unique_ptr<nk_face> alone;
        std::optional<FaceRingClipper> clipper;
    };

    Entry& entryOf(nk_face* face) {
        auto found = mEntries.find(face);
        if (found == mEntries.end()) found = mEntries.try_emplace(face, Entry{nk::boxOf(face->surface), {}, {}}).first;
        return found->second;
    }

    static bool missesBox(const nk::Box& box, const Plane& plane) {
        if (box.empty()) return false;
        const nk::Vec3 centre = box.centre(), half = 0.5 * (box.max - box.min);
        const Normal& n = plane.normal;
        const double reach = std::abs(n[0]) * half.x + std::abs(n[1]) * half.y + std::abs(n[2]) * half.z;
        return std::abs(plane.signedDistance(Point(centre.x, centre.y, centre.z))) - reach > NK_tol_dist;
    }

    bool mByRing;
    std::map<const nk_face*, Entry> mEntries;
};

/// Gathers the pieces of one plane's section.
class SectionPieces {
public:
    SectionPieces(const Plane& plane, double tolerance, FaceCache& faces)
        : mPlane(plane), mTolerance(tolerance), mFaces(faces) {}

    void addSurface(const nk_surface* surface) {
        const nk::Owned<nk_crvs_list> contours(
            nk_srf_contour(surface, mPlane.point.data(), mPlane.normal.data(), mTolerance, nullptr));
        if (contours)
            for (const nk_crvs* entry : nk::ring(contours->first)) takeSplines(entry->curve);
    }

    void addFace(nk_face* face) {
        if (mFaces.misses(face, mPlane)) return;
        const nk::Owned<nk_crvs_list> contours(
            nk_srf_contour_2crv(face->surface, mPlane.point.data(), mPlane.normal.data(), mTolerance, nullptr));
        if (!contours) return;
        const FaceRingClipper& clipper = mFaces.clipperOf(face);
        for (const nk_crvs* entry : nk::ring(contours->first)) {
            clipper.clip(entry->curve, face->surface);
            for (const nk_spline* piece : nk::ring(entry->curve->first))
                takeSplines(nk::Owned<nk_curve>(nk_crv_fit_bs_uv(piece, face->surface, mTolerance, nullptr)).get());
        }
    }

    /// The cleaned and joined pieces; null when there are none.
    nk::Owned<nk_curve> finish() {
        if (!mCurve->first) return nullptr;
        analysis::removeCoveredPieces(*mCurve, mTolerance);
        MC_curve_join_ends(mCurve.get(), mTolerance);
        return std::move(mCurve);
    }

private:
    void takeSplines(nk_curve* curve) {
        if (!curve || !curve->first) return;
        nk_set_form_crv_value(mCurve.get(), NK_FORM_UNKNOWN);
        nk_crv_app_bs(mCurve.get(), std::exchange(curve->first, nullptr));
    }

    Plane mPlane;
    double mTolerance;
    FaceCache& mFaces;
    nk::Owned<nk_curve> mCurve{nk_bld_crv(3)};
};

/// A plane through the origin is the likeliest to meet the seams and poles of an object centred there.
Vector contourShift(const nk_bounds& box, const Plane& plane) {
    constexpr double kShift = 1e-5;
    const Point centre = combine(Point(box.min), Point(box.max));
    const bool centred = std::max({std::abs(centre[0]), std::abs(centre[1]), std::abs(centre[2])}) < kShift;
    return centred && plane.point == Point::origin ? Vector(kShift, kShift, kShift) : Vector::zero;
}

nk::Owned<nk_curve> sectionOf(nk_ob* first, const Plane& plane, double tolerance, int faceRing, FaceCache& faces) {
    const nk_bounds* box = nk_box(first);
    if (!box) return nullptr;
    const Vector shift = contourShift(*box, plane);
    SectionPieces pieces(Plane(plane.point + shift, plane.normal), tolerance, faces);
    for (nk_ob* member = first; member;) {
        if (nk_id_object(member) == NK_ID_SURFACE) {
            pieces.addSurface(static_cast<nk_surface*>(member));
        } else if (nk_id_object(member) == NK_ID_FACE) {
            pieces.addFace(static_cast<nk_face*>(member));
            if (faceRing != 0) break;
        }
        nk_ob* const next = nk_next(member);
        member = next == first || next == member ? nullptr : next;
    }
    nk::Owned<nk_curve> section = pieces.finish();
    if (section && shift != Vector::zero) nk_translate(section.get(), (-shift).data());
    return section;
}

void appendSplines(nk::Owned<nk_curve> curve, SplineList& out) {
    while (curve && curve->first) {
        nk_spline* spline = curve->first;
        nk::removeFromRing(curve->first, spline);
        out.emplace_back(spline);
    }
}

template <class Planes>
void cutWithEach(const ObjectHandle& object, const Planes& planes, double tolerance, int faceRing, SplineList& out,
                 sk::vector<int>* counts) {
    if (counts) counts->clear();
    FaceCache faces(faceRing != 0);
    for (const Plane& plane : planes) {
        appendSplines(sectionOf(object.get(), plane, tolerance, faceRing, faces), out);
        if (counts) counts->push_back(static_cast<int>(out.size()) - 1);
    }
}

}  // namespace

nk_curve* NurbsPlaneIntersection::intersect(ObjectHandle object, const Plane& plane, double tolerance,
                                            int faceRing) const {
    FaceCache faces(faceRing != 0);
    return sectionOf(object.get(), plane, tolerance, faceRing, faces).release();
}

void NurbsPlaneIntersection::operator()(ObjectHandle object, const Plane& plane, double tolerance, int faceRing,
                                        SplineList& out) const {
    nk_curve* section = intersect(object, plane, tolerance, faceRing);
    addSplinesToListAndDeleteCurveStructure(&section, out);
}

void NurbsPlaneIntersection::addSplinesToListAndDeleteCurveStructure(nk_curve** curve, SplineList& out) {
    appendSplines(nk::Owned<nk_curve>(std::exchange(*curve, nullptr)), out);
}

void NurbsXYZSections::operator()(skUtil::Progress& progress, ObjectHandle object, const Range3d& range,
                                  const Vector& spacing, double tolerance, int faceRing, bool frameIsObject,
                                  const AffineMatrix& frameToObject, SplineList* x, SplineList* y, SplineList* z,
                                  sk::vector<int>* xCounts, sk::vector<int>* yCounts, sk::vector<int>* zCounts) const {
    SplineList* const outputs[] = {x, y, z};
    sk::vector<int>* const counts[] = {xCounts, yCounts, zCounts};
    for (int axis = 0; axis < 3; ++axis) {
        if (!outputs[axis]) continue;
        const double size = range.size()[axis];
        const double step = size == 0 ? 1.0 : spacing[axis] == 0 ? size : spacing[axis];
        std::vector<Plane> planes;
        for (const double position : analysis::sweepPositions(range.min[axis], range.max[axis], step)) {
            const Plane plane = analysis::axisPlane(axis, position);
            planes.push_back(frameIsObject ? plane : plane * frameToObject);
        }
        cutWithEach(object, planes, tolerance, faceRing, *outputs[axis], counts[axis]);
        // Rounding may carry the running sum past a last plane that the quotient counts; it was never cut.
        if (counts[axis] && !planes.empty())
            counts[axis]->resize(std::max(planes.size(), static_cast<std::size_t>(size / step) + 1), -1);
        progress.set((axis + 1) * 0.33);
    }
    progress.set(1.0);
}

void NurbsArbitrarySections::operator()(skUtil::Progress& progress, ObjectHandle object, const std::list<Plane>& planes,
                                        double tolerance, int faceRing, SplineList& out,
                                        sk::vector<int>* counts) const {
    cutWithEach(object, planes, tolerance, faceRing, out, counts);
    progress.set(1.0);
}

void NurbsRadialSections::operator()(ObjectHandle object, const Point& centre, double step, double tolerance,
                                     int faceRing, SplineList* x, SplineList* y, SplineList* z) const {
    SplineList* const outputs[] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
        if (outputs[axis])
            cutWithEach(object, analysis::radialPlanes(centre, axis, step), tolerance, faceRing, *outputs[axis],
                        nullptr);
}

void CurvePlaneIntersection::operator()(skNK::NKSharedHandle<nk_curve> curve, const Plane& plane,
                                        sk::list<sk::pair<Point, double>>& out) const {
    const nk::Owned<nk_surface> sheet(nk_srf_ipl(plane.point.data(), plane.normal.data(), nk_box(curve.get())));
    const nk::Owned<nk_csxh> crossings(nk_bld_csxh_eps(curve.get(), sheet.get(), 0.001, 0));
    if (!crossings) return;
    int error = 0;
    nk_x_crv_srf_eps(crossings.get(), &error);
    if (error != 0) return;
    for (const auto* crossing : nk::ring(crossings->first))
        if (crossing->kind == NK_CROSSING_POINT)
            out.emplace_back(Point(crossing->point.x, crossing->point.y, crossing->point.z), crossing->t);
}

}  // namespace skVek
