/*
 * Small vector operations on plain arrays of doubles. The elementwise functions loop over `dim`
 * and mostly pass through one linear combination, while lengths and distances rest on the dot
 * product and the squared distance. The geometric functions load their arrays into `Vec3`, test
 * for a degenerate case first and divide only afterwards. The meaning of the result differs: a
 * unit vector or a circle reports success as 1, whereas the equation solver, the plane normal and
 * the line distance return 0 for success and -1 for failure.
 */
#include <nk/Vec.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include "status.h"

using nk::Vec3;

namespace {

/// Vectors whose angle has a sine below this count as parallel.
constexpr double kParallelSine = 1e-12;

// The cross product's length is |a|·|b|·sine, so the test does not depend on scale. The negated
// comparison makes a zero vector or a NaN count as parallel too.
bool areParallel(const Vec3& a, const Vec3& b) { return !(norm(cross(a, b)) > kParallelSine * norm(a) * norm(b)); }

/// The factors of the combination of `a` and `b`, which are not parallel, that is nearest to `target`.
nk::Vec2 componentsAlong(const Vec3& a, const Vec3& b, const Vec3& target) {
    // Crossing target = s·a + t·b with `b` leaves s·(a × b), and crossing `a` with it leaves t·(a
    // × b). For a = (1,0,0), b = (1,1,0) and target (3,2,0) this gives s = 1 and t = 2. Any part
    // of the target along the normal drops out.
    const Vec3 normal = cross(a, b);
    return nk::Vec2{dot(cross(target, b), normal), dot(cross(a, target), normal)} / squaredNorm(normal);
}

}  // namespace

void nk_V_zero(double* z, int dim) { std::fill_n(z, dim, 0.0); }

void nk_V_copy(const double* from, double* to, int dim) {
    for (int k = 0; k < dim; ++k) to[k] = from[k];
}

void nk_V_set2(double x, double y, double* to) { Vec3{x, y, 0}.store(to, 2); }

void nk_V_set3(double x, double y, double z, double* to) { Vec3{x, y, z}.store(to); }

void nk_V_set4(double x, double y, double z, double w, double* to) {
    nk_V_set3(x, y, z, to);
    to[3] = w;
}

void nk_V_aA(double a, const double* x, double* z, int dim) {
    for (int k = 0; k < dim; ++k) z[k] = a * x[k];
}

void nk_V_aApbB(double a, const double* x, double b, const double* y, double* z, int dim) {
    for (int k = 0; k < dim; ++k) z[k] = a * x[k] + b * y[k];
}

void nk_V_AmB(const double* x, const double* y, double* z, int dim) { nk_V_aApbB(1, x, -1, y, z, dim); }

void nk_V_AmbB(const double* x, double b, const double* y, double* z, int dim) { nk_V_aApbB(1, x, -b, y, z, dim); }

void nk_V_ApbB(const double* x, double b, const double* y, double* z, int dim) { nk_V_aApbB(1, x, b, y, z, dim); }

void nk_V_peq(double* z, double a, const double* x, int dim) { nk_V_aApbB(1, z, a, x, z, dim); }

void nk_V_mid(const double* x, const double* y, double* z, int dim) { nk_V_aApbB(0.5, x, 0.5, y, z, dim); }

void nk_V_AxB(const double* x, const double* y, double* z) { cross(Vec3::load(x), Vec3::load(y)).store(z); }

// The length is complete before the first write, so `z` may be `x`. On a return of 0, which a NaN
// length also gives, `z` is untouched.
int nk_V_unit_eps(const double* x, double* z, int dim, double eps) {
    const double length = std::sqrt(nk_v_dot(x, x, dim));
    if (!(length > 0) || length < eps) return 0;
    for (int k = 0; k < dim; ++k) z[k] = x[k] / length;
    return 1;
}

void nk_V_unit(const double* x, double* z, int dim, int* error) {
    nk::report(nk_V_unit_eps(x, z, dim, NK_tol_mach), error);
}

int nk_V_norm(double* x, int dim) { return nk_V_unit_eps(x, x, dim, NK_tol_mach); }

double nk_v_dot(const double* x, const double* y, int dim) {
    double sum = 0;
    for (int k = 0; k < dim; ++k) sum += x[k] * y[k];
    return sum;
}

double nk_v_dist2(const double* x, const double* y, int dim) {
    double sum = 0;
    for (int k = 0; k < dim; ++k) sum += (x[k] - y[k]) * (x[k] - y[k]);
    return sum;
}

double nk_v_dist(const double* x, const double* y, int dim) { return std::sqrt(nk_v_dist2(x, y, dim)); }

int nk_q_dist2(const double* x, const double* y, double squaredTolerance, int dim) {
    return nk_v_dist2(x, y, dim) <= squaredTolerance;
}

int nk_q_dist(const double* x, const double* y, double tolerance, int dim) { return nk_v_dist(x, y, dim) <= tolerance; }

// The tolerance grows with the length of `x` once that exceeds 1, and `y` has no part in it.
int nk_q_V_equal(const double* x, const double* y, int dim) {
    return nk_q_dist(x, y, NK_tol_mach10 * std::max(1.0, std::sqrt(nk_v_dot(x, x, dim))), dim);
}

int nk_q_3pt_colin(const double* a, const double* b, const double* c, int dim) {
    const Vec3 ab = Vec3::load(b, dim) - Vec3::load(a, dim);
    const Vec3 ac = Vec3::load(c, dim) - Vec3::load(a, dim);
    const double longestSide = std::max({norm(ab), norm(ac), distance(ab, ac)});
    // The cross product over the longest side is the triangle's height: legs 3 and 4 give 12 / 5 =
    // 2.4. Multiplying instead of dividing lets three coincident points count as collinear.
    return !(norm(cross(ab, ac)) > NK_tol_dist * longestSide);
}

double nk_fn_rmod(double x, double start, double end) {
    const double wrapped = nk::Interval{start, end}.wrap(x);
    // Folding `end` onto `start` gives both ends of the period one value.
    return wrapped == end ? start : wrapped;
}

int nk_slv_eqn3(const double* columnX, const double* columnY, const double* columnZ, const double* rhs, double* x,
                double* determinant) {
    const Vec3 a = Vec3::load(columnX), b = Vec3::load(columnY), c = Vec3::load(columnZ), r = Vec3::load(rhs);
    const double volume = dot(a, cross(b, c));
    if (determinant) *determinant = volume;
    // The determinant has been stored by now even if the columns prove dependent; `x` is then left
    // alone.
    if (!(std::abs(volume) > kParallelSine * norm(a) * norm(b) * norm(c))) return -1;
    (Vec3{dot(r, cross(b, c)), dot(r, cross(c, a)), dot(r, cross(a, b))} / volume).store(x);
    return 0;
}

int nk_nrm_3pt(const double* a, const double* b, const double* c, int dim, double* normal) {
    const Vec3 ab = Vec3::load(b, dim) - Vec3::load(a, dim);
    const Vec3 ac = Vec3::load(c, dim) - Vec3::load(a, dim);
    if (areParallel(ab, ac)) return -1;
    normalized(cross(ab, ac)).store(normal);
    return 0;
}

int nk_dist_ray_ray(const double* origin1, const double* direction1, const double* origin2, const double* direction2,
                    double* distance, double* point1, double* point2, int dim) {
    const Vec3 p = Vec3::load(origin1, dim), d = Vec3::load(direction1, dim);
    const Vec3 q = Vec3::load(origin2, dim), e = Vec3::load(direction2, dim);
    if (areParallel(d, e)) return -1;
    // Solves p + s·d = q + t·e within the plane of both directions, hence the negated `e`. What
    // remains of q - p is the gap along the common normal. Neither factor is clamped, so a point
    // may lie behind its origin.
    const nk::Vec2 along = componentsAlong(d, -e, q - p);
    const Vec3 onFirst = p + along.x * d, onSecond = q + along.y * e;
    if (distance) *distance = norm(onFirst - onSecond);
    if (point1) onFirst.store(point1, dim);
    if (point2) onSecond.store(point2, dim);
    return 0;
}

int nk_cir_CrN_3pt(const double* a, const double* b, const double* c, int dim, double* centre, double* radius,
                   double* normal) {
    if (nk_q_3pt_colin(a, b, c, dim)) return 0;
    const Vec3 corner = Vec3::load(b, dim);
    const Vec3 toA = Vec3::load(a, dim) - corner, toC = Vec3::load(c, dim) - corner;
    const Vec3 axis = cross(toA, toC);
    // The centre relative to `b`, equally far from all three points. With toA = (2,0,0) and toC =
    // (0,2,0) the axis is (0,0,4), and (32,32,0) / 32 gives (1,1,0).
    const Vec3 toCentre = cross(squaredNorm(toA) * toC - squaredNorm(toC) * toA, axis) / (2 * squaredNorm(axis));
    (corner + toCentre).store(centre, dim);
    *radius = norm(toCentre);
    normalized(axis).store(normal);
    return 1;
}

void nk_set_ssx_pdir(const double* direction, const double* su, const double* sv, double* duv, int* error) {
    const Vec3 alongU = Vec3::load(su), alongV = Vec3::load(sv);
    // Parallel derivatives span no plane and would make the divisor in `componentsAlong` vanish,
    // so `duv` stays unwritten.
    if (!nk::report(!areParallel(alongU, alongV), error)) return;
    const nk::Vec2 components = componentsAlong(alongU, alongV, Vec3::load(direction));
    nk_V_set2(components.x, components.y, duv);
}
