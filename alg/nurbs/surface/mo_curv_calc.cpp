/*
 * Computes the curvature of a surface along a tangent direction as the quotient of two quadratic
 * forms in (du, dv). A direction in space, given as a cross product, is first turned into (du,
 * dv). Without a usable direction the result is 0 and k stays 0.
 */
#include <quillory/mo_curv_calc.h>

#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include <cmath>

namespace {

float dot(const float* a, const float* b) { return (a[1] * b[1] + a[0] * b[0]) + a[2] * b[2]; }

double quadraticForm(float uu, float uv, float vv, double du, double dv) {
    return (2 * uv) * du * dv + uu * du * du + vv * dv * dv;
}

}  // namespace

void MO_curv_calc_efg(const float su[3], const float sv[3], float* e, float* f, float* g) {
    *e = dot(su, su);
    *f = dot(su, sv);
    *g = dot(sv, sv);
}

int MO_curv_calc_uv(const float su[3], const float sv[3], float l, float m, float n, double du, double dv, double* k) {
    *k = 0;
    float e = 0, f = 0, g = 0;
    MO_curv_calc_efg(su, sv, &e, &f, &g);
    // The length of (du, dv) cancels out: with e = g = 1, l = 2 and f = m = n = 0, both (1, 1) and
    // (2, 2) give k = 1.
    const double squaredLength = quadraticForm(e, f, g, du, dv);
    if (std::abs(squaredLength) < NK_tol_mach) return 0;
    *k = quadraticForm(l, m, n, du, dv) / squaredLength;
    return 1;
}

int MO_curv_calc_anydir_d(const float su[3], const float sv[3], float l, float m, float n, const double a[3],
                          const double b[3], double* k) {
    *k = 0;
    double direction[3];
    nk_V_AxB(a, b, direction);
    if (!nk_V_norm(direction, 3)) return 0;
    const double wideU[] = {su[0], su[1], su[2]}, wideV[] = {sv[0], sv[1], sv[2]};
    double duv[2];
    int error = 0;
    nk_set_ssx_pdir(direction, wideU, wideV, duv, &error);
    return error ? 0 : MO_curv_calc_uv(su, sv, l, m, n, duv[0], duv[1], k);
}
