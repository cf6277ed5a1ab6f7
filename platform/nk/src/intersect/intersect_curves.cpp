// Both curves are cut into pieces that turn little. Each pair of pieces yields contacts: the ends of one that lie on
// the other, and the closest approaches that subdivision and Newton's method find. Contacts between which the curves
// stay within tolerance form a run, and runs that share a piece's end form one intersection. Two analytic arcs can
// coincide only up to the end of one of them, so an overlap is a run that holds two distinct ends.

#include <nk/flatten.h>
#include <nk/intersect_curves.h>
#include <nk/ring.h>
#include <nk/tolerances.h>

#include <map>
#include <numeric>
#include <optional>
#include <utility>

#include "intersect/CurvePiece.h"
#include "measure/descend.h"

namespace nk {
namespace {

using Pieces = std::vector<CurvePiece>;

/// A place on a curve, in order along it.
struct Place {
    int piece;
    double t;

    auto operator<=>(const Place&) const = default;
};

struct Contact {
    Place a, b;
    Vec3 point;
    double gap;
    bool atPieceEnd;
    int splineEnds;  ///< On how many of the two curves it is the end of a spline.

    bool isBetterThan(const Contact& other) const {
        return splineEnds != other.splineEnds ? splineEnds > other.splineEnds : gap < other.gap;
    }
};

struct Overlap {
    Contact start, end;
};

struct Run {
    Contact best;
    std::vector<Contact> pieceEnds;
    std::optional<Overlap> overlap;
};

bool isEarlier(const Contact& x, const Contact& y) { return x.a < y.a; }

/// Newton's method for the parameters at which two pieces cross. It does not mind how small their angle is.
Vec2 crossingFrom(Vec2 at, const CurvePiece& a, const CurvePiece& b) {
    constexpr int kMostSteps = 30;
    const Rect limits{a.range(), b.range()};
    for (int iteration = 0; iteration < kMostSteps; ++iteration) {
        const CurvePoint p = a.evaluate(at.x, 1), q = b.evaluate(at.y, 1);
        const Vec3 normal = cross(p.d1, q.d1);
        const Vec3 offset = q.point - p.point;
        const Vec2 step =
            Vec2{dot(cross(offset, q.d1), normal), dot(cross(offset, p.d1), normal)} / squaredNorm(normal);
        if (!std::isfinite(step.x + step.y)) break;
        const Vec2 move = limits.clamp(at + step) - at;
        at = limits.clamp(at + step);
        if (std::abs(move.x) <= 1e-12 * limits.u.length() && std::abs(move.y) <= 1e-12 * limits.v.length()) break;
    }
    return at;
}

/// The parameters at which two pieces that meet at most once come closest.
Vec2 closestApproach(const CurvePiece& a, const CurvePiece& b) {
    const auto difference = [&](Vec2 at) {
        const CurvePoint p = a.evaluate(at.x, 2), q = b.evaluate(at.y, 2);
        return SurfacePoint{p.point - q.point, p.d1, -q.d1, p.d2, {}, -q.d2};
    };
    const Rect limits{a.range(), b.range()};
    const double magnitude = norm(a.box().centre());
    const SurfaceFoot foot = descend(difference, {}, limits.mid(), limits, magnitude);
    if (foot.distance <= 1e-14 * magnitude) return foot.uv;
    // At a small angle the distance has a long, bent valley, in which the descent stalls.
    const Vec2 crossing = crossingFrom(foot.uv, a, b);
    return distance(a.point(crossing.x), b.point(crossing.y)) < foot.distance / 2 ? crossing : foot.uv;
}

class CurveIntersection {
public:
    /// `b` is `a` itself for a self-intersection.
    CurveIntersection(const Pieces& a, const Pieces& b, double tolerance) : mA(a), mB(b), mSelf(&a == &b) {
        Box box;
        for (const Pieces* pieces : {&a, &b})
            for (const CurvePiece& piece : *pieces) box.add(piece.box());
        const double noise = box.empty() ? 0 : 1e-13 * std::max(norm(box.min), norm(box.max));
        mTolerance = tolerance > noise ? tolerance : noise;
        mFlat = std::max(mTolerance / 4, 1e-10 * box.diagonal());
    }

    std::vector<Crossing> crossings() {
        for (int i = 0; i < std::ssize(mA); ++i)
            for (int j = mSelf ? i + 1 : 0; j < std::ssize(mB); ++j)
                if (mA[i].box().overlaps(mB[j].box(), mTolerance)) addRuns(i, j);

        std::vector<std::pair<Contact, int>> found;
        const std::vector<Run> runs = mergedRuns();
        for (const Run& run : runs) {
            if (!run.overlap) continue;
            found.emplace_back(run.overlap->start, NK_OVERLAP_START);
            found.emplace_back(run.overlap->end, NK_OVERLAP_END);
        }
        for (const Run& run : runs) {
            const auto repeats = [&](const auto& earlier) { return isSameAcrossSeams(earlier.first, run.best); };
            if (!run.overlap && !isJoint(run) && std::none_of(found.begin(), found.end(), repeats))
                found.emplace_back(run.best, NK_CROSSING_POINT);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& x, const auto& y) { return isEarlier(x.first, y.first); });

        std::vector<Crossing> result;
        for (const auto& [contact, kind] : found)
            result.push_back({contact.a.t, contact.b.t, contact.point, kind, mA[contact.a.piece].splineIndex(),
                              mB[contact.b.piece].splineIndex()});
        return result;
    }

private:
    /// Contacts within this distance along both curves are one.
    double sameness() const { return 4 * mTolerance; }

    /// Adds the contact if it is within tolerance.
    bool touch(Place a, Place b, bool atPieceEnd, std::vector<Contact>& contacts) const {
        const Vec3 point = mA[a.piece].point(a.t);
        const double gap = distance(point, mB[b.piece].point(b.t));
        if (gap <= mTolerance)
            contacts.push_back(
                {a, b, point, gap, atPieceEnd, mA[a.piece].isSplineEnd(a.t) + mB[b.piece].isSplineEnd(b.t)});
        return gap <= mTolerance;
    }

    std::vector<Contact> endContacts(int i, int j) const {
        const CurvePiece &a = mA[i], &b = mB[j];
        const double endsA[] = {a.range().lo, a.range().hi}, endsB[] = {b.range().lo, b.range().hi};
        bool pairedA[2] = {}, pairedB[2] = {};
        std::vector<Contact> contacts;
        for (const int x : {0, 1})
            for (const int y : {0, 1})
                if (touch({i, endsA[x]}, {j, endsB[y]}, true, contacts)) pairedA[x] = pairedB[y] = true;
        for (const int x : {0, 1}) {
            if (const Vec3 end = a.point(endsA[x]); !pairedA[x] && b.box().contains(end, mTolerance))
                touch({i, endsA[x]}, {j, b.closest(end).t}, true, contacts);
            if (const Vec3 end = b.point(endsB[x]); !pairedB[x] && a.box().contains(end, mTolerance))
                touch({i, a.closest(end).t}, {j, endsB[x]}, true, contacts);
        }
        std::sort(contacts.begin(), contacts.end(), isEarlier);
        return contacts;
    }

    /// `a` and `b` are parts of the pieces `i` and `j`.
    void subdivide(const CurvePiece& a, const CurvePiece& b, int i, int j, int depth,
                   std::vector<Contact>& contacts) const {
        constexpr int kDeepest = 60;
        if (a.isApartFrom(b, mTolerance)) return;
        if (std::max(a.bulge(), b.bulge()) <= mFlat || a.isTransversalTo(b) || depth == kDeepest) {
            const Vec2 at = closestApproach(a, b);
            touch({i, at.x}, {j, at.y}, false, contacts);
        } else if (a.bulge() >= b.bulge()) {
            for (const CurvePiece& half : a.halves()) subdivide(half, b, i, j, depth + 1, contacts);
        } else {
            for (const CurvePiece& half : b.halves()) subdivide(a, half, i, j, depth + 1, contacts);
        }
    }

    /// Whether two pieces stay within tolerance between two of their contacts.
    bool staysInContact(const Contact& from, const Contact& to) const {
        if (distance(from.point, to.point) <= sameness()) return true;
        constexpr int kSteps = 8;
        for (int step = 1; step < kSteps; ++step) {
            const Vec3 point = mA[from.a.piece].point(std::lerp(from.a.t, to.a.t, static_cast<double>(step) / kSteps));
            if (mB[from.b.piece].closest(point).distance > mTolerance) return false;
        }
        return true;
    }

    bool areDistinct(const Contact& x, const Contact& y) const { return distance(x.point, y.point) > sameness(); }

    void addRuns(int i, int j) {
        std::vector<Contact> contacts = endContacts(i, j);
        const bool coincide = contacts.size() > 1 && areDistinct(contacts.front(), contacts.back()) &&
                              staysInContact(contacts.front(), contacts.back());
        if (!coincide) subdivide(mA[i], mB[j], i, j, 0, contacts);
        std::stable_sort(contacts.begin(), contacts.end(), isEarlier);
        for (std::size_t k = 0; k < contacts.size(); ++k) {
            const Contact& contact = contacts[k];
            if (k == 0 || !(coincide || staysInContact(contacts[k - 1], contact))) mRuns.push_back({contact, {}, {}});
            Run& run = mRuns.back();
            if (contact.isBetterThan(run.best)) run.best = contact;
            if (!contact.atPieceEnd) continue;
            run.pieceEnds.push_back(contact);
            if (areDistinct(run.pieceEnds.front(), contact)) run.overlap = {run.pieceEnds.front(), contact};
        }
    }

    /// Whether the curve stays around `centre` from one place on to a later one.
    bool lingers(const Pieces& curve, Place from, Place to, const Vec3& centre) const {
        for (int index = from.piece; index <= to.piece; ++index) {
            const CurvePiece& piece = curve[index];
            const Interval part{index == from.piece ? from.t : piece.range().lo,
                                index == to.piece ? to.t : piece.range().hi};
            for (const double t : {part.hi, part.lo})
                if (distance(piece.point(t), centre) > sameness()) return false;
        }
        return true;
    }

    bool isSamePlace(const Pieces& curve, Place x, Place y, bool acrossSeam) const {
        if (y < x) std::swap(x, y);
        const Vec3 centre = curve[x.piece].point(x.t);
        const Place start{0, curve.front().range().lo},
            end{static_cast<int>(curve.size()) - 1, curve.back().range().hi};
        return lingers(curve, x, y, centre) ||
               (acrossSeam && lingers(curve, y, end, centre) && lingers(curve, start, x, centre));
    }

    bool isSameAcrossSeams(const Contact& x, const Contact& y) const {
        if (areDistinct(x, y)) return false;
        return (isSamePlace(mA, x.a, y.a, true) && isSamePlace(mB, x.b, y.b, true)) ||
               (mSelf && isSamePlace(mA, x.a, y.b, true) && isSamePlace(mA, x.b, y.a, true));
    }

    /// Whether the run is only where a curve goes on from one piece to the next.
    bool isJoint(const Run& run) const {
        return mSelf && std::any_of(run.pieceEnds.begin(), run.pieceEnds.end(),
                                    [&](const Contact& c) { return isSamePlace(mA, c.a, c.b, true); });
    }

    static void absorb(Run& run, const Run& part) {
        if (part.best.isBetterThan(run.best)) run.best = part.best;
        run.pieceEnds.insert(run.pieceEnds.end(), part.pieceEnds.begin(), part.pieceEnds.end());
        if (!run.overlap) run.overlap = part.overlap;
        if (part.overlap)
            run.overlap = {std::min(run.overlap->start, part.overlap->start, isEarlier),
                           std::max(run.overlap->end, part.overlap->end, isEarlier)};
    }

    /// Runs do not merge across the seam of the first curve, so that an overlap is one range of its parameter.
    std::vector<Run> mergedRuns() const {
        std::vector<std::pair<Contact, int>> ends;
        for (int index = 0; index < std::ssize(mRuns); ++index)
            for (const Contact& contact : mRuns[index].pieceEnds) ends.emplace_back(contact, index);
        std::stable_sort(ends.begin(), ends.end(),
                         [](const auto& x, const auto& y) { return isEarlier(x.first, y.first); });

        std::vector<int> parent(mRuns.size());
        std::iota(parent.begin(), parent.end(), 0);
        const auto root = [&](int index) {
            while (parent[index] != index) index = parent[index] = parent[parent[index]];
            return index;
        };
        for (auto x = ends.begin(); x != ends.end(); ++x)
            for (auto y = x + 1; y != ends.end() && isSamePlace(mA, x->first.a, y->first.a, false); ++y)
                if (isSamePlace(mB, x->first.b, y->first.b, true)) parent[root(y->second)] = root(x->second);

        std::map<int, Run> groups;
        for (int index = 0; index < std::ssize(mRuns); ++index)
            if (const auto [group, isNew] = groups.try_emplace(root(index), mRuns[index]); !isNew)
                absorb(group->second, mRuns[index]);
        std::vector<Run> merged;
        for (auto& group : groups) merged.push_back(std::move(group.second));
        std::stable_sort(merged.begin(), merged.end(),
                         [](const Run& x, const Run& y) { return isEarlier(x.best, y.best); });
        return merged;
    }

    const Pieces &mA, &mB;
    bool mSelf;
    double mTolerance;
    double mFlat;  ///< A piece that bulges no more than this is not subdivided.
    std::vector<Run> mRuns;
};

Box boxOfAll(std::span<const Spline> curve) {
    Box box;
    for (const Spline& spline : curve) box.add(spline.box());
    return box;
}

bool boxesMiss(const Box& first, const Box& second, double tolerance) {
    return !first.overlaps(second, std::max(tolerance, 0.0) + 1e-13 * (norm(first.min) + norm(first.max)));
}

}  // namespace

struct PiecedCurve::Parts {
    explicit Parts(std::vector<Spline> curve)
        : splines(std::move(curve)), box(boxOfAll(splines)), pieces(CurvePiece::cut(splines)) {}

    /// The pieces point into these.
    const std::vector<Spline> splines;
    const Box box;
    const Pieces pieces;
};

PiecedCurve::PiecedCurve(std::vector<Spline> splines) : mParts(std::make_unique<Parts>(std::move(splines))) {}
PiecedCurve::PiecedCurve(PiecedCurve&&) noexcept = default;
PiecedCurve& PiecedCurve::operator=(PiecedCurve&&) noexcept = default;
PiecedCurve::~PiecedCurve() = default;

const Box& PiecedCurve::box() const { return mParts->box; }

struct PiecedCurveReader {
    static const Pieces& pieces(const PiecedCurve& curve) { return curve.mParts->pieces; }
};

std::vector<Crossing> intersect(const PiecedCurve& first, const PiecedCurve& second, double tolerance) {
    if (boxesMiss(first.box(), second.box(), tolerance)) return {};
    return CurveIntersection(PiecedCurveReader::pieces(first), PiecedCurveReader::pieces(second), tolerance)
        .crossings();
}

std::vector<Crossing> intersect(std::span<const Spline> first, std::span<const Spline> second, double tolerance) {
    if (boxesMiss(boxOfAll(first), boxOfAll(second), tolerance)) return {};
    const Pieces a = CurvePiece::cut(first), b = CurvePiece::cut(second);
    return CurveIntersection(a, b, tolerance).crossings();
}

std::vector<Crossing> intersect(const Spline& first, const Spline& second, double tolerance) {
    return intersect(std::span(&first, 1), std::span(&second, 1), tolerance);
}

std::vector<Crossing> selfIntersect(std::span<const Spline> curve, double tolerance) {
    const Pieces pieces = CurvePiece::cut(curve);
    return CurveIntersection(pieces, pieces, tolerance).crossings();
}

}  // namespace nk

using namespace nk;

namespace {

constexpr int kCurveIntersectionsId = 40;

void clear(nk_ccxh& header) {
    for (nk_ccxd* crossing : membersOf(std::exchange(header.first, nullptr))) delete crossing;
}

int store(nk_ccxh* header, const std::vector<Crossing>& crossings, int* count) {
    if (header) {
        clear(*header);
        for (const Crossing& crossing : crossings) appendRing(header->first, new nk_ccxd{crossing});
    }
    if (count) *count = static_cast<int>(crossings.size());
    return static_cast<int>(crossings.size());
}

}  // namespace

nk_ccxh* nk_bld_ccxh_eps(const nk_curve* curve1, const nk_curve* curve2, double tolerance, nk_ccxd* found) {
    const auto destroy = [](nk_result* result) {
        auto* header = static_cast<nk_ccxh*>(result);
        nk_db_ccxh(&header);
    };
    return new nk_ccxh{{{kCurveIntersectionsId}, destroy}, curve1, curve2, tolerance, found};
}

nk_ccxh* nk_bld_ccxh(const nk_curve* curve1, const nk_curve* curve2, nk_ccxd* found) {
    return nk_bld_ccxh_eps(curve1, curve2, NK_tol_dist, found);
}

void nk_db_ccxh(nk_ccxh** header) {
    if (!header || !*header) return;
    clear(**header);
    delete std::exchange(*header, nullptr);
}

void nk_db_ccxh_eps(nk_ccxh** header) { nk_db_ccxh(header); }

int nk_x_crv_crv(nk_ccxh* header, int* count) {
    return store(header,
                 header ? intersect(flatten(header->curve1), flatten(header->curve2), header->tolerance)
                        : std::vector<Crossing>{},
                 count);
}

int nk_x_crv_crv_eps(nk_ccxh* header, int* count) { return nk_x_crv_crv(header, count); }

int nk_x_crv_self(nk_ccxh* header, int* count) {
    return store(header, header ? selfIntersect(flatten(header->curve1), header->tolerance) : std::vector<Crossing>{},
                 count);
}
