/*
 * Describes a circular arc by center, normal, radius, end points and sweep, and turns it into
 * splines. The constructors derive whatever they are not given and do not report bad input;
 * isValid() does that, and the builders return null when it fails. Sweeps are kept in degrees and
 * converted where radians are needed.
 */
#include <quillory/ArcSpec.h>

#include <defn/blend_curves.h>
#include <defn/nk_objects.h>
#include <nk/primitives.h>
#include <nk/ring.h>
#include <nk/spline_edit.h>
#include <nk/vector_ops.h>

namespace skVek {

using namespace skLinear;

namespace {

double arcSweepAngle(const Point& center, const Point& start, const Point& end, const Normal& n) {
    const Normal from = start - center, to = end - center;
    if (!n.isValid() || !from.isValid() || !to.isValid()) return 0;
    // The angle between two directions is at most 180, so the side of the normal decides which way
    // round is meant. About the origin, from (1, 0, 0) to (0, 1, 0) is 90 with normal (0, 0, 1)
    // and 270 with (0, 0, -1).
    const double sweep = toDegrees(angle(from, to));
    return dot(cross(from, to), n) < 0 ? 360 - sweep : sweep;
}

Point turned(const Point& point, const Point& center, const Normal& axis, double degrees) {
    return center + (point - center) * AffineMatrix().rotate(axis, toRadians(degrees));
}

nk_spline* approximatedPiece(const ArcSpec& spec, double from, double to, int degree, int spans) {
    const Normal x = spec.start() - spec.center(), y = cross(spec.normal(), x);
    nk_spline* piece = y.isValid() ? qb_msf_approx_circle(3, degree, spans, from, to, spec.radius()) : nullptr;
    if (piece) skVom::nkTransform(AffineMatrix().setFrame(spec.center(), x, y, -spec.normal()), piece);
    return piece;
}

/// The ring of what `makePiece(from, to)` gives for equal shares of the sweep, in degrees.
template <class MakePiece>
nk_spline* ringOfPieces(const ArcSpec& spec, int pieces, const MakePiece& makePiece) {
    nk_spline* first = nullptr;
    // A piece ends at the same expression that starts the next, so neighbours meet at an identical
    // angle. A sweep of 180 in 2 pieces gives 0 to 90 and 90 to 180.
    for (int k = 0; spec.isValid() && k < pieces; ++k)
        nk::appendRing(first, makePiece(spec.sweepAngle() * k / pieces, spec.sweepAngle() * (k + 1) / pieces));
    return first;
}

}  // namespace

ArcSpec::ArcSpec() = default;

ArcSpec::ArcSpec(const Point& a, const Point& b, const Point& c) : mStart(a), mEnd(c) {
    Vector normal;
    nk_cir_CrN_3pt(a.data(), b.data(), c.data(), 3, mCenter.data(), &mRadius, normal.data());
    // The sign sets the sense of the sweep: without the negation, any arc but a half circle would
    // get 360 minus its sweep.
    mNormal = -normal;
    mSweepAngle = arcSweepAngle(mCenter, a, c, mNormal);
}

// `end` gives only a direction. With the center at the origin, start (2, 0, 0) and end (0, 5, 0)
// store an end of (0, 2, 0).
ArcSpec::ArcSpec(const Point& center, const Normal& n, const Point& start, const Point& end)
    : mCenter(center),
      mNormal(n),
      mStart(start),
      mEnd(center + distance(start, center) * Normal(end - center)),
      mRadius(distance(start, center)),
      mSweepAngle(arcSweepAngle(center, start, end, n)) {}

ArcSpec::ArcSpec(const Point& center, const Normal& n, const Point& start, double sweep)
    : mCenter(center), mNormal(n), mStart(start), mRadius(distance(start, center)), mSweepAngle(sweep) {
    if (n.isValid()) mEnd = turned(start, center, n, sweep);
}

// Both angles count from `reference`: 30 and 120 give a sweep of 90, while `to` at or below `from`
// gives an invalid arc.
ArcSpec::ArcSpec(const Point& center, const Normal& n, const Point& reference, double from, double to)
    : mCenter(center), mNormal(n), mRadius(distance(reference, center)), mSweepAngle(to - from) {
    if (!n.isValid()) return;
    mStart = turned(reference, center, n, from);
    mEnd = turned(reference, center, n, to);
}

bool ArcSpec::isValid() const { return mNormal.isValid() && mRadius > 0 && mSweepAngle > 0 && mSweepAngle <= 360; }

nk_spline* createArc(const ArcSpec& spec, int pieces, int degree, int spans) {
    return ringOfPieces(spec, pieces,
                        [&](double from, double to) { return approximatedPiece(spec, from, to, degree, spans); });
}

nk_spline* createArcRational(const ArcSpec& spec, int pieces, int degree) {
    return ringOfPieces(spec, pieces, [&](double from, double to) {
        nk_spline* piece = nk_bs_carc_ang(spec.center().data(), spec.normal().data(), spec.radius(),
                                          spec.start().data(), toRadians(from), toRadians(to), 3);
        // The degree is only ever raised, and no further than the kernel's limit.
        if (piece && piece->degree < degree) nk_set_deg_bs(piece, std::min(degree, NK_MAX_DEGREE));
        return piece;
    });
}

nk_spline* createArc_for_helix(const ArcSpec& spec, double angle, int degree, int spans) {
    // `angle`, in degrees, replaces the spec's own sweep, which must still be valid.
    return spec.isValid() ? approximatedPiece(spec, 0, angle, degree, spans) : nullptr;
}

}  // namespace skVek
