/*
 * Turns one face of a subdivision mesh into NURBS surfaces of its limit shape, kept in a caller's
 * list of nk_surface pointers. Both getNurbs and updatePatches go through updateNurbs, which
 * flattens the face with its neighbours, has limitPatches work out the patches, and writes records
 * only once every shape is valid. The creases last given to update apply to later calls and leave
 * surfaces already handed out as they are.
 */
#include <limnsub/Subdiv.h>
#include <nk/flatten.h>
#include <nk/objects.h>

#include <algorithm>
#include <functional>

#include "LimitPatch.h"

namespace skLimn {
namespace {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;

/// `face`, then the faces that share a vertex with it.
std::vector<TopoMeshFace> facesAround(TopoMeshFace face) {
    std::vector<TopoMeshFace> faces{face};
    std::unordered_set<TopoMeshFace, skGeom::TopoMeshHash> seen{face};
    for (TopoMeshEdge side : face.edges()) {
        for (TopoMeshEdge leaving : side.vertex().edges()) {
            // A neighbour across an edge is met from both ends of that edge; only the first
            // meeting adds it.
            if (seen.insert(leaving.face()).second) faces.push_back(leaving.face());
        }
    }
    return faces;
}

/// None when a point of the neighbourhood, or one worked out from them, is not finite.
std::vector<nk::Surface> surfacesOf(TopoMeshFace face, const CreaseSet& creases) {
    FlatMesh mesh = flatten(facesAround(face), {}, creases);
    // The cells at an irregular vertex are tiny, so they are worked out near the origin.
    const Vector origin = mesh.points.front();
    // This needs `origin` to be a copy: a reference would turn to zero at the first subtraction.
    for (Vector& point : mesh.points) point -= origin;

    std::vector<nk::Surface> surfaces;
    for (LimitPatch& patch : limitPatches(mesh)) {
        std::vector<nk::Vec3> points;
        for (const Vector& point : patch.points) {
            points.push_back(nk::Vec3::load((point + origin).data()));
            // updateNurbs expects at least one surface, so it takes the empty list as a failure.
            if (!nk::isFinite(points.back())) return {};
        }
        surfaces.emplace_back(nk::Basis{3, std::move(patch.uKnots)}, nk::Basis{3, std::move(patch.vKnots)}, points);
    }
    return surfaces;
}

}  // namespace

Subdiv::Subdiv(const skGeom::TopoMesh& mesh, const std::vector<TopoMeshEdge>& creases) : mMesh(mesh) {
    update(creases);
}

// Replaces the creases rather than adding to them. The result tells whether the mesh has faces,
// not whether a crease changed.
bool Subdiv::update(const std::vector<TopoMeshEdge>& creases) {
    mCreases = {creases.begin(), creases.end()};
    return mMesh.numFaces() > 0;
}

std::list<nk_surface*> Subdiv::getNurbs(TopoMeshFace face) const {
    std::list<nk_surface*> surfaces;
    updateNurbs(face, surfaces);
    return surfaces;
}

int Subdiv::getNurbsCount(TopoMeshFace face) const {
    const int sides = face ? face.numVertices() : 0;
    if (sides < 3) return 0;
    // A quadrilateral gives one surface, any other face one for each side: 3 for a triangle, 5 for
    // a pentagon.
    return sides == 4 ? 1 : sides;
}

bool Subdiv::updateNurbs(TopoMeshFace face, std::list<nk_surface*>& surfaces) const {
    const std::size_t count = getNurbsCount(face);
    if (count == 0 || (!surfaces.empty() && surfaces.size() != count)) return false;
    const std::vector<nk::Surface> shapes = surfacesOf(face, mCreases);
    if (shapes.size() != count || !std::all_of(shapes.begin(), shapes.end(), std::mem_fn(&nk::Surface::valid)))
        return false;
    // Nothing was written before this point, so a refusal leaves the list untouched. An empty list
    // grows by null slots, which the loop fills with new records, while existing records keep
    // their address.
    surfaces.resize(count);
    auto shape = shapes.begin();
    for (nk_surface*& surface : surfaces) {
        if (surface) {
            nk::assign(surface, *shape++);
        } else {
            surface = nk::toRecord(*shape++);
        }
    }
    return true;
}

void Subdiv::updatePatches(TopoMeshFace& face, std::list<nk_surface*>& surfaces) const {
    const std::size_t count = getPatchCount(face);
    // updateNurbs refuses a list that is neither empty nor of its own count, so the list is cut or
    // padded with nulls first.
    for (; surfaces.size() > count; surfaces.pop_back()) nk_delete(&surfaces.back());
    surfaces.resize(count);
    updateNurbs(face, surfaces);
}

}  // namespace skLimn
