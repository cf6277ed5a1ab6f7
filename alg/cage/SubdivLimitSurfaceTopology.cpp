#include <nk/nk.h>
#include <quillory/SubdivLimitSurfaceTopology.h>

#include <algorithm>
#include <set>

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;

namespace {

int positionInFace(TopoMeshEdge edge) {
    int position = 0;
    for (TopoMeshEdge side = edge.face().edge(); side != edge; side = side.next()) ++position;
    return position;
}

TopoMeshEdge sideOf(TopoMeshFace face, std::size_t position) {
    TopoMeshEdge edge = face.edge();
    for (; position > 0; --position) edge = edge.next();
    return edge;
}

/// Neither null nor deleted.
bool isAlive(TopoMeshEdge edge) { return edge && edge.face(); }

/// The curve along one side of a patch, in the patch's own sense.
nk_spline* sideCurve(const nk_surface& patch, int side) {
    const nk_snode& node = side == NK_SIDE_VMIN || side == NK_SIDE_UMIN ? *patch.first : *patch.last;
    const bool constantV = side == NK_SIDE_VMIN || side == NK_SIDE_VMAX;
    return nk_bs_srf_u_v(constantV, constantV ? *node.v : *node.u, &patch);
}

/// Corners are counted as sides are, from the first control point.
skLinear::Point cornerPoint(const nk_surface& patch, int corner) {
    nk_snode* node = patch.first;
    if (corner == 1 || corner == 2) node = nk::advance(node, &nk_snode::nextU, patch.spansU + patch.degreeU - 1);
    if (corner == 2 || corner == 3) node = nk::advance(node, &nk_snode::nextV, patch.spansV + patch.degreeV - 1);
    return node && node->cv ? skLinear::Point(node->cv) : skLinear::Point();
}

}  // namespace

SubdivLimitSurfaceTopology::SubdivLimitSurfaceTopology(skVom::SubdivControlCage& cage) {
    const sk::Reference<skGeom::TopoMesh> mesh = cage.getMesh();
    for (TopoMeshFace face : mesh->faces()) {
        for (nk_surface* patch : getNurbs(face)) {
            if (patch) mFaces[patch] = face;
        }
    }
}

SubdivLimitSurfaceTopology::~SubdivLimitSurfaceTopology() = default;

bool SubdivLimitSurfaceTopology::fullCheck(skVom::SubdivControlCage& cage) {
    const sk::Reference<skGeom::TopoMesh> mesh = cage.getMesh();
    std::set<TopoMeshFace> faces;
    for (TopoMeshFace face : mesh->faces()) {
        faces.insert(face);
        for (nk_surface* patch : getNurbs(face)) {
            if (patch && getControlFace(patch) != face) return false;
        }
    }
    return std::all_of(mFaces.begin(), mFaces.end(), [&](const auto& entry) { return faces.contains(entry.second); });
}

TopoMeshFace SubdivLimitSurfaceTopology::getControlFace(nk_surface* patch) const {
    const auto entry = mFaces.find(patch);
    return entry == mFaces.end() ? TopoMeshFace() : entry->second;
}

TopoMeshEdge SubdivLimitSurfaceTopology::getControlEdge(nk_surface* patch, nk_snode* node, CurveType type) const {
    const TopoMeshFace face = getControlFace(patch);
    if (!face || !face.edge() || !node || !nk::hasNodes(patch) || type > kConstantU) return {};

    // The nodes of one knot line share the knot's storage, and no two patches do.
    const auto knot = type == kConstantU ? &nk_snode::u : &nk_snode::v;
    const bool onFirstLine = node->*knot == patch->first->*knot;
    const bool onLastLine = node->*knot == patch->last->*knot;
    if (onFirstLine == onLastLine) return {};
    if (face.isQuad()) {
        if (type == kConstantU) return sideOf(face, onFirstLine ? NK_SIDE_UMIN : NK_SIDE_UMAX);
        return sideOf(face, onFirstLine ? NK_SIDE_VMIN : NK_SIDE_VMAX);
    }
    if (!onFirstLine) return {};

    const std::vector<nk_surface*> patches = getNurbs(face);
    for (std::size_t corner = 0; corner < patches.size(); ++corner) {
        if (!nk::hasNodes(patches[corner]) || patches[corner]->first->*knot != node->*knot) continue;
        return type == kConstantU ? sideOf(face, corner).prev() : sideOf(face, corner);
    }
    return {};
}

std::vector<nk_spline*> SubdivLimitSurfaceTopology::getCurve(TopoMeshEdge edge) const {
    if (!isAlive(edge)) return {};
    const TopoMeshFace face = edge.face();
    if (face.isQuad()) {
        const nk_surface* patch = getNurbs(face, 0);
        if (!nk::hasNodes(patch)) return {};
        return {sideCurve(*patch, positionInFace(edge))};
    }
    const nk_surface* atStart = getNurbs(face, positionInFace(edge));
    const nk_surface* atEnd = getNurbs(face, positionInFace(edge.next()));
    if (!nk::hasNodes(atStart) || !nk::hasNodes(atEnd)) return {};
    return {sideCurve(*atStart, NK_SIDE_VMIN), sideCurve(*atEnd, NK_SIDE_UMIN)};
}

skLinear::Point SubdivLimitSurfaceTopology::getLimitSurfacePosition(skGeom::TopoMeshVertex vertex) const {
    if (!vertex || !vertex.edge()) return {};
    const TopoMeshFace face = vertex.edge().face();
    const int corner = positionInFace(vertex.edge());
    const nk_surface* patch = getNurbs(face, face.isQuad() ? 0 : corner);
    return nk::hasNodes(patch) ? cornerPoint(*patch, face.isQuad() ? corner : 0) : skLinear::Point();
}

std::vector<nk_surface*> SubdivLimitSurfaceTopology::getNurbs(TopoMeshFace face) const {
    std::vector<nk_surface*> patches;
    if (!face) return patches;
    for (const auto& entry : skVom::subdivTopo::faceRecord(face).patches) patches.push_back(entry.surface);
    return patches;
}

nk_surface* SubdivLimitSurfaceTopology::getNurbs(TopoMeshFace face, int index) const {
    if (!face || index < 0) return nullptr;
    const auto& patches = skVom::subdivTopo::faceRecord(face).patches;
    return static_cast<std::size_t>(index) < patches.size() ? patches[index].surface : nullptr;
}

void SubdivLimitSurfaceTopology::removeNkSurfacePointer(nk_surface* patch) { mFaces.erase(patch); }

void SubdivLimitSurfaceTopology::replaceNkSurfacePointer(nk_surface* oldPatch, nk_surface* newPatch) {
    const auto entry = mFaces.extract(oldPatch);
    if (entry) mFaces.emplace(newPatch, entry.mapped());
}

}  // namespace skVek
