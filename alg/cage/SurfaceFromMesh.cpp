#include "SurfaceFromMesh.h"

#include <defn/SubdivControlCage.h>
#include <plinth/Range.h>
#include <strata/TopoMeshIterators.h>

#include <optional>
#include <unordered_map>

#include "SubdivContext.h"
#include "morphel/Edits.h"
#include "morphel/SimpleMesh.h"
#include "morphel/SurfaceSettings.h"

namespace skVek {
namespace {

using morphel::kNone;
using morphel::SimpleMesh;
using morphel::Surface;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using skVom::subdivTopo::Mesh;

morphel::HPoint homogeneous(const skLinear::Point& point) { return {point[0], point[1], point[2], 1}; }

template <class Handle>
std::uint32_t idOf(Handle element) {
    return skVom::SubdivControlCage::getId(element);
}

/// One past the largest id. Ids may come from a file, so there is none when one is negative or repeated, or lies
/// beyond more holes than a million deleted quads leave: memory follows the largest id.
template <class Range>
std::optional<std::uint32_t> idEnd(const Range& elements, int count) {
    constexpr std::uint32_t kMostHoles = 1 << 22;
    std::vector<bool> taken;
    for (auto element : elements) {
        const std::uint32_t id = idOf(element);
        if (id >= count + kMostHoles) return std::nullopt;
        if (id >= taken.size()) taken.resize(id + 1);
        if (taken[id]) return std::nullopt;
        taken[id] = true;
    }
    return static_cast<std::uint32_t>(taken.size());
}

/// The mesh's half-edges at their ids, then from `edgeEnd` on the links that run backwards round each border.
std::vector<SimpleMesh::LinkRecord> linkRecords(const Mesh& mesh, std::uint32_t edgeEnd) {
    std::unordered_map<TopoMeshEdge, std::uint32_t, skGeom::TopoMeshHash> outer;
    for (TopoMeshEdge edge : mesh.edges()) {
        if (edge.onBoundary()) outer.emplace(edge, edgeEnd + static_cast<std::uint32_t>(outer.size()));
    }
    std::vector<SimpleMesh::LinkRecord> links(edgeEnd + outer.size(), {kNone, kNone, kNone, kNone});
    for (TopoMeshEdge edge : mesh.edges()) {
        const std::uint32_t opposite = edge.twin() ? idOf(edge.twin()) : outer.at(edge);
        links[idOf(edge)] = {idOf(edge.vertex()), opposite, idOf(edge.prev()), idOf(edge.next())};
        if (edge.twin()) continue;
        links[opposite] = {idOf(edge.endVertex()), idOf(edge),
                           outer.at(skGeom::TopoMeshBoundaryIterator(edge).nextEdge()),
                           outer.at(skGeom::TopoMeshBoundaryIterator(edge).prevEdge())};
    }
    return links;
}

Surface buildFromIds(const Mesh& mesh, const morphel::ChainGroup& group, morphel::VersionTag version) {
    Surface surface;
    if (mesh.numFaces() == 0) {
        group.createVersionedSurface(surface, version);
        return surface;
    }
    const auto vertexEnd = idEnd(mesh.vertices(), mesh.numVertices());
    const auto edgeEnd = idEnd(mesh.edges(), mesh.numEdges());
    const auto faceEnd = idEnd(mesh.faces(), mesh.numFaces());
    if (!vertexEnd || !edgeEnd || !faceEnd) return surface;

    std::vector<morphel::HPoint> points(*vertexEnd);
    for (TopoMeshVertex vertex : mesh.vertices()) {
        if (!skLinear::Range3d::unbounded().contains(vertex.point())) return surface;
        points[idOf(vertex)] = homogeneous(vertex.point());
    }
    std::vector<std::uint32_t> faceLinks(*faceEnd, kNone);
    for (TopoMeshFace face : mesh.faces()) faceLinks[idOf(face)] = idOf(face.edge());
    SimpleMesh::constructFromLinks(std::move(points), std::move(faceLinks), linkRecords(mesh, *edgeEnd), group, surface,
                                   version);
    return surface;
}

bool creaseAsIn(const Mesh& mesh, Surface& surface) {
    morphel::SurfaceLock lock(surface);
    std::vector<morphel::ChainIndexRef> creases;
    for (TopoMeshEdge edge : skVom::subdivTopo::getCreases(mesh))
        creases.emplace_back(surface, lock.edgeOfLink(idOf(edge)));
    lock.reset();
    return creases.empty() || morphel::FnCrease::creaseSym(creases, morphel::RefTracker({&surface})).isSuccess();
}

}  // namespace

Surface surfaceFromTopoMesh(const skGeom::TopoMesh& mesh, const SubdivContext& context) {
    std::vector<morphel::HPoint> points;
    points.reserve(mesh.numVertices());
    std::unordered_map<TopoMeshVertex, std::uint32_t, skGeom::TopoMeshHash> indices(mesh.numVertices());
    for (TopoMeshVertex vertex : mesh.vertices()) {
        indices.emplace(vertex, static_cast<std::uint32_t>(points.size()));
        points.push_back(homogeneous(vertex.point()));
    }

    std::vector<std::vector<std::uint32_t>> faces;
    faces.reserve(mesh.numFaces());
    for (TopoMeshFace face : mesh.faces()) {
        std::vector<std::uint32_t>& corners = faces.emplace_back();
        corners.reserve(face.numVertices());
        for (TopoMeshEdge edge : face.edges()) corners.push_back(indices.at(edge.vertex()));
    }

    Surface surface;
    SimpleMesh::constructFromFaces(std::move(points), faces, context.group, surface, morphel::VersionTag::current());
    return surface;
}

bool surfaceFromControlCageMesh(const Mesh& mesh, const SubdivContext* fallback, Surface& current) {
    const SubdivContext* context = fallback;
    morphel::VersionTag version = morphel::VersionTag::current();
    if (current.exists()) {
        if (current.session()) context = static_cast<const SubdivContext*>(current.session());
        version.version = morphel::BehaviorVersion::of(morphel::SurfaceLock(current));
    }
    current = context ? buildFromIds(mesh, context->group, version) : Surface();
    if (current.exists() && !creaseAsIn(mesh, current)) current = Surface();
    return current.exists();
}

}  // namespace skVek
