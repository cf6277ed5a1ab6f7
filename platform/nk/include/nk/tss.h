#pragma once

// The procedural face of `nk::tessellate`. Each record is given back by the function named for it, which accepts null.

#include <nk/export.h>
#include <nk/records.h>

struct NK_TSS_SETUP;
struct NK_Tss_Mesh;

struct nk_tss_vertex {
    double point[3];
};

/// Where a triangle's corner lies on its face.
struct nk_tss_vpar {
    const nk_ob* owner;  ///< The face's edge that it lies on, or else the face; a surface that was given bare.
    double u, v;
};

/// The triangles of a mesh as lists. Triangle t has the three corners from `starts[t]` on.
/// Vertices are not shared between faces, across a seam or round a pole, so each has one (u, v).
struct nk_tss_lists {
    int vertexCount = 0;
    nk_tss_vertex* vertices = nullptr;
    int triangleCount = 0;
    int* starts = nullptr;
    int cornerCount = 0;
    int* corners = nullptr;  ///< A vertex index for each corner.
    double* u = nullptr;     ///< For each corner.
    double* v = nullptr;
    nk_tss_vpar* parameters = nullptr;  ///< For each corner; only from `nk_tss_vlist_vpar`.
};

/// A set-up with the defaults of `nk::MeshOptions`; null when memory has run out.
NK_EXPORT NK_TSS_SETUP* nk_tss_fetch_setup();
NK_EXPORT void nk_tss_return_setup(NK_TSS_SETUP* setup);

/// 0, triangles, is the only output; any other makes the tessellation fail.
NK_EXPORT void nk_tss_setup_output_type(NK_TSS_SETUP* setup, int type);
/// The chordal tolerance.
NK_EXPORT void nk_tss_setup_subd_crit_ftol(NK_TSS_SETUP* setup, double tolerance);
NK_EXPORT void nk_tss_setup_subd_crit_max_edge_length(NK_TSS_SETUP* setup, double length);
/// How often a span may be halved.
NK_EXPORT void nk_tss_setup_subd_crit_max_subd_level(NK_TSS_SETUP* setup, int level);
/// Cuts each domain into at least as many strips, both ways, as the larger count whose mode is non-zero.
/// The spacings have no effect.
NK_EXPORT void nk_tss_setup_ini_mesh_isoparam(NK_TSS_SETUP* setup, int modeU, int countU, double spacingU, int modeV,
                                              int countV, double spacingV);

/// One face, whatever its ring, or a bare surface. Returns 0 on success; a null set-up means the defaults.
NK_EXPORT int nk_tss_face(const nk_ob* object, const NK_TSS_SETUP* setup, NK_Tss_Mesh** mesh);
/// All faces of a shell, without cracks between partners. It fails when any face does.
NK_EXPORT int nk_tss_shell(const nk_ob* shell, const NK_TSS_SETUP* setup, NK_Tss_Mesh** mesh);
NK_EXPORT void nk_tss_return_mesh(NK_Tss_Mesh* mesh);

NK_EXPORT int nk_tss_mesh_get_num_vert(const NK_Tss_Mesh* mesh);
NK_EXPORT int nk_tss_mesh_get_num_poly(const NK_Tss_Mesh* mesh);

NK_EXPORT nk_tss_lists nk_tss_vlist(const NK_Tss_Mesh* mesh);
NK_EXPORT void nk_tss_vlist_dealloc(nk_tss_lists* lists);
NK_EXPORT nk_tss_lists nk_tss_vlist_vpar(const NK_Tss_Mesh* mesh);
NK_EXPORT void nk_tss_vlist_vpar_dealloc(nk_tss_lists* lists);
