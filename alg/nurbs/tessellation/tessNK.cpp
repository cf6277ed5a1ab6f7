/*
 * Tessellates NK objects with the kernel's own tessellator and converts the kernel meshes into
 * polygons with normals and (u, v) coordinates. tessNK decides whether the object is done whole or
 * face by face, tessNKObject runs the kernel once, and evvelttrilist rebuilds the result from the
 * kernel's corner lists. Setups, finished meshes and lists sit in unique pointers that carry the
 * kernel's release functions, so early returns give them back. A piece that cannot be made is
 * null.
 */
#include <nk/eval.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/tss.h>
#include <plinth/Progress.h>
#include <plinth/os.h>
#include <plinth/report.h>
#include <quillory/tessNK.h>
#include <strata/MeshOps.h>

#include <unordered_map>

#include "pieces.h"

namespace skVek {
namespace {

constexpr int kDebugChannel = 6669;

using Setup = std::unique_ptr<NK_TSS_SETUP, decltype(&nk_tss_return_setup)>;
using KernelMesh = std::unique_ptr<NK_Tss_Mesh, decltype(&nk_tss_return_mesh)>;
using ListsGuard = std::unique_ptr<nk_tss_lists, decltype(&nk_tss_vlist_dealloc)>;

Setup tessNKSetup(const KPVTessParams& params) {
    Setup setup(nk_tss_fetch_setup(), nk_tss_return_setup);
    if (!setup) {
        skUtilPrint("Failed to get valid NK_TSS_SETUP structure\n");
        return setup;
    }
    // Both values are read from the environment once, at the first call that gets a setup, and
    // hold for the rest of the process.
    static const int maxSubdivisionLevel = skOS::GetEnvInteger("QUARN_NK_TESS_MAX_SUBD", 14);
    static const int initialMesh = skOS::GetEnvInteger("QUARN_NK_TESS_INIT_MESH", 8);
    nk_tss_setup_output_type(setup.get(), 0);
    // The tolerance has a floor: 0 or 1e-9 becomes 1e-6, while 0.01 passes unchanged.
    nk_tss_setup_subd_crit_ftol(setup.get(), std::max(1e-6, params.getTolerance()));
    nk_tss_setup_ini_mesh_isoparam(setup.get(), 1, initialMesh, 0.0, 1, initialMesh, 0.0);
    nk_tss_setup_subd_crit_max_subd_level(setup.get(), maxSubdivisionLevel);
    // An edge length of zero or less means no limit, so the setup keeps what it had.
    if (params.getMaxEdgeLength() > 0) nk_tss_setup_subd_crit_max_edge_length(setup.get(), params.getMaxEdgeLength());
    return setup;
}

/// (0, 0, 1) where there is no surface to ask.
skLinear::Vector normalOf(const nk_ob* surface, double u, double v) {
    double normal[3];
    return nk_eval2_normal(u, v, surface, 1, normal) == 0 ? skLinear::Vector(normal) : skLinear::Vector(0, 0, 1);
}

std::unordered_map<const nk_ob*, const nk_face*> faceOwners(const nk_shell* shell) {
    std::unordered_map<const nk_ob*, const nk_face*> owners;
    for (const nk_face* face : nk::ring(shell->first)) {
        // A vertex's parameters may be owned by the face itself or by one of its trimming edges,
        // so both kinds of key lead to the face.
        owners[face] = face;
        for (const nk_boundary* boundary : nk::ring(face->first))
            for (const nk_tedge* edge : nk::ring(boundary->first)) owners[edge] = face;
    }
    return owners;
}

/// The kernel gives each vertex one (u, v) on one face, so the first corner that names it speaks for all.
/// `normalAt(corner, uv)` is its normal.
template <class NormalAt>
skGeom::CompactMesh meshOf(const nk_tss_lists& lists, NormalAt&& normalAt) {
    skGeom::CompactMesh mesh(lists.vertexCount);
    mesh.resizeTriangleArray(lists.triangleCount);
    float* normals = mesh.allocNormalArray();
    float* uvs = mesh.allocUVArray();
    std::vector<bool> done(lists.vertexCount);
    for (int slot = 0; slot < 3 * lists.triangleCount; ++slot) {
        // Each triangle has three slots: slot 7 is the second corner of triangle 2 and reads
        // corner starts[2] + 1.
        const int corner = lists.starts[slot / 3] + slot % 3;
        const int vertex = mesh.getTriangles()[slot] = lists.corners[corner];
        // The triangle's index is stored before this test, so a repeated vertex still completes
        // its triangle and only the evaluation is skipped.
        if (done[vertex]) continue;
        done[vertex] = true;
        float* uv = uvs + 2 * vertex;
        // Written before normalAt is called, because the callback of faceMesh reads its parameters
        // from this array.
        skLinear::Point2(lists.u[corner], lists.v[corner]).copyTo(uv);
        skGeom::storeAt(mesh.getVertices(), vertex, skLinear::Point(lists.vertices[vertex].point));
        skGeom::storeAt(normals, vertex, normalAt(corner, uv));
    }
    skGeom::meshNormalize(normals, lists.vertexCount);
    return mesh;
}

skGeom::CompactMesh shellMesh(const nk_shell* shell, const NK_Tss_Mesh* source) {
    nk_tss_lists lists = nk_tss_vlist_vpar(source);
    // Lists with vertex parameters have their own release function, which fits the same guard
    // type. The guard points at the local lists, so they must be declared before it.
    const ListsGuard guard(&lists, nk_tss_vlist_vpar_dealloc);
    auto owners = faceOwners(shell);
    skGeom::CompactMesh mesh = meshOf(lists, [&](int corner, const float*) {
        const nk_tss_vpar& at = lists.parameters[corner];
        // The parameters belong to the owner's surface, so each normal has to be evaluated on that
        // face and not on the shell.
        return normalOf(owners[at.owner], at.u, at.v);
    });
    skUtil::Progress progress;
    skGeom::meshCompact(mesh, progress);
    return mesh;
}

skGeom::CompactMesh faceMesh(const nk_ob* object, const NK_Tss_Mesh* source) {
    nk_tss_lists lists = nk_tss_vlist(source);
    const ListsGuard guard(&lists, nk_tss_vlist_dealloc);
    return meshOf(lists, [&](int, const float* uv) { return normalOf(object, uv[0], uv[1]); });
}

Piece evvelttrilist(const nk_ob* object, const NK_Tss_Mesh* source) {
    if (!object || !source) {
        skUtilPrint(object ? "Null NK_Tss_Mesh in evvelttrilist()\n" : "Null NK_Objptr in evvelttrilist()\n");
        return nullptr;
    }
    skGeom::CompactMesh mesh = nk_id_object(object) == NK_ID_SHELL
                                   ? shellMesh(static_cast<const nk_shell*>(object), source)
                                   : faceMesh(object, source);
    setMeshUVRange(object, &mesh);
    return pieceFrom(mesh);
}

Piece tessNKObject(const nk_ob* object, const KPVTessParams& params) {
    skOS::StopWatch watch;
    const Setup setup = tessNKSetup(params);
    // Whatever is not a shell goes to the face function.
    const auto tessellate = nk_id_object(object) == NK_ID_SHELL ? nk_tss_shell : nk_tss_face;
    NK_Tss_Mesh* made = nullptr;
    if (tessellate(object, setup.get(), &made) != 0) {
        rptError("skVek::tessNK: tessellation failed\n");
        return nullptr;
    }
    // Keeps the kernel mesh alive through the conversion and the debug output, which read it
    // through the plain pointer.
    const KernelMesh source(made, nk_tss_return_mesh);
    rptDebug(kDebugChannel, "tessellated object: %d vertices, %d triangles\n", nk_tss_mesh_get_num_vert(made),
             nk_tss_mesh_get_num_poly(made));
    rptDebug(kDebugChannel, " tessellation time: %f\n", watch.clear());
    Piece piece = evvelttrilist(object, made);
    rptDebug(kDebugChannel, " conversion time: %f\n", watch.clear());
    return piece;
}

/// All faces of the ring, or none.
std::vector<Piece> tessNKFaces(const nk_face* first, const KPVTessParams& params, bool combine) {
    std::vector<Piece> pieces;
    std::vector<skGeom::CompactMesh*> meshes;
    for (const nk_face* face : nk::ring(first)) {
        // One failed face discards the pieces already made, so the caller never gets part of a
        // ring.
        if (!pieces.emplace_back(tessNKObject(face, params))) return {};
        // These pointers stay good while the vector grows, since each mesh hangs on its piece and
        // only the owning pointers move.
        meshes.push_back(pieces.back()->getMesh());
    }
    if (combine && pieces.size() > 1) {
        // The merged piece is finished before the assignment destroys the first one, whose mesh it
        // reads. The remaining pieces can go only after that.
        pieces.front() = concatenatedPiece(meshes, first);
        pieces.resize(1);
    }
    return pieces;
}

}  // namespace

sk::Reference<KPVPolygon> tessNK(nk_ob* object, const KPVTessParams& params) {
    const bool inOnePiece = params.getTessellateShells();
    const skOS::StopWatch watch;
    rptDebug(kDebugChannel, "skVek::tessNK: tolerance %f  tessShells: %s\n", params.getTolerance(),
             inOnePiece ? "true" : "false");

    std::vector<Piece> pieces;
    // A face brings its whole ring, joined into one piece. A shell yields one piece per face
    // unless the parameters ask for it in one piece, in which case the kernel tessellates it in a
    // single run.
    if (nk_id_object(object) == NK_ID_FACE)
        pieces = tessNKFaces(static_cast<nk_face*>(object), params, true);
    else if (nk_id_object(object) == NK_ID_SHELL && !inOnePiece)
        pieces = tessNKFaces(static_cast<nk_shell*>(object)->first, params, false);
    else if (Piece piece = tessNKObject(object, params))
        pieces.push_back(std::move(piece));

    rptDebug(kDebugChannel, "  got %d meshes: %f s\n", static_cast<int>(pieces.size()), watch.elapsed());
    return polygonOf(std::move(pieces));
}

}  // namespace skVek
