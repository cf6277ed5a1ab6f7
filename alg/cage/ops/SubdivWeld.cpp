/*
 * Welds vertices or edges of a cage. Both overloads share one routine that refuses stale elements,
 * runs the fitting weld step inside an edit, commits it, and then removes the vertices of valence
 * 2. How the step welds depends on the number of elements: exactly two are welded as a pair, other
 * counts by closeness within the tolerance.
 */
#include <quillory/SubdivDeleteValence2Verts.h>
#include <quillory/SubdivWeld.h>

#include <algorithm>

#include "CageEdit.h"
#include "morphel/FnWeld.h"

namespace skVek {

using morphel::ChainIndexRef;
using morphel::FnWeld;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;

struct SubdivWeldImpl : sk::ImplBase {};

namespace {

enum Mode { kAtMidpoint, kAtSecond, kIfClose };

// Any mode but kAtMidpoint welds at the second element. Vertex pairs are filtered by mode before
// they get here, edge pairs are not.
std::uint8_t variantOf(int mode) { return mode == kAtMidpoint ? morphels_kWeldAtMidpoint : morphels_kWeldAtSecond; }

double gap(TopoMeshVertex a, TopoMeshVertex b) { return skLinear::distance(a.point(), b.point()); }

bool weldCoincident(const CageEdit& edit, const std::vector<TopoMeshVertex>& vertices, double tolerance) {
    return FnWeld::hWeldCoincidentVerts(edit.refs(vertices), tolerance, edit.scope(), 0).isSuccess();
}

bool weldVertices(const CageEdit& edit, const std::vector<TopoMeshVertex>& vertices, int mode, double tolerance) {
    if (vertices.size() != 2) {
        // A list as long as the surface's vertex count is taken to mean the whole cage, which goes
        // to the kernel as a surface instead of vertex by vertex.
        if (vertices.size() != morphel::SurfaceLock(edit.surface()).vertCount())
            return weldCoincident(edit, vertices, tolerance);
        return FnWeld::hWeldCoincidentVertsOfSurfaces({edit.surface()}, tolerance, edit.scope(), 0).isSuccess();
    }
    // The comparison is strict: a gap equal to the tolerance is not welded, and a tolerance of 0
    // welds nothing.
    if (mode == kIfClose) return tolerance > gap(vertices[0], vertices[1]) && weldCoincident(edit, vertices, tolerance);
    return (mode == kAtMidpoint || mode == kAtSecond) &&
           FnWeld::hWeldVertsSym(edit.ref(vertices[0]), edit.ref(vertices[1]), edit.scope(), 0, variantOf(mode))
               .isSuccess();
}

/// Between the two welds the cage may be a bow-tie, which only a commit would refuse.
bool weldTwoEdges(const CageEdit& edit, TopoMeshEdge a, TopoMeshEdge b, int mode) {
    // Picks the pairing with the shorter total distance. For a from (0, 0) to (1, 0) and b from
    // (0, 1) to (1, 1), crossing costs about 2.83 and start to start costs 2, so the starts are
    // paired. A tie pairs them crosswise.
    const bool straight = gap(a.endVertex(), b.vertex()) + gap(a.vertex(), b.endVertex()) >
                          gap(a.vertex(), b.vertex()) + gap(a.endVertex(), b.endVertex());
    const std::vector first{edit.ref(a.vertex()), edit.ref(straight ? b.vertex() : b.endVertex())};
    // Not const, because the first weld tracks these references through its scope and may change
    // them.
    std::vector second{edit.ref(a.endVertex()), edit.ref(straight ? b.endVertex() : b.vertex())};
    const auto weld = [&](const std::vector<ChainIndexRef>& pair, morphel::RefTracker scope) {
        return FnWeld::hWeldVertsSym(pair[0], pair[1], std::move(scope), 0, variantOf(mode)).isSuccess();
    };
    // Edges that already share this vertex have nothing to weld here, and only the second pair is
    // left.
    const bool weldsFirst = first[0] != first[1];
    if (weldsFirst && !weld(first, edit.scope({second}))) return false;
    // The first weld may have merged or removed the second pair. The outcome then rests on whether
    // the first weld was made.
    return second.size() == 2 && second[0] != second[1] ? weld(second, edit.scope()) : weldsFirst;
}

bool weldEdges(const CageEdit& edit, const std::vector<TopoMeshEdge>& edges, int mode, double tolerance) {
    if (edges.size() == 2) return weldTwoEdges(edit, edges[0], edges[1], mode);
    std::vector<TopoMeshVertex> ends;
    for (const TopoMeshEdge edge : edges) ends.insert(ends.end(), {edge.vertex(), edge.endVertex()});
    return weldCoincident(edit, ends, tolerance);
}

template <class Element, class Step>
bool weldAndTidy(DataCage& cage, const std::vector<Element>& elements, int mode, double tolerance, Step step) {
    {
        // The inner block ends this edit before the clean-up below starts to work on the same
        // cage.
        CageEdit edit(cage, SubdivTopoManip::Abandon);
        const auto isStale = [](Element element) { return DataCage::getId(element) < 0; };
        if (elements.empty() || std::any_of(elements.begin(), elements.end(), isStale)) return false;
        if (!step(edit, elements, mode, tolerance) || !edit.commit()) return false;
    }
    // Runs only after a committed weld, and its outcome does not change the result.
    SubdivDeleteValence2Verts().deleteValence2Verts(cage);
    return true;
}

}  // namespace

SubdivWeld::SubdivWeld() : mImpl(std::make_unique<SubdivWeldImpl>()) {}
SubdivWeld::SubdivWeld(const SubdivWeld&) = default;
SubdivWeld::SubdivWeld(SubdivWeld&&) noexcept = default;
SubdivWeld::~SubdivWeld() = default;

bool SubdivWeld::weld(DataCage& cage, const std::vector<TopoMeshEdge>& edges, int mode, double tolerance) {
    return weldAndTidy(cage, edges, mode, tolerance, weldEdges);
}

bool SubdivWeld::weld(DataCage& cage, const std::vector<TopoMeshVertex>& vertices, int mode, double tolerance) {
    return weldAndTidy(cage, vertices, mode, tolerance, weldVertices);
}

}  // namespace skVek
