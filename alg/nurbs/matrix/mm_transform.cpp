/*
 * Keeps a transform as translation, scale and rotation together with the 4 x 4 matrix built from
 * them, and applies it to points in a local coordinate system. Changing the components rebuilds
 * the matrix on the GM matrix stack. A point is taken into the local system, multiplied by the
 * matrix and taken back. Changes made directly to the components or to `identity_only` therefore
 * take effect only after `MM_transform_set_tm`.
 */
#include <quillory/mm_transform.h>

#include "TaggedMemory.h"
#include "matrix/mm_private.h"

#include <defn/gm_matrix.h>

#include <algorithm>
#include <numbers>

using namespace quillory;

namespace {

MM_MATRIX* newIdentity() {
    MM_MATRIX* matrix = MM_matrix_new(4, 4);
    MM_matrix_identity(matrix);
    return matrix;
}

void composeOnStack(const MM_transform_info& info) {
    // Rotations are stored in degrees in the order X, Y, Z, so the letter's distance from 'X' is
    // the index.
    const auto rotate = [&](char axis) { GM_rot(info.rotation[axis - 'X'] * (std::numbers::pi / 180), axis); };
    // The lowest bit of `order` only exchanges Y and Z; X is issued last of the three either way.
    const bool yOutermost = info.order & 1;
    GM_translate(info.translation[0], info.translation[1], info.translation[2]);
    rotate(yOutermost ? 'Y' : 'Z');
    rotate(yOutermost ? 'Z' : 'Y');
    rotate('X');
    GM_scale(info.scale[0], info.scale[1], info.scale[2]);
}

}  // namespace

MM_transform_info* MM_bld_transform_info() {
    MM_transform_info* info = allocateCleared<MM_transform_info>();
    if (!info) return nullptr;
    for (int k = 0; k < 3; ++k) info->axes[k][k] = info->scale[k] = 1.0;
    info->matrix_a = newIdentity();
    info->matrix_b = newIdentity();
    info->tm = newIdentity();
    info->init_flag = 1;
    // While this is set, `tm` is rebuilt as the identity whatever the components say.
    info->identity_only = 1;
    return info;
}

void MM_db_transform_info(MM_transform_info** info) {
    if (!info || !*info) return;
    MM_matrix_free(&(*info)->matrix_a);
    MM_matrix_free(&(*info)->matrix_b);
    MM_matrix_free(&(*info)->tm);
    freeTagged(*info);
}

// The axes become the rows of `axes`. They must be perpendicular unit vectors, because the
// conversions use the transposed axes as the inverse. `tm` does not depend on them and needs no
// rebuild.
void MM_transform_setup_lcs(MM_transform_info* info, const double origin[3], const double x[3], const double y[3],
                            const double z[3]) {
    if (!info || !origin || !x || !y || !z) return;
    std::copy_n(origin, 3, info->origin);
    std::copy_n(x, 3, info->axes[0]);
    std::copy_n(y, 3, info->axes[1]);
    std::copy_n(z, 3, info->axes[2]);
}

void MM_transform_set(const double translation[3], const double scale[3], const double rotation[3], int mode,
                      MM_transform_info* info) {
    if (!info || !translation || !scale || !rotation) return;
    // Mode 1 replaces the stored values and any other mode adds to them. That includes the scale:
    // a stored 1 and a given 0.5 make 1.5.
    const auto combine = [mode](double stored, double given) { return mode == 1 ? given : stored + given; };
    for (int k = 0; k < 3; ++k) {
        info->translation[k] = combine(info->translation[k], translation[k]);
        info->scale[k] = combine(info->scale[k], scale[k]);
        // Angles are limited, not wrapped: 350 plus 20 gives 360, not 10.
        info->rotation[k] = std::clamp(combine(info->rotation[k], rotation[k]), -360.0, 360.0);
    }
    MM_transform_set_tm(info);
}

void MM_transform_set_tm(MM_transform_info* info) {
    // Also creates `tm` if it is null.
    if (!info || !resultMatrix(4, 4, &info->tm)) return;
    double matrix[4][4];
    // The stack is shared, so the work is done on a pushed entry and popped to leave the caller's
    // matrix as it was.
    GM_pushmatrix();
    GM_load_identity();
    if (!info->identity_only) composeOnStack(*info);
    GM_getmatrix(matrix);
    GM_popmatrix();
    for (int i = 0; i < 4; ++i) std::copy_n(matrix[i], 4, info->tm->rows[i]);
}

void MM_transform_pt(const double in[3], double out[3], const MM_transform_info* info) {
    if (!in || !out || !info || !info->tm) return;
    double local[3];
    am_xyz_to_lcs(in, info->origin, info->axes, local);
    double moved[3];
    double* const* tm = info->tm->rows;
    // The point is a row vector multiplied from the left, so the translation sits in row 3 of the
    // matrix.
    for (int k = 0; k < 3; ++k) moved[k] = local[0] * tm[0][k] + local[1] * tm[1][k] + local[2] * tm[2][k] + tm[3][k];
    am_lcs_to_xyz(moved, info->origin, info->axes, out);
}

void am_xyz_to_lcs(const double pt[3], const double origin[3], const double axes[3][3], double out[3]) {
    if (!pt || !origin || !axes || !out) return;
    // The offset is taken in full before `out` is written, so `pt` and `out` may be the same
    // array.
    const double offset[] = {pt[0] - origin[0], pt[1] - origin[1], pt[2] - origin[2]};
    for (int i = 0; i < 3; ++i) out[i] = offset[0] * axes[i][0] + offset[1] * axes[i][1] + offset[2] * axes[i][2];
}

// Adds up the axes weighted by the local coordinates. With origin (1, 0, 0) and first axis (0, 1,
// 0), local (2, 0, 0) becomes (1, 2, 0).
void am_lcs_to_xyz(const double lcs[3], const double origin[3], const double axes[3][3], double out[3]) {
    if (!lcs || !origin || !axes || !out) return;
    const double local[] = {lcs[0], lcs[1], lcs[2]};
    for (int i = 0; i < 3; ++i)
        out[i] = origin[i] + local[0] * axes[0][i] + local[1] * axes[1][i] + local[2] * axes[2][i];
}
