/*
 * Joins contacts into one path whose parameter s runs from 0 to 1 in proportion to length. `of`
 * traces each contact, puts the traces in order and fits each an image that measures its length.
 * `locate` turns s into a piece and a parameter on its trace, on which `evaluate`, `normal` and
 * `crossing` build; `closest` goes the other way, from a point to s.
 */
#include "edges/ContactChain.h"

#include <defn/Contact.h>
#include <defn/hermite.h>
#include <nk/closest.h>
#include <nk/fitter.h>
#include <nk/tolerances.h>

#include "tools/Chain.h"

namespace skZRT {

using nk::Vec3;

namespace {

/// The step in (u, v) whose image is the tangential part of `vector`.
Vec3 preimage(const nk::SurfacePoint& at, const Vec3& vector) {
    // Cross products solve vector = x du + y dv and drop the part along the normal: du = (2, 0,
    // 0), dv = (0, 1, 0) and the vector (4, 3, 5) give (2, 3).
    const Vec3 normal = cross(at.du, at.dv);
    if (!(squaredNorm(normal) > 0)) return {};
    return Vec3{dot(cross(vector, at.dv), normal), dot(cross(at.du, vector), normal), 0} / squaredNorm(normal);
}

}  // namespace

std::optional<ContactChain> ContactChain::of(const EdgeContacts& contacts, double gap) {
    std::vector<defn::ContactTrace> traces;
    std::vector<std::pair<Vec3, Vec3>> ends;
    for (const auto& contact : contacts) {
        const auto trace = defn::ContactTrace::of(contact.get());
        if (!trace) return {};
        ends.emplace_back(trace->point(trace->domain().lo), trace->point(trace->domain().hi));
        traces.push_back(*trace);
    }
    const std::vector<std::vector<Link>> sequences = sequencesOf(ends, gap);
    // Contacts that leave a break wider than the gap, and so fall into several sequences, make no
    // chain.
    if (sequences.size() != 1) return {};
    ContactChain chain;
    for (const Link link : sequences.front()) {
        const defn::ContactTrace& trace = traces[link.piece];
        // The image only measures length, so its error slides points along the edge and never off it.
        const nk::FitLayout layout{.domain = trace.domain(), .degree = 7, .breaks = trace.curve().basis.kinks()};
        auto image = nk::fitCurve([&](double t) { return trace.point(t); }, {layout, 1e-4 * gap});
        if (!image) return {};
        nk::ArcLength arc(std::move(image->spline));
        const double length = arc.total();
        if (!(length > NK_tol_dist)) continue;
        chain.mPieces.push_back({trace, std::move(arc), link.reversed, chain.mLength});
        chain.mLength += length;
    }
    if (chain.mPieces.empty()) return {};
    // Without the length condition, a chain about as short as the gap would count as closed merely
    // because its ends are near each other.
    chain.mClosed = distance(chain.point(0), chain.point(1)) <= gap && chain.mLength > 4 * gap;
    return chain;
}

bool ContactChain::supported() const {
    return std::all_of(mPieces.begin(), mPieces.end(), [](const Piece& piece) { return piece.trace.surface(); });
}

std::vector<double> ContactChain::joints() const {
    // A piece that starts at 3 of 12 gives 0.25, or 0.75 when the chain is reversed.
    std::vector<double> joints;
    for (const Piece& piece : mPieces) joints.push_back(std::abs(mReversed - piece.lengthBefore / mLength));
    return innerFractions(std::move(joints));
}

std::pair<const ContactChain::Piece*, double> ContactChain::locate(double s) const {
    if (mClosed) s = nk::Interval{0, 1}.wrap(s);
    // With pieces of 4 and 6, s = 0.6 means length 6, which is 2 along the second piece; if that
    // piece is reversed, its image is asked for length 4.
    const double length = (mReversed ? 1 - s : s) * mLength;
    const Piece* piece = &mPieces.back();
    while (piece != mPieces.data() && piece->lengthBefore > length) --piece;
    const double along = length - piece->lengthBefore;
    return {piece, piece->image.parameterAt(piece->reversed ? piece->image.total() - along : along)};
}

nk::CurvePoint ContactChain::evaluate(double s) const {
    const auto [piece, t] = locate(s);
    const nk::CurvePoint at = defn::byArcLength(piece->trace.evaluate(t));
    // A reversed piece in a reversed chain runs forwards again, so only one reversal without the
    // other turns the derivatives.
    return piece->reversed != mReversed ? defn::backwards(at) : at;
}

double ContactChain::closest(const Vec3& target) const {
    double least = nk::kInfinity, length = 0;
    for (const Piece& piece : mPieces) {
        const nk::CurveFoot foot = nk::closestPoint(piece.image.spline(), target);
        // Of equally near pieces the first in the chain wins.
        if (!(foot.distance < least)) continue;
        least = foot.distance;
        const double along = piece.image.lengthAt(foot.t);
        length = piece.lengthBefore + (piece.reversed ? piece.image.total() - along : along);
    }
    return mReversed ? 1 - length / mLength : length / mLength;
}

Vec3 ContactChain::normal(double s) const {
    const auto [piece, t] = locate(s);
    return piece->trace.normal(t);
}

nk::CurvePoint ContactChain::crossing(double s, const nk::CurvePoint& wish) const {
    const auto [piece, t] = locate(s);
    // The surface is dereferenced unchecked, so `supported` must hold before this is called.
    const nk::Surface& surface = *piece->trace.surface();
    const nk::Vec2 uv = piece->trace.uv(t);
    const nk::SurfacePoint at = surface.evaluate(uv, 1);
    const Vec3 normal = surface.normal(uv);
    nk::CurvePoint path{{uv.x, uv.y, 0}, preimage(at, wish.d1), {}, {}};
    // The path's second derivative is still zero here, so its image bends only as the surface
    // makes it; the step in (u, v) has to supply just the rest of the wish.
    path.d2 = preimage(at, wish.d2 - defn::imageOn(surface, path).d2);
    const nk::CurvePoint image = defn::imageOn(surface, path);
    // Keeps the wish within the tangent plane and takes the normal part from the surface: with the
    // normal along z, (1, 2, 3) and (0, 0, 7) give (1, 2, 7).
    const auto mixed = [&](const Vec3& tangential, const Vec3& forced) {
        return tangential + dot(forced - tangential, normal) * normal;
    };
    return {at.point, mixed(wish.d1, {}), mixed(wish.d2, image.d2), mixed(wish.d3, image.d3)};
}

}  // namespace skZRT
