/*
 * Offers face meshing through a C-style interface: a setup object gathers the options, nk_tss_face
 * and nk_tss_shell turn a surface, a face or a shell into an opaque mesh, and the list functions
 * copy that mesh into plain arrays. Both entry points end in mesh(), which returns 0 on success
 * and -1 on failure. A mesh keeps pointers to the objects it was made from, because the parameter
 * lists name them. Setup, mesh and lists are each released by a function of their own.
 */
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/tessellate.h>
#include <nk/tss.h>

#include <new>

struct NK_TSS_SETUP {
    nk::MeshOptions options;
    int outputType = 0;
};

// parts[k] must be the mesh of owners[k], since listsOf pairs them by position. The owners are
// borrowed and must live as long as their addresses are used.
struct NK_Tss_Mesh {
    std::vector<nk::FaceMesh> parts;
    std::vector<const nk_ob*> owners;
};

namespace {

int mesh(const std::vector<const nk_ob*>& owners, const NK_TSS_SETUP* setup, NK_Tss_Mesh** result) {
    // The result is cleared before the other tests, so a caller that passed a place for it finds
    // null there after a return of -1.
    if (!result) return -1;
    *result = nullptr;
    if (owners.empty() || (setup && setup->outputType != 0)) return -1;
    const nk::MeshOptions options = setup ? setup->options : nk::MeshOptions{};
    std::vector<nk::FaceMesh> parts;
    // The first owner decides for all. A surface is flattened and meshed alone; anything else is
    // cast to a face unchecked, so callers must pass one surface or nothing but faces.
    if (nk_id_object(owners.front()) == NK_ID_SURFACE) {
        parts.push_back(nk::tessellate(nk::flatten(static_cast<const nk_surface*>(owners.front())), options));
    } else {
        std::vector<const nk_face*> faces;
        for (const nk_ob* owner : owners) faces.push_back(static_cast<const nk_face*>(owner));
        parts = nk::tessellate(faces, options);
    }
    // One part without triangles fails the whole request, so a shell is meshed completely or not
    // at all.
    for (const nk::FaceMesh& part : parts)
        if (part.triangles.empty()) return -1;
    *result = new NK_Tss_Mesh{std::move(parts), owners};
    return 0;
}

template <class List>
int countAll(const NK_Tss_Mesh* mesh, List nk::FaceMesh::*list) {
    if (!mesh) return 0;
    std::size_t count = 0;
    for (const nk::FaceMesh& part : mesh->parts) count += (part.*list).size();
    return static_cast<int>(count);
}

nk_tss_lists listsOf(const NK_Tss_Mesh* mesh, bool withOwners) {
    nk_tss_lists lists;
    if (!mesh) return lists;
    const int triangles = nk_tss_mesh_get_num_poly(mesh);
    lists.vertices = new nk_tss_vertex[nk_tss_mesh_get_num_vert(mesh)];
    lists.starts = new int[triangles];
    lists.corners = new int[3 * triangles];
    lists.u = new double[3 * triangles];
    lists.v = new double[3 * triangles];
    if (withOwners) lists.parameters = new nk_tss_vpar[3 * triangles];
    for (std::size_t k = 0; k < mesh->parts.size(); ++k) {
        const nk::FaceMesh& part = mesh->parts[k];
        for (const std::array<int, 3>& triangle : part.triangles) {
            lists.starts[lists.triangleCount++] = lists.cornerCount;
            for (const int index : triangle) {
                const nk::MeshVertex& vertex = part.vertices[index];
                const int corner = lists.cornerCount++;
                // Indices in a part are local to it. vertexCount still holds the total of the
                // earlier parts here, because a part's own vertices are appended after its
                // triangles. With 4 vertices in the first part, index 2 of the second becomes 6.
                lists.corners[corner] = lists.vertexCount + index;
                lists.u[corner] = vertex.uv.x;
                lists.v[corner] = vertex.uv.y;
                // A vertex that lies on an edge is listed under that edge, and any other under the
                // object its part was made from.
                if (withOwners)
                    lists.parameters[corner] = {vertex.edge ? vertex.edge : mesh->owners[k], vertex.uv.x, vertex.uv.y};
            }
        }
        for (const nk::MeshVertex& vertex : part.vertices)
            vertex.point.store(lists.vertices[lists.vertexCount++].point);
    }
    return lists;
}

}  // namespace

NK_TSS_SETUP* nk_tss_fetch_setup() { return new (std::nothrow) NK_TSS_SETUP; }

void nk_tss_return_setup(NK_TSS_SETUP* setup) { delete setup; }

void nk_tss_setup_output_type(NK_TSS_SETUP* setup, int type) {
    if (setup) setup->outputType = type;
}

void nk_tss_setup_subd_crit_ftol(NK_TSS_SETUP* setup, double tolerance) {
    if (setup) setup->options.chordTolerance = tolerance;
}

void nk_tss_setup_subd_crit_max_edge_length(NK_TSS_SETUP* setup, double length) {
    if (setup) setup->options.maxEdgeLength = length;
}

void nk_tss_setup_subd_crit_max_subd_level(NK_TSS_SETUP* setup, int level) {
    // Each level doubles the divisions, so level 3 allows 8. The clamp turns a negative level into
    // 1 division and keeps the shift within an int.
    if (setup) setup->options.maxSpanDivisions = 1 << std::clamp(level, 0, 24);
}

// There is one minimum for both directions, the larger count among those whose mode is not zero.
// Counts 4 and 9 with modes 1 and 0 give 4. The two unnamed lengths are ignored.
void nk_tss_setup_ini_mesh_isoparam(NK_TSS_SETUP* setup, int modeU, int countU, double, int modeV, int countV, double) {
    if (setup) setup->options.minDivisions = std::max(modeU ? countU : 0, modeV ? countV : 0);
}

// The vector holds the object once or not at all. An object of another kind leaves it empty, which
// mesh() refuses with -1.
int nk_tss_face(const nk_ob* object, const NK_TSS_SETUP* setup, NK_Tss_Mesh** result) {
    const int kind = nk_id_object(object);
    return mesh(std::vector<const nk_ob*>(kind == NK_ID_FACE || kind == NK_ID_SURFACE ? 1 : 0, object), setup, result);
}

int nk_tss_shell(const nk_ob* shell, const NK_TSS_SETUP* setup, NK_Tss_Mesh** result) {
    std::vector<const nk_ob*> faces;
    if (nk_id_object(shell) == NK_ID_SHELL)
        for (const nk_face* face : nk::ring(static_cast<const nk_shell*>(shell)->first)) faces.push_back(face);
    return mesh(faces, setup, result);
}

void nk_tss_return_mesh(NK_Tss_Mesh* mesh) { delete mesh; }

int nk_tss_mesh_get_num_vert(const NK_Tss_Mesh* mesh) { return countAll(mesh, &nk::FaceMesh::vertices); }

int nk_tss_mesh_get_num_poly(const NK_Tss_Mesh* mesh) { return countAll(mesh, &nk::FaceMesh::triangles); }

nk_tss_lists nk_tss_vlist(const NK_Tss_Mesh* mesh) { return listsOf(mesh, false); }

nk_tss_lists nk_tss_vlist_vpar(const NK_Tss_Mesh* mesh) { return listsOf(mesh, true); }

// Serves both kinds of list, as deleting a null array does nothing. The struct is reset at the
// end, so it keeps no pointer to freed memory.
void nk_tss_vlist_dealloc(nk_tss_lists* lists) {
    if (!lists) return;
    delete[] lists->vertices;
    delete[] lists->starts;
    delete[] lists->corners;
    delete[] lists->u;
    delete[] lists->v;
    delete[] lists->parameters;
    *lists = {};
}

void nk_tss_vlist_vpar_dealloc(nk_tss_lists* lists) { nk_tss_vlist_dealloc(lists); }
