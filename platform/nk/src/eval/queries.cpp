/*
 * Offers evaluation and closest points in `skLinear` types. The `evaluate` overloads pick the
 * order from the outputs asked for and go through `curveAt` or `surfaceAt`, which convert the
 * results; `closestPoint` lets the library write straight into the caller's variables. Success is
 * 0 throughout.
 */
#include <nk/closest.h>
#include <nk/eval.h>
#include <nk/queries.h>

#include "status.h"

using skLinear::Point;
using skLinear::Vector;

namespace skNK {
namespace {

// Both vectors are written whatever the order, so callers that want fewer derivatives pass a
// throwaway, even the same one twice. On failure the outputs stay untouched.
int curveAt(const nk_ob* curve, double t, int order, Point& point, Vector& d1, Vector& d2) {
    const std::optional<nk::CurvePoint> p = nk::evaluateCurve(curve, t, order);
    if (!p) return -1;
    point = toPoint(p->point);
    d1 = toVector(p->d1);
    d2 = toVector(p->d2);
    return 0;
}

// Fills `derivatives` in the order of `values`, so the list may have at most five entries and must
// suit `order`: two for order 1, five for order 2.
int surfaceAt(const nk_ob* surface, nk::Vec2 uv, int order, Point& point, std::initializer_list<Vector*> derivatives) {
    const std::optional<nk::SurfacePoint> p = nk::evaluateSurface(surface, uv, order);
    if (!p) return -1;
    point = toPoint(p->point);
    const nk::Vec3 values[] = {p->du, p->dv, p->duu, p->duv, p->dvv};
    const nk::Vec3* value = values;
    for (Vector* derivative : derivatives) *derivative = toVector(*value++);
    return 0;
}

}  // namespace

int evaluate(const nk_ob* curve, double t, Point& point) {
    Vector unused;
    return curveAt(curve, t, 0, point, unused, unused);
}

int evaluate(const nk_ob* curve, double t, Point& point, Vector& d1) {
    Vector unused;
    return curveAt(curve, t, 1, point, d1, unused);
}

int evaluate(const nk_ob* curve, double t, Point& point, Vector& d1, Vector& d2) {
    return curveAt(curve, t, 2, point, d1, d2);
}

int evaluate(const nk_ob* surface, double u, double v, Point& point) {
    return surfaceAt(surface, {u, v}, 0, point, {});
}

int evaluate(const nk_ob* surface, double u, double v, Point& point, skLinear::Normal& normal) {
    if (evaluate(surface, u, v, point) != 0) return -1;
    Vector direction;
    // The point is already known, so null is passed in its place.
    nk_eval2_0normal(u, v, surface, nullptr, direction.data());
    normal.set(direction, skLinear::Promise{});
    return 0;
}

int evaluate(const nk_ob* surface, double u, double v, Point& point, Vector& su, Vector& sv) {
    return surfaceAt(surface, {u, v}, 1, point, {&su, &sv});
}

int evaluate(const nk_ob* surface, double u, double v, Point& point, Vector& su, Vector& sv, Vector& suu, Vector& suv,
             Vector& svv) {
    return surfaceAt(surface, {u, v}, 2, point, {&su, &sv, &suu, &suv, &svv});
}

// The search reports success as nonzero, which `zeroIf` turns into 0.
int closestPoint(const nk_spline* spline, const Point& target, double& t) {
    return nk::zeroIf(nk_cls_pt_bs(spline, target.data(), &t, nullptr));
}

int closestPoint(const nk_curve* curve, const Point& target, double& t) {
    return nk::zeroIf(nk_cls_pt_crv(curve, target.data(), &t, nullptr));
}

int closestPoint(const nk_surface* surface, const Point& target, skLinear::Point2& uv) {
    return nk::zeroIf(nk_cls_pt_srf(surface, target.data(), uv.data(), nullptr));
}

}  // namespace skNK
