#pragma once

#include <quillory/mm_matrix.h>

/// A scale, three rotations and a translation, applied in that order inside a local coordinate system.
struct MM_transform_info {
    double origin[3];
    double axes[3][3];    ///< The local x, y and z axes, one per row.
    MM_MATRIX* matrix_a;  ///< 4 x 4, for the caller's use.
    MM_MATRIX* matrix_b;  ///< 4 x 4, for the caller's use.
    double rotation[3];   ///< Degrees about x, y and z, each within [-360, 360].
    double scale[3];
    double translation[3];
    MM_MATRIX* tm;               ///< The composed 4 x 4 matrix, for row vectors.
    std::int32_t init_flag;      ///< For the caller's use.
    std::int32_t identity_only;  ///< While non-zero, `tm` is composed as the identity. Only the caller clears it.
    std::int32_t order;          ///< Points turn about x, y, z; about x, z, y when bit 0 is set.
};

/// A new identity transform with `identity_only` set; free it with `MM_db_transform_info`.
QUILLORY_EXPORT MM_transform_info* MM_bld_transform_info();
QUILLORY_EXPORT void MM_db_transform_info(MM_transform_info** info);

/// Sets the local coordinate system: its origin and its axes, one per row. It leaves `tm` as it is, and does nothing
/// when a pointer is null.
QUILLORY_EXPORT void MM_transform_setup_lcs(MM_transform_info* info, const double origin[3], const double x[3],
                                            const double y[3], const double z[3]);

/// Mode 1 replaces the three triples, any other mode adds to them (to the scale too). Recomposes `tm`.
QUILLORY_EXPORT void MM_transform_set(const double translation[3], const double scale[3], const double rotation[3],
                                      int mode, MM_transform_info* info);

/// Recomposes `tm` from the other fields, on the `GM_` matrix stack.
QUILLORY_EXPORT void MM_transform_set_tm(MM_transform_info* info);

/// Moves a world point by `tm` inside the local coordinate system. `out` may be `in`.
QUILLORY_EXPORT void MM_transform_pt(const double in[3], double out[3], const MM_transform_info* info);

/// World to local coordinates and back, for orthonormal axes given as rows. `out` may be the input point.
QUILLORY_EXPORT void am_xyz_to_lcs(const double pt[3], const double origin[3], const double axes[3][3], double out[3]);
QUILLORY_EXPORT void am_lcs_to_xyz(const double lcs[3], const double origin[3], const double axes[3][3], double out[3]);
