/*
 * Offers small geometric tests and projections for planes, lines and vectors. A plane is four
 * numbers, a normal followed by an offset, and a point lies on it when its dot product with the
 * normal plus the offset is zero. Vector arithmetic is left to the nk routines, and null arguments
 * end a call without output.
 */
#include <quillory/mm_matrix.h>

#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include <algorithm>
#include <cmath>
#include <numbers>

int MM_plane_3_intersect(const double p1[4], const double p2[4], const double p3[4], double pt[3]) {
    if (!p1 || !p2 || !p3 || !pt) return 0;
    const double x[] = {p1[0], p2[0], p3[0]};
    const double y[] = {p1[1], p2[1], p3[1]};
    const double z[] = {p1[2], p2[2], p3[2]};
    // The offsets change sign because they move to the right side of n . p + d = 0.
    const double rightSide[] = {-p1[3], -p2[3], -p3[3]};
    return nk_slv_eqn3(x, y, z, rightSide, pt) == 0;
}

int MM_plane_from_3pt(const double a[3], const double b[3], const double c[3], double plane[4]) {
    if (!a || !b || !c || !plane || nk_nrm_3pt(a, b, c, 3, plane) != 0) return 0;
    plane[3] = -nk_v_dot(a, plane, 3);
    return 1;
}

// Only widens the range, so the caller must fill `min` and `max` before the first point.
void MM_point_min_max(const double* pt, double* min, double* max, int dim) {
    if (!pt || !min || !max) return;
    for (int k = 0; k < dim; ++k) {
        min[k] = std::min(min[k], pt[k]);
        max[k] = std::max(max[k], pt[k]);
    }
}

void MM_project_pt_plane(const double pt[3], const double plane[4], double out[3]) {
    // The signed value is the distance only if the normal has unit length; the plane must come
    // normalised.
    if (pt && plane && out) nk_V_AmbB(pt, nk_v_dot(pt, plane, 3) + plane[3], plane, out, 3);
}

void MM_project_pt_ray(const double* pt, const double* origin, const double* dir, double* out, int dim) {
    if (!pt || !origin || !dir || !out) return;
    double along = 0;
    // `dir` must have unit length too. A negative value is kept, so points behind `origin` project
    // onto the extended line.
    for (int k = 0; k < dim; ++k) along += (pt[k] - origin[k]) * dir[k];
    nk_V_ApbB(origin, along, dir, out, dim);
}

void MM_project_vect(const double* v, const double* onto, double* out, int dim) {
    if (!v || !onto || !out) return;
    const double lengthSquared = nk_v_dot(onto, onto, dim);
    // Vectors shorter than about 1e-5 count as having no direction and give a zero projection.
    if (lengthSquared > 1e-10)
        nk_V_aA(nk_v_dot(v, onto, dim) / lengthSquared, onto, out, dim);
    else
        nk_V_zero(out, dim);
}

int MM_q_pt_on_pln(const double* pt, const double* base, const double* normal) {
    if (!pt || !base || !normal) return 0;
    double direction[3];
    nk_V_AmB(pt, base, direction, 3);
    // A point that practically coincides with `base` has no direction to test and counts as on the
    // plane.
    if (!nk_V_unit_eps(direction, direction, 3, NK_tol_dist)) return 1;
    // The limit bounds the sine of the angle to the plane, so the test allows about one degree,
    // whatever the distance from `base`.
    return std::abs(nk_v_dot(direction, normal, 3)) < std::numbers::pi / 180;
}
