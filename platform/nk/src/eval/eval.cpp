/*
 * Evaluates splines, curves, surfaces and faces: points, derivatives and normals. A call resolves
 * its object to one spline or surface; `findSpan` then wraps the parameter, walks the linked nodes
 * to the span that holds it and leaves that node in the record as the hint for the next call. The
 * knots around the span are copied to the stack, and the sums run over three coordinates at a
 * time. Status runs two ways: `nk_eval_bs*`, `nk_eval_srf_*` and `nk_srf_duv_map_dV` return 1 on
 * success, while `nk_eval1_*`, `nk_evalb1_2` and `nk_eval2_*` return 0.
 */
#include <nk/eval.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/ring.h>

#include <atomic>

#include "eval/de_boor.h"
#include "status.h"

using namespace nk;

namespace {

template <class Node>
struct Links {
    Node* Node::*next;
    Node* Node::*prev;
    double* Node::*knot;
};

constexpr Links<nk_cnode> kAlongSpline{&nk_cnode::next, &nk_cnode::prev, &nk_cnode::knot};
constexpr Links<nk_snode> kAlongU{kAxisU.next, kAxisU.prev, kAxisU.knot};
constexpr Links<nk_snode> kAlongV{kAxisV.next, kAxisV.prev, kAxisV.knot};

/// The hint is read and written atomically, so that threads may evaluate one record. Any node is a valid hint.
template <class Record>
auto* hintOf(const Record& record) {
    // Relaxed order is enough, as no other data is published through the hint: an old one merely
    // makes the walk longer. The node is read afterwards, so a hint must not outlive its node.
    auto* hint = std::atomic_ref(record.current).load(std::memory_order_relaxed);
    return hint ? hint : record.first;
}

template <class Record, class Node>
Node* setHint(const Record& record, Node* node) {
    std::atomic_ref(record.current).store(node, std::memory_order_relaxed);
    return node;
}

/// Walks from `node` to the start of the non-empty span of `domain` that holds `t`, or lies nearest to it: the last
/// node whose knot is at most `t`, whichever node the walk starts from.
template <class Node>
inline Node* walkToSpan(Node* node, const Links<Node>& links, Interval domain, double t, Limit limit) {
    t = domain.clamp(t);
    // At the upper end, and for a limit from the left, the target drops by one representable
    // number, so that a knot equal to it counts as lying ahead. With knots 0, 0, 0.5, 1, 1 and t =
    // 0.5, the walk ends at 0.5 from the right and at the second 0 from the left.
    if (t == domain.hi || (limit == Limit::FromLeft && t > domain.lo)) t = std::nextafter(t, domain.lo);
    // The target is now at least `domain.lo` and below `domain.hi`, so the knots at those values
    // stop both walks before the chain runs out. This needs lo < hi, which `findSpan` checks
    // first.
    if (*(node->*links.knot) > t) {
        do node = node->*links.prev;
        while (*(node->*links.knot) > t);
        return node;
    }
    for (Node* next = node->*links.next; *(next->*links.knot) <= t; next = next->*links.next) node = next;
    return node;
}

/// Where to start a walk: the hint, unless an end of the record lies more than one span nearer to the target.
/// `spansTo(node)` measures in units of `span`; only the length of the walk depends on the choice.
template <class Record, class SpansTo>
auto* nearestStart(const Record& record, double span, SpansTo spansTo) {
    auto* start = hintOf(record);
    // The hint is favoured by one span. On a domain from 0 to 1 with 100 spans, a hint at 0.5 and
    // t = 0.02 give 48 - 1 = 47; `first` at 0 scores 2 and wins, and `last` with 98 does not.
    double spans = spansTo(start) - span;
    for (auto* end : {record.first, record.last})
        if (const double toEnd = spansTo(end); toEnd < spans) {
            start = end;
            spans = toEnd;
        }
    return start;
}

/// The knots that bear on one span, gathered on the stack.
class LocalKnots {
public:
    // Copies 2 * `degree` knots, so that the sums need not follow links. The start of the span
    // lands at index NK_MAX_DEGREE whatever the degree: degree 3 fills three places up to it and
    // three after it. The chain must have those nodes on both sides.
    template <class Node, class Degree>
    LocalKnots(const Node* start, const Links<Node>& links, Degree degree) : mDegree(degree) {
        const Node* before = start;
        const Node* after = start;
        for (int i = 0; i < degree; ++i) {
            after = after->*links.next;
            mKnots[NK_MAX_DEGREE - i] = *(before->*links.knot);
            mKnots[NK_MAX_DEGREE + i + 1] = *(after->*links.knot);
            before = before->*links.prev;
        }
    }

    // The result points into this object, so it must be used while the object lives.
    SpanKnots at(double t) const { return {mKnots + NK_MAX_DEGREE, mDegree, t}; }

private:
    int mDegree;
    double mKnots[2 * NK_MAX_DEGREE + 1];
};

struct ChainCursor {
    const nk_cnode* node;

    const double* cv() const { return node->cv; }
    void nextU() { node = node->next; }
};

struct GridCursor {
    const nk_snode* node;

    const double* cv() const { return node->cv; }
    void nextU() { node = node->nextU; }
    void nextV() { node = node->nextV; }
};

// Hands `t` back wrapped, and the caller must evaluate at that value. The clamp and the nudge in
// `walkToSpan` act on a copy. Null means no nodes, a parameter that is not finite, or a domain
// without length.
nk_cnode* findSpan(const nk_spline* spline, double& t, Limit limit) {
    if (!hasNodes(spline) || !std::isfinite(t)) return nullptr;
    const Interval domain = domainOf(*spline);
    if (!(domain.lo < domain.hi)) return nullptr;
    t = wrapped(t, domain, spline->form);
    // Spans from a node to t as if the knots were even, times the length of the domain, which saves a division.
    const double span = domain.length(), spans = std::max(spline->spans, 1);
    nk_cnode* start =
        nearestStart(*spline, span, [&](const nk_cnode* node) { return spans * std::abs(t - *node->knot); });
    return setHint(*spline, walkToSpan(start, kAlongSpline, domain, t, limit));
}

/// Where a surface is to be evaluated.
struct Site {
    Vec2 uv;
    Limit limitU = Limit::FromRight, limitV = Limit::FromRight;
};

nk_snode* findSpan(const nk_surface* surface, Site& site) {
    // The sum is not finite if either parameter is not, so one test covers both.
    if (!hasNodes(surface) || !std::isfinite(site.uv.x + site.uv.y)) return nullptr;
    const Rect domain = domainOf(*surface);
    if (!(domain.u.lo < domain.u.hi && domain.v.lo < domain.v.hi)) return nullptr;
    site.uv = {wrapped(site.uv.x, domain.u, surface->formU), wrapped(site.uv.y, domain.v, surface->formV)};
    // Spans from a node to the site as if the knots were even, times the area of the domain, which saves divisions.
    const double spanArea = domain.u.length() * domain.v.length();
    const double perU = std::max(surface->spansU, 1) * domain.v.length();
    const double perV = std::max(surface->spansV, 1) * domain.u.length();
    // With u from 0 to 2 in 4 spans and v from 0 to 5, `spanArea` is 10 and `perU` is 20: a node
    // 0.5 away in u scores 10, which is one span.
    nk_snode* start = nearestStart(*surface, spanArea, [&](const nk_snode* node) {
        return perU * std::abs(site.uv.x - *node->u) + perV * std::abs(site.uv.y - *node->v);
    });
    nk_snode* column = walkToSpan(start, kAlongU, domain.u, site.uv.x, site.limitU);
    return setHint(*surface, walkToSpan(column, kAlongV, domain.v, site.uv.y, site.limitV));
}

/// Three coordinates from `offset` on. A spline without a span is its first control point.
std::optional<CurvePoint> evaluate(const nk_spline* spline, double t, int order, Limit limit, int offset) {
    // With these cases ruled out first, a null from `findSpan` below can only mean a domain
    // without length.
    if (!hasNodes(spline) || !spline->first->cv || !std::isfinite(t)) return {};
    const CvLayout layout{spline->dim, spline->rat, offset};
    if (const nk_cnode* node = findSpan(spline, t, limit))
        return evaluateCurveSpan(LocalKnots(node, kAlongSpline, spline->degree).at(t), ChainCursor{node}, layout,
                                 order);
    return evaluateCurveSpan({nullptr, 0, t}, ChainCursor{spline->first}, layout, order);
}

/// The point from the knots and control points of the span that starts at `node`, inlined so that one call lies
/// between the walk and the sums.
template <int Order, class Degree, class Layout>
[[gnu::always_inline]] inline SurfacePoint sumSpan(const nk_snode* node, Vec2 uv, Degree degreeU, Degree degreeV,
                                                   const Layout& layout) {
    const LocalKnots u(node, kAlongU, degreeU), v(node, kAlongV, degreeV);
    return surfacePointOf<Order>(u.at(uv.x), v.at(uv.y), degreeU, degreeV, GridCursor{node}, layout);
}

/// The surface at `uv` from the span that starts at `node`, in three coordinates from `offset` on.
template <int Order>
SurfacePoint evaluateSpan(const nk_snode* node, const nk_surface& surface, Vec2 uv, int offset) {
    const CvLayout layout{surface.dim, rationalityOf(surface), offset};
    return withSurfaceConstants(surface.degreeU, surface.degreeV, layout, [&](auto degreeU, auto degreeV, auto known) {
        return sumSpan<Order>(node, uv, degreeU, degreeV, known);
    });
}

inline std::optional<SurfacePoint> evaluate(const nk_surface* surface, Site site, int order, int offset) {
    const nk_snode* node = findSpan(surface, site);
    // An empty domain gives no value here, whereas a spline falls back on its first control point.
    if (!node) return {};
    return withOrder<2>(
        order, [&](auto constant) { return evaluateSpan<decltype(constant)::value>(node, *surface, site.uv, offset); });
}

// A null `out` marks a value the caller does not want. The count is what remains after `offset`:
// dimension 4 takes a second pass at offset 3, with one coordinate left.
void store(const Vec3& value, double* out, int offset, int dim) {
    if (out) value.store(out + offset, dim - offset);
}

// `out` must hold `order` + 1 pointers, and `order` may be at most 3, the last index of the table
// below. What makes `evaluate` fail does not depend on `offset`, so a failure comes before
// anything is written.
bool evaluateInto(const nk_spline* spline, double t, int order, Limit limit, double* const* out) {
    if (!spline) return false;
    for (int offset = 0; offset < spline->dim; offset += 3) {
        const std::optional<CurvePoint> p = evaluate(spline, t, order, limit, offset);
        if (!p) return false;
        const Vec3 derivatives[] = {p->point, p->d1, p->d2, p->d3};
        for (int k = 0; k <= order; ++k) store(derivatives[k], out[k], offset, spline->dim);
    }
    return true;
}

/// `out` holds the point and the derivatives in the order of `SurfacePoint`. The span and its knots are found once
/// for all coordinates.
template <int Order>
bool evaluateInto(const nk_surface* surface, Site site, double* const (&out)[(Order + 1) * (Order + 2) / 2]) {
    const nk_snode* node = findSpan(surface, site);
    if (!node) return false;
    // Order 1 has 2 * 3 / 2 = 3 slots and takes the point, `du` and `dv`; order 2 takes all six.
    // Lower orders must therefore come first.
    constexpr Vec3 SurfacePoint::*kParts[] = {&SurfacePoint::point, &SurfacePoint::du,  &SurfacePoint::dv,
                                              &SurfacePoint::duu,   &SurfacePoint::duv, &SurfacePoint::dvv};
    const auto storeAt = [&](int offset, auto dim) {
        const SurfacePoint p = evaluateSpan<Order>(node, *surface, site.uv, offset);
        for (std::size_t k = 0; k < std::size(out); ++k) store(p.*kParts[k], out[k], offset, dim);
    };
    if (surface->dim == SpaceLayout::dim)
        storeAt(0, std::integral_constant<int, SpaceLayout::dim>{});
    else
        for (int offset = 0; offset < surface->dim; offset += 3) storeAt(offset, surface->dim);
    return true;
}

/// The spline itself, or that of a curve which holds `t` or lies nearest to it.
const nk_spline* splineAt(const nk_ob* object, double t, Limit limit) {
    if (nk_id_object(object) == NK_ID_SPLINE) return static_cast<const nk_spline*>(object);
    if (nk_id_object(object) != NK_ID_CURVE) return nullptr;
    const nk_spline* nearest = nullptr;
    double nearestGap = kInfinity;
    for (const nk_spline* spline : ring(static_cast<const nk_curve*>(object)->first)) {
        if (!hasNodes(spline)) continue;
        const Interval domain = domainOf(*spline);
        const double gap = std::abs(t - domain.clamp(t));
        // Where two splines meet, the side decides. With domains 0 to 1 and 1 to 2 and t = 1, the
        // limit from the right passes over the first spline and returns the second, while the
        // limit from the left returns the first. A spline passed over is still kept as the
        // nearest, with gap 0, so the end of the last spline finds an answer.
        if (gap == 0 && t != (limit == Limit::FromRight ? domain.hi : domain.lo)) return spline;
        if (gap < nearestGap) {
            nearest = spline;
            nearestGap = gap;
        }
    }
    return nearest;
}

int evaluateCurveInto(const nk_ob* curve, double t, Limit limit, std::initializer_list<double*> out) {
    return zeroIf(evaluateInto(splineAt(curve, t, limit), t, static_cast<int>(out.size()) - 1, limit, out.begin()));
}

// A failed evaluation hands `limitNormal` zeros. A zero result means that there is no normal, and
// `out` is then left as it was.
bool normalInto(const nk_surface* surface, Vec2 uv, double* out) {
    if (!hasNodes(surface)) return false;
    const auto at = [surface](Vec2 where, int order) {
        return evaluate(surface, {where}, order, 0).value_or(SurfacePoint{});
    };
    const Vec3 normal = limitNormal(at, uv, domainOf(*surface));
    if (normal == Vec3{}) return false;
    store(normal, out, 0, 3);
    return true;
}

}  // namespace

int nk_eval_bs(double t, int order, const nk_spline* spline, double* const* derivatives) {
    return derivatives && order >= 0 && order <= kMaxDerivative &&
           evaluateInto(spline, t, order, Limit::FromRight, derivatives);
}

// `nk_eval1_0` reports success as 0, and the comparison turns that into 1.
int nk_eval_bs_0(double t, const nk_spline* spline, double* point) { return nk_eval1_0(t, spline, point) == 0; }

int nk_eval_bs_1(double t, const nk_spline* spline, double* point, double* d1) {
    return nk_eval1_1(t, spline, point, d1) == 0;
}

int nk_set_pt_soe_bs(const nk_spline* spline, int atEnd, double* point) {
    return hasNodes(spline) && nk_eval_bs_0(atEnd ? domainOf(*spline).hi : domainOf(*spline).lo, spline, point);
}

int nk_eval_srf_0(double u, double v, const nk_surface* surface, double* point) {
    return evaluateInto<0>(surface, {{u, v}}, {point});
}

int nk_eval_srf_1(double u, double v, const nk_surface* surface, double* point, double* su, double* sv) {
    return evaluateInto<1>(surface, {{u, v}}, {point, su, sv});
}

int nk_eval_srf_2(double u, double v, const nk_surface* surface, double* point, double* su, double* sv, double* suu,
                  double* suv, double* svv) {
    return evaluateInto<2>(surface, {{u, v}}, {point, su, sv, suu, suv, svv});
}

// The point is written before the normal is sought, and stays written if the call then fails for
// want of a normal.
int nk_eval_srf_0_n(double u, double v, const nk_surface* surface, double* point, double* normal) {
    return nk_eval_srf_0(u, v, surface, point) && normalInto(surface, {u, v}, normal);
}

int nk_eval_srf_1_n(double u, double v, const nk_surface* surface, double* point, double* su, double* sv,
                    double* normal) {
    return nk_eval_srf_1(u, v, surface, point, su, sv) && normalInto(surface, {u, v}, normal);
}

// The derivative along a step in the parameters, by the chain rule. The sign of each part picks
// the side, so that on a knot the span which the step enters is used: a `duv` of (-1, 2) takes u
// from the left, v from the right, and gives 2 * dv - du.
int nk_srf_duv_map_dV(const nk_surface* surface, double u, double v, const double* duv, double* point,
                      double* derivative) {
    if (!surface || !duv) return 0;
    const auto side = [](double step) { return step < 0 ? Limit::FromLeft : Limit::FromRight; };
    for (int offset = 0; offset < surface->dim; offset += 3) {
        const std::optional<SurfacePoint> p = evaluate(surface, {{u, v}, side(duv[0]), side(duv[1])}, 1, offset);
        if (!p) return 0;
        store(p->point, point, offset, surface->dim);
        store(duv[0] * p->du + duv[1] * p->dv, derivative, offset, surface->dim);
    }
    return 1;
}

int nk_eval1_0(double t, const nk_ob* curve, double* point) {
    return evaluateCurveInto(curve, t, Limit::FromRight, {point});
}

int nk_eval1_1(double t, const nk_ob* curve, double* point, double* d1) {
    return evaluateCurveInto(curve, t, Limit::FromRight, {point, d1});
}

int nk_eval1_2(double t, const nk_ob* curve, double* point, double* d1, double* d2) {
    return evaluateCurveInto(curve, t, Limit::FromRight, {point, d1, d2});
}

// Differs from `nk_eval1_2` in the side alone: on an inner knot the derivatives are those of the
// span that ends there.
int nk_evalb1_2(double t, const nk_ob* curve, double* point, double* d1, double* d2) {
    return evaluateCurveInto(curve, t, Limit::FromLeft, {point, d1, d2});
}

int nk_eval2_0(double u, double v, const nk_ob* surface, double* point) {
    return zeroIf(nk_eval_srf_0(u, v, surfaceOf(surface), point));
}

int nk_eval2_1(double u, double v, const nk_ob* surface, double* point, double* su, double* sv) {
    return zeroIf(nk_eval_srf_1(u, v, surfaceOf(surface), point, su, sv));
}

int nk_eval2_2(double u, double v, const nk_ob* surface, double* point, double* su, double* sv, double* suu,
               double* suv, double* svv) {
    return zeroIf(nk_eval_srf_2(u, v, surfaceOf(surface), point, su, sv, suu, suv, svv));
}

int nk_eval2_0normal(double u, double v, const nk_ob* surface, double* point, double* normal) {
    return zeroIf(nk_eval_srf_0_n(u, v, surfaceOf(surface), point, normal));
}

// With `unit` the normal comes from `limitNormal`. Without it the plain cross product is stored,
// which may be zero where the partial derivatives vanish or are parallel, and the call still
// succeeds.
int nk_eval2_normal(double u, double v, const nk_ob* object, int unit, double* normal) {
    const nk_surface* surface = surfaceOf(object);
    if (!hasNodes(surface)) return -1;
    const Rect domain = domainOf(*surface);
    // Parameters still outside the domain after wrapping move to its edge and get the normal
    // there.
    const Vec2 uv = domain.clamp({wrapped(u, domain.u, surface->formU), wrapped(v, domain.v, surface->formV)});
    if (unit) return zeroIf(normalInto(surface, uv, normal));
    const std::optional<SurfacePoint> p = evaluate(surface, {uv}, 1, 0);
    if (p) store(cross(p->du, p->dv), normal, 0, 3);
    return zeroIf(p.has_value());
}

// Only this copy of `t` is wrapped; the caller's value stays. The search also moves the hint.
nk_cnode* nk_find_cnode(const nk_spline* spline, double t) { return findSpan(spline, t, Limit::FromRight); }

nk_snode* nk_find_snode(const nk_surface* surface, double u, double v) {
    Site site{{u, v}};
    return findSpan(surface, site);
}

std::optional<CurvePoint> nk::evaluateCurve(const nk_ob* curve, double t, int order, Limit limit) {
    return evaluate(splineAt(curve, t, limit), t, order, limit, 0);
}

std::optional<SurfacePoint> nk::evaluateSurface(const nk_ob* surface, Vec2 uv, int order) {
    return evaluate(surfaceOf(surface), {uv}, order, 0);
}

// A face stands for its whole surface; its bounds play no part. Other kinds give null.
const nk_surface* nk::surfaceOf(const nk_ob* object) {
    switch (nk_id_object(object)) {
        case NK_ID_SURFACE:
            return static_cast<const nk_surface*>(object);
        case NK_ID_FACE:
            return static_cast<const nk_face*>(object)->surface;
        default:
            return nullptr;
    }
}
