#pragma once

// Evaluation and closest points in the base library's types. Each returns 0 on success and otherwise writes nothing.

#include <nk/Vec.h>
#include <nk/export.h>
#include <nk/records.h>
#include <plinth/Point.h>

namespace nk {

inline Vec3 toVec(const skLinear::Coordinates<double, 3>& p) { return {p[0], p[1], p[2]}; }
inline Vec2 toVec(const skLinear::Coordinates<double, 2>& p) { return {p[0], p[1]}; }
inline skLinear::Point toPoint(const Vec3& p) { return {p.x, p.y, p.z}; }
inline skLinear::Point2 toPoint(Vec2 p) { return {p.x, p.y}; }
inline skLinear::Vector toVector(const Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace nk

namespace skNK {

/// `curve` is a spline or a curve.
NK_EXPORT int evaluate(const nk_ob* curve, double t, skLinear::Point& point);
NK_EXPORT int evaluate(const nk_ob* curve, double t, skLinear::Point& point, skLinear::Vector& d1);
NK_EXPORT int evaluate(const nk_ob* curve, double t, skLinear::Point& point, skLinear::Vector& d1,
                       skLinear::Vector& d2);

/// `surface` is a surface or a face.
NK_EXPORT int evaluate(const nk_ob* surface, double u, double v, skLinear::Point& point);
/// At a pole the normal is the limit from inside the domain; where there is none it is invalid.
NK_EXPORT int evaluate(const nk_ob* surface, double u, double v, skLinear::Point& point, skLinear::Normal& normal);
NK_EXPORT int evaluate(const nk_ob* surface, double u, double v, skLinear::Point& point, skLinear::Vector& su,
                       skLinear::Vector& sv);
NK_EXPORT int evaluate(const nk_ob* surface, double u, double v, skLinear::Point& point, skLinear::Vector& su,
                       skLinear::Vector& sv, skLinear::Vector& suu, skLinear::Vector& suv, skLinear::Vector& svv);

/// A closest point on the boundary has exactly the boundary's parameter. For many queries see <nk/closest.h>.
NK_EXPORT int closestPoint(const nk_spline* spline, const skLinear::Point& target, double& t);
NK_EXPORT int closestPoint(const nk_curve* curve, const skLinear::Point& target, double& t);
NK_EXPORT int closestPoint(const nk_surface* surface, const skLinear::Point& target, skLinear::Point2& uv);

}  // namespace skNK
