/*
 * Cuts curves in a surface's parameter plane at the boundaries of a ring of faces and keeps the
 * stretches inside. Boundaries supplies the parameters at which a curve meets the boundaries and
 * tells whether a point lies in a face; clipPass() tests the middle of each stretch between two
 * such parameters and gathers the inner ones in a Track. A partner curve on a second surface can
 * be cut at matching places. The caller's curves get their result only in commit(), so both stay
 * whole while parameters are being matched between them.
 */
#include <quillory/mo_cos_clip_to_face.h>

#include "FaceRingClipper.h"
#include "face_rings.h"

#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/flatten.h>
#include <nk/intersect_curves.h>
#include <nk/nk.h>
#include <nk/primitives.h>

using nk::Interval;
using nk::Owned;
using nk::ring;

namespace {

// The values are bits, so clipPass() can or them together: 1 | 2 gives 3, mixed.
enum Status : int { kNothing = 0, kOutside = 1, kInside = 2, kMixed = kOutside | kInside };
// kTest needs a status to write to, kIdle only clears it, and other values clip.
enum Mode : int { kTest = 0, kIdle = 1 };

constexpr double kShortestPiece = 1e-9;
// As a share of the domain: on a range from 0 to 10, a coordinate less than 0.1 from a side counts
// as near the seam.
constexpr double kSeamShare = 0.01;
constexpr double kWrapTolerance = 0.001;

/// A curve on its surface, and the pieces of it that are kept.
struct Track {
    // `surface` and `curve` are borrowed, while `kept` is owned and frees whatever it holds when
    // the track goes.
    const nk_surface* surface;
    nk_curve* curve;
    Owned<nk_curve> kept{nk_bld_crv(2)};
};

// Needs a curve with at least one spline, and takes the splines to follow one another in parameter
// from the first to the last.
Interval rangeOf(const nk_curve* curve) {
    return {nk::domainOf(*curve->first).lo, nk::domainOf(*nk::lastInRing(curve->first)).hi};
}

nk::Vec2 pointOf(const nk_curve* curve, double t) {
    return nk::evaluateCurve(curve, t).value_or(nk::CurvePoint{}).point.xy();
}

/// The line over the gap that exchanged models leave between an edge and the next; not `valid()` without one.
nk::Spline gapAfter(const nk_tedge* edge) {
    const nk_curve* from = edge->pcurve;
    const nk_curve* to = edge->next ? edge->next->pcurve : nullptr;
    if (!from || !from->first || !to || !to->first) return {};
    const nk::Vec2 a = pointOf(from, rangeOf(from).hi);
    const nk::Vec2 b = pointOf(to, rangeOf(to).lo);
    return norm(b - a) > NK_tol_dist ? nk::line({a.x, a.y, 0}, {b.x, b.y, 0}) : nk::Spline();
}

/// Whether the face's one loop runs once around its surface's whole domain, or it has none.
bool coversDomain(const nk_face& face) {
    // On a domain of 2 by 3, each edge must lie flat on a side and the signed area must come to 6.
    // The area rules out a loop that runs back along the sides, goes round twice or turns the
    // other way.
    if (!face.first) return true;
    if (nk::ringSize(face.first) != 1 || !nk::hasNodes(face.surface)) return false;
    const nk::Rect domain = nk::domainOf(*face.surface);
    const auto onSide = [](nk::Interval extent, nk::Interval range) {
        const double slack = 1e-9 * range.length();
        return extent.length() <= slack &&
               (std::abs(extent.lo - range.lo) <= slack || std::abs(extent.hi - range.hi) <= slack);
    };
    for (const nk_tedge* edge : ring(face.first->first)) {
        const nk::Box box = nk::boxOf(edge->pcurve);
        if (box.empty() || gapAfter(edge).valid() ||
            !(onSide({box.min.x, box.max.x}, domain.u) || onSide({box.min.y, box.max.y}, domain.v)))
            return false;
    }
    const double area = domain.u.length() * domain.v.length();
    return std::abs(nk::signedArea(face.first) - area) <= 1e-9 * area;
}

/// What clipping reads of a ring of faces, each part gathered when it is first needed and kept.
class Boundaries {
public:
    // `faces` must not be null. Points are evaluated on the first face's surface for the whole
    // ring, and the records are only pointed to, so the faces must outlive this object.
    explicit Boundaries(nk_face* faces)
        : mSurface(faces->surface),
          mDomain(nk::hasNodes(mSurface) ? std::optional(nk::domainOf(*mSurface)) : std::nullopt),
          mWhole(mDomain && nk::ringSize(faces) == 1 && coversDomain(*faces)) {
        for (const nk_tedge* edge : trim::edgesOfRing(faces)) {
            mBorders.push_back({edge->pcurve, nk::boxOf(edge->pcurve), {}});
            if (nk::Spline gap = gapAfter(edge); gap.valid())
                mBorders.push_back({nullptr, {}, nk::PiecedCurve({std::move(gap)})});
        }
        for (const nk_face* face : ring(faces)) {
            const nk::Box box = nk::boxOf(face);
            // The tolerance grows with the face: a box diagonal of 200 gives 0.002.
            mFaces.push_back({face, box, 1e-5 * box.diagonal(), {}});
        }
    }

    /// Whether the curve lies in the domain of a face that covers it all, and so inside without a doubt.
    bool holdsWhole(const nk_curve* curve) const {
        // Comparing boxes is enough here, because the face fills the whole rectangle and a curve
        // cannot leave its own box.
        if (!mWhole) return false;
        const nk::Box box = nk::boxOf(curve);
        return !box.empty() && mDomain->contains(box.min.xy()) && mDomain->contains(box.max.xy());
    }

    /// The curve's ends and the parameters at which it meets a boundary, in order.
    std::vector<double> stopsAlong(const nk_curve* curve) const {
        // The result may hold equal or nearly equal values, for instance where a crossing falls on
        // an end or two edges meet; clipPass() skips the tiny pieces between them.
        const nk::Box box = nk::boxOf(curve);
        std::vector<double> stops{rangeOf(curve).lo, rangeOf(curve).hi};
        std::optional<nk::PiecedCurve> pieces;
        for (Border& border : mBorders) {
            // A gap's line has no pcurve and no box, so it is intersected every time. Other
            // borders are flattened on the first overlap and reused for later curves.
            if (border.pcurve && !box.overlaps(border.box, NK_tol_dist)) continue;
            if (!border.pieces) border.pieces.emplace(nk::flatten(border.pcurve));
            if (!pieces) pieces.emplace(nk::flatten(curve));
            for (const nk::Crossing& crossing : nk::intersect(*pieces, *border.pieces, NK_tol_dist))
                stops.push_back(crossing.t1);
        }
        std::sort(stops.begin(), stops.end());
        return stops;
    }

    // The box is compared in space, the region in parameters. A point on the boundary counts as
    // inside, while a failed evaluation or classification counts as not inside.
    bool holds(nk::Vec2 uv) const {
        const auto point = nk::evaluateSurface(mSurface, uv);
        if (!point) return false;
        return std::any_of(mFaces.begin(), mFaces.end(), [&](Face& face) {
            if (!face.box.contains(point->point, face.tolerance)) return false;
            if (!face.region) face.region.emplace(face.record);
            const auto where = nk::classify(face.record->surface, *face.region, uv, face.tolerance);
            return where && *where != NK_OUTSIDE;
        });
    }

private:
    struct Border {
        /// Null for the line over a gap.
        const nk_curve* pcurve;
        nk::Box box;
        std::optional<nk::PiecedCurve> pieces;
    };

    struct Face {
        const nk_face* record;
        nk::Box box;
        double tolerance;
        std::optional<nk::TrimRegion> region;
    };

    // The constructor computes mDomain from mSurface and mWhole from both, so these three must
    // stay declared in this order.
    const nk_surface* mSurface;
    std::optional<nk::Rect> mDomain;
    bool mWhole;
    // Mutable because const methods fill in the missing pieces and regions. Two threads therefore
    // must not use one object at the same time without a lock.
    mutable std::vector<Border> mBorders;
    mutable std::vector<Face> mFaces;
};

/// `uv`, or its like across the seam when `reference` lies on that side.
nk::Vec2 onSideOf(nk::Vec2 reference, nk::Vec2 uv, const nk::Rect& domain) {
    for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V}) {
        const Interval range = domain[direction];
        for (const auto& [side, opposite] : {std::pair{range.lo, range.hi}, std::pair{range.hi, range.lo}}) {
            if (std::abs(uv[direction] - side) >= kSeamShare * range.length()) continue;
            const double fromOpposite = std::abs(opposite - reference[direction]);
            if (std::abs(reference[direction] - side) > fromOpposite) uv[direction] = opposite - fromOpposite;
            return uv;
        }
    }
    return uv;
}

/// The parameter at which the partner passes the space point that `track` has at `t`.
double matchingParameter(const Track& track, double t, const Track& partner) {
    // Goes from the track's parameter point to space, to the nearest point on the partner's
    // surface, and from there to the nearest parameter of the partner's curve. The partner's point
    // at the same `t` tells which side of a seam is meant, so both curves should run roughly alike
    // in parameter.
    const nk::Vec2 uv = pointOf(track.curve, t);
    double point[3] = {}, foot[2] = {}, match = t;
    nk_eval2_0(uv.x, uv.y, track.surface, point);
    nk_cls_pt_srf(partner.surface, point, foot, nullptr);
    const nk::Vec2 moved = onSideOf(pointOf(partner.curve, t), {foot[0], foot[1]}, nk::domainOf(*partner.surface));
    const double target[3] = {moved.x, moved.y, 0};
    nk_cls_pt_crv(partner.curve, target, &match, nullptr);
    return match;
}

Interval matchingRange(const Track& track, Interval piece, const Track& partner) {
    const Interval whole = rangeOf(partner.curve);
    // An uncut curve needs no projection, which could confuse the two ends of a closed partner.
    if (piece == rangeOf(track.curve)) return whole;
    Interval match{matchingParameter(track, piece.lo, partner), matchingParameter(track, piece.hi, partner)};
    // The end of a closed curve cannot be told from its start.
    if (match.lo > match.hi && whole.hi - match.lo < kWrapTolerance) match.lo = whole.lo;
    // With a whole range of 0 to 1, a match of 1 to 0.4 has become 0 to 0.4 above, and 0.6 to 0
    // becomes 0.6 to 1 here. A match of 1 to 0 arrives as 0 to 0, which is why equal ends count
    // too, and becomes 0 to 1.
    if (match.lo >= match.hi && match.hi - whole.lo < kWrapTolerance) match.hi = whole.hi;
    return match;
}

// Neighbouring inner pieces were cut apart at each crossing and are merged again here. A spline
// absorbed by `run` comes back as null and is taken off the count; one that does not fit on
// becomes the new `run`. The members are listed up front because merging removes some of them.
void joinPieces(nk_curve* curve) {
    nk_spline* run = curve->first;
    for (nk_spline* next : nk::membersOf(curve->first)) {
        if (next == run) continue;
        nk_bs_tmerge(run, &next);
        if (next)
            run = next;
        else
            --curve->count;
    }
}

/// Classifies `stretch`, a part of the track's curve, against the faces. When clipping, what lies inside is kept, of
/// the partner too if there is one.
int clipPass(const Boundaries& faces, const nk_curve* stretch, Track& track, Track* partner, bool clipping) {
    int status = kNothing;
    const bool whole = faces.holdsWhole(stretch);
    const std::vector<double> stops =
        whole ? std::vector{rangeOf(stretch).lo, rangeOf(stretch).hi} : faces.stopsAlong(stretch);
    // A test can end once both kinds have been seen, but clipping has to visit each piece.
    for (std::size_t i = 1; i < stops.size() && (clipping || status != kMixed); ++i) {
        const Interval piece{stops[i - 1], stops[i]};
        if (piece.length() < kShortestPiece) continue;
        // No boundary is met between two stops, so the middle speaks for the whole piece. It is
        // evaluated on the track's curve, so `stretch` must have kept that curve's parameters.
        const bool inside = whole || faces.holds(pointOf(track.curve, piece.mid()));
        status |= inside ? kInside : kOutside;
        if (!inside || !clipping) continue;
        if (!partner && stretch == track.curve && piece == rangeOf(stretch)) {
            // Kept whole, so not copied.
            nk_set_form_crv_value(track.kept.get(), NK_FORM_UNKNOWN);
            // From here until commit() the track's curve is empty, so the loop must end at once.
            // With a partner this shortcut is barred, since matchingRange() still reads the curve.
            std::swap(track.curve->first, track.kept->first);
            std::swap(track.curve->count, track.kept->count);
            break;
        }
        MC_curve_clip_keep_segment(track.curve, track.kept.get(), piece.lo, piece.hi);
        if (!partner) continue;
        const Interval match = matchingRange(track, piece, *partner);
        MC_curve_clip_keep_segment(partner->curve, partner->kept.get(), match.lo, match.hi);
    }
    joinPieces(track.kept.get());
    if (partner) joinPieces(partner->kept.get());
    return status;
}

/// Leaves the track's curve with the pieces that were kept.
void commit(Track& track) {
    // Only the splines and their count are swapped, so the form is carried over separately and the
    // old box dropped. The former splines are freed with the track; if nothing was kept, the curve
    // ends up empty.
    nk_curve* const curve = track.curve;
    nk_set_form_crv_value(curve, nk_get_form_crv(track.kept.get()));
    std::swap(curve->first, track.kept->first);
    std::swap(curve->count, track.kept->count);
    curve->current = curve->first;
    nk_boxdel(curve);
}

}  // namespace

void MC_curve_clip_keep_segment(nk_curve* source, nk_curve* out, double a, double b) {
    // The limits may come in either order, so 0.7 and 0.2 keep 0.2 to 0.7. If one lies outside the
    // source's range, `out` stays as it is.
    if (!source || !source->first || !out || !rangeOf(source).contains(a) || !rangeOf(source).contains(b)) return;
    source->current = source->first;
    const Owned<nk_curve> piece(nk_crv_trim(source, std::min(a, b), std::max(a, b)));
    if (!piece) return;
    nk_set_form_crv_value(out, NK_FORM_UNKNOWN);
    // `piece` gives up its splines here; otherwise they would be freed with it while `out` holds
    // them.
    nk_crv_app_bs(out, std::exchange(piece->first, nullptr));
    out->current = out->first;
}

void MO_cos_clip_to_face(nk_face* face, nk_curve* curve, nk_surface* surface, nk_face* face2, nk_curve* curve2,
                         nk_surface* surface2, int mode, int* status) {
    if (status) *status = kNothing;
    if (mode == kIdle || (mode == kTest && !status) || !curve || !curve->first || !surface) return;
    const bool clipping = mode != kTest;
    // The second curve and face take part only when clipping; a test looks at the first pair
    // alone.
    const bool paired = clipping && curve2 && curve2->first && nk::hasNodes(surface2);
    if (!face && !(paired && face2)) return;

    Track first{surface, curve}, second{surface2, curve2};
    int found = kNothing;
    const std::optional<Boundaries> ring2 = paired && face2 ? std::optional<Boundaries>(face2) : std::nullopt;
    if (!face) {
        // Without a first face the roles change: the second curve is tested and the first follows
        // it.
        found = clipPass(*ring2, curve2, second, &first, clipping);
    } else {
        found = clipPass(Boundaries(face), curve, first, paired ? &second : nullptr, clipping);
    }
    if (face && ring2) {
        // What the first ring left of the second curve is now clipped against the second ring. The
        // first curve's pieces are discarded and gathered afresh from the partner's, so both
        // results satisfy both rings.
        const Owned<nk_curve> survivors = std::exchange(second.kept, Owned<nk_curve>(nk_bld_crv(2)));
        first.kept.reset(nk_bld_crv(2));
        for (const nk_spline* spline : ring(survivors->first)) {
            // A copy, because `survivors` and `stretch` each free their own splines.
            const Owned<nk_curve> stretch(nk_crv_bs(nk_copy(spline)));
            found = clipPass(*ring2, stretch.get(), second, &first, clipping);
        }
    }
    if (status) *status = found;
    if (clipping) commit(first);
    if (paired) commit(second);
}

// Keeps Boundaries out of the header, which then needs only the name of this type.
struct FaceRingClipper::Ring : Boundaries {
    using Boundaries::Boundaries;
};

FaceRingClipper::FaceRingClipper(nk_face* faces) : mRing(std::make_unique<Ring>(faces)) {}
// Defaulted here, where Ring is complete, because destroying the owned ring needs its full
// definition.
FaceRingClipper::FaceRingClipper(FaceRingClipper&&) noexcept = default;
FaceRingClipper& FaceRingClipper::operator=(FaceRingClipper&&) noexcept = default;
FaceRingClipper::~FaceRingClipper() = default;

// Without a partner the surface is not evaluated, only checked for null. What the ring has
// gathered serves later calls too, so clipping many curves with one clipper saves work.
void FaceRingClipper::clip(nk_curve* curve, const nk_surface* surface) const {
    if (!curve || !curve->first || !surface) return;
    Track track{surface, curve};
    clipPass(*mRing, curve, track, nullptr, true);
    commit(track);
}
