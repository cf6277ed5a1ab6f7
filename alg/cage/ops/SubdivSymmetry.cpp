/*
 * Finds symmetries in a cage from matching elements and describes those it has as layers. A layer
 * holds parallel lists of faces, links and vertices, in which the entries at one index belong to
 * the same image. Discovery runs inside an edit and keeps the index of the reflection it found.
 * The free functions go the other way: they read the current surface and rebuild a layer from a
 * reflection's index.
 */
#include <quillory/SubdivSymmetry.h>

#include <algorithm>

#include "CageEdit.h"
#include "morphel/FnSymmetry.h"

namespace skVek {

using morphel::CFnSymmetry;
using morphel::ChainIndexRef;
using morphel::FnSymmetry;
using morphel::Outcome;
using morphel::SurfaceLock;
using morphel::TopoType;
using Layer = SubdivSymmetry::Layer;

struct SubdivSymmetryImpl : sk::ImplBase {
    // Stays at -1 unless the latest call of symmetry has succeeded.
    int reflectionIndex = -1;
};

namespace {

Outcome discover(CageEdit& edit, const Layer& layer, int& reflection) {
    const std::size_t count = layer.faces.size();
    // At least two images are needed to compare, and the lists must be equally long because the
    // loop below reads all three with one index.
    if (count < 2 || layer.links.size() != count || layer.verts.size() != count)
        return Outcome(Outcome::kInvalidArgument);
    // Face, edge and vertex take turns here, so triplet 1 is made of the entries 3, 4 and 5.
    std::vector<ChainIndexRef> refs;
    for (std::size_t i = 0; i < count; ++i) {
        refs.push_back(edit.ref(layer.faces[i], TopoType::Face));
        refs.push_back(edit.ref(layer.links[i], TopoType::Edge));
        refs.push_back(edit.ref(layer.verts[i], TopoType::Vert));
    }
    const auto triplet = [&](std::size_t i) {
        return FnSymmetry::Triplet{refs[3 * i].element.as<TopoType::Face>(),
                                   refs[3 * i + 1].element.as<TopoType::Edge>(),
                                   refs[3 * i + 2].element.as<TopoType::Vert>()};
    };
    switch (layer.type) {
        case CFnSymmetry::kAxial:
            // An axial symmetry is fixed by the first two triplets and ignores further ones; the
            // radial case hands over the whole list.
            return FnSymmetry::discoverAxial(edit.surface(), triplet(0), triplet(1), edit.scope(), reflection);
        case CFnSymmetry::kRadial:
            return FnSymmetry::discoverRadial(edit.surface(), refs, edit.scope(), reflection);
        default:
            return Outcome(Outcome::kInvalidArgument);
    }
}

// Lists the ids of an element's images under one reflection. An empty list means that the element
// takes no part in it, which is how the search for a seed face uses it.
std::vector<int> orbitOf(const SurfaceLock& lock, morphel::TopoIndex element, int reflection) {
    std::vector<int> ids;
    for (const ChainIndexRef& image : CFnSymmetry::getForwardComponents({lock.chain, element}, reflection))
        ids.push_back(static_cast<int>(image.element.index));
    return ids;
}

/// -1 when the edge is no side of the face.
int linkInFace(const SurfaceLock& lock, int edge, int face) {
    // An edge has a link for each face beside it. The one wanted is found by asking each link for
    // its face.
    morphel::TopoTopoMap links;
    links.assignEdgeLinks(lock, edge);
    for (const std::uint32_t link : links)
        if (static_cast<int>(morphels_Link_face(lock.surface, link)) == face) return static_cast<int>(link);
    return -1;
}

/// Fills the lists with the images of a face, of its first edge and of that edge's first vertex.
void fillLayer(Layer& layer, const SurfaceLock& lock, morphel::FaceIndex face, int reflection) {
    // The edge is taken from the face and the vertex from that edge, so the three touch each other
    // and their images can be matched by position.
    morphel::TopoTopoMap sides, ends;
    sides.assignFaceEdges(lock, face);
    ends.assignEdgeVerts(lock, sides[0]);
    layer.faces = orbitOf(lock, face, reflection);
    // Kept apart from the layer, which stores links: an edge id alone would not tell which face's
    // side is meant.
    std::vector<int> edges = orbitOf(lock, morphel::EdgeIndex(sides[0]), reflection);
    layer.verts = orbitOf(lock, morphel::VertIndex(ends[0]), reflection);

    // A mirror's images are ordered by their sides, which disagree where a half reaches across the plane.
    if (linkInFace(lock, edges[0], layer.faces[0]) < 0) std::swap(edges[0], edges[1]);
    // The vertex must be an end of the first edge. When the edge knows no other end for it, the
    // two vertex images are in the opposite order.
    if (morphels_Edge_getOther_VertI(lock.surface, edges[0], layer.verts[0]) == morphel::kNone)
        std::swap(layer.verts[0], layer.verts[1]);
    // Done after the swap, because each edge is looked up in the face at the same index and would
    // otherwise give -1.
    for (std::size_t i = 0; i < edges.size(); ++i) layer.links.push_back(linkInFace(lock, edges[i], layer.faces[i]));
}

}  // namespace

SubdivSymmetry::SubdivSymmetry() : mImpl(std::make_unique<SubdivSymmetryImpl>()) {}
SubdivSymmetry::SubdivSymmetry(const SubdivSymmetry&) = default;
SubdivSymmetry::SubdivSymmetry(SubdivSymmetry&&) noexcept = default;
SubdivSymmetry::~SubdivSymmetry() = default;

bool SubdivSymmetry::symmetry(DataCage& cage, Layer& layer) {
    // Cleared first, so that a failed search does not leave the index of an earlier one.
    mImpl->reflectionIndex = -1;
    CageEdit edit(cage, SubdivTopoManip::Revert);
    int found = -1;
    if (!edit.commitIf(discover(edit, layer, found))) return false;
    mImpl->reflectionIndex = found;
    return true;
}

// Needs only two matching faces and leaves it to the kernel to pair their edges and vertices.
bool SubdivSymmetry::symmetry(DataCage& cage, skGeom::TopoMeshFace a, skGeom::TopoMeshFace b) {
    mImpl->reflectionIndex = -1;
    CageEdit edit(cage, SubdivTopoManip::Finish);
    const morphel::FaceIndex faceA(DataCage::getId(a));
    const morphel::FaceIndex faceB(DataCage::getId(b));
    int found = -1;
    if (!edit.commitIf(FnSymmetry::discoverAxial(edit.surface(), faceA, faceB, edit.scope(), found))) return false;
    mImpl->reflectionIndex = found;
    return true;
}

int SubdivSymmetry::getReflectionIndex() { return mImpl->reflectionIndex; }

Layer getSubdivSymmetryLayer(DataCage& cage, int index) {
    Layer layer;
    // An empty cage gives a default layer before its surface is asked for.
    if (cage.getNumFaces() == 0) return layer;
    const SurfaceLock lock(currentSurface(cage));
    const std::uint32_t type = CFnSymmetry::getReflectionType(lock.chain, index);
    if (type == CFnSymmetry::kNoReflection) return layer;
    layer.type = static_cast<int>(type);
    // The first faces may belong to a separate part that does not share the symmetry.
    auto seed = lock.facesBegin();
    while (seed != lock.facesEnd() && orbitOf(lock, *seed, index).empty()) ++seed;
    // If no face has images, the layer keeps its type but has empty lists, which
    // isValidSymmetryLayer refuses.
    if (seed != lock.facesEnd()) fillLayer(layer, lock, *seed, index);
    return layer;
}

std::vector<Layer> getSubdivSymmetryLayers(DataCage& cage) {
    if (cage.getNumFaces() == 0) return {};
    // The lock is a temporary that ends with this statement, before the loop below takes a new one
    // for each layer.
    std::vector<Layer> layers(SurfaceLock(currentSurface(cage)).reflectionCount());
    for (std::size_t i = 0; i < layers.size(); ++i) layers[i] = getSubdivSymmetryLayer(cage, static_cast<int>(i));
    return layers;
}

bool isValidSymmetryLayer(DataCage& cage, Layer& layer) {
    const auto namesElements = [&](const std::vector<int>& ids, auto lookUp) {
        // Each list needs two or more ids, and each id must still lead to an element of this cage.
        return ids.size() >= 2 && std::all_of(ids.begin(), ids.end(), [&](int id) { return bool((cage.*lookUp)(id)); });
    };
    // As an unsigned number a negative type becomes very large, so this one comparison refuses
    // both -1 and types beyond kRadial.
    return static_cast<std::uint32_t>(layer.type) <= CFnSymmetry::kRadial &&
           namesElements(layer.faces, &DataCage::getFace) && namesElements(layer.links, &DataCage::getEdge) &&
           namesElements(layer.verts, &DataCage::getVert);
}

}  // namespace skVek
