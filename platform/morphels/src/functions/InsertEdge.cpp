#include <morphels/insert.h>

#include <algorithm>
#include <unordered_set>

#include "Handles.h"
#include "Lists.h"
#include "store/Cuts.h"
#include "store/Symmetry.h"

using namespace morphels;

struct morphels_FnInsertEdge {
    const Mesh* mesh = nullptr;
    /// Of the mesh on which the cuts were planned.
    std::uint64_t revision = 0;
    bool isRing = false;
    bool bothSides = false;
    /// Each end is measured from the path. A ring has only positive cuts.
    std::vector<Chord> positive;
    std::vector<Chord> negative;
    Indices newEdges;
};

namespace {

/// The link that continues the loop of `link` beyond its end; none where the loop stops.
Index nextInLoop(const Mesh& mesh, Index link) {
    const Index vert = mesh.to(link);
    if (mesh.isBorderEdge(mesh.edge(link))) {
        if (mesh.valence(vert) == 2) return kNone;
        return mesh.isBorderLink(link) ? mesh.next(link) : mesh.opp(mesh.prev(mesh.opp(link)));
    }
    return mesh.valence(vert) == 4 && !mesh.isBorderVert(vert) ? mesh.next(mesh.opp(mesh.next(link))) : kNone;
}

/// The links of the loop through `seed`, in order and running its way.
Indices loopThrough(const Mesh& mesh, Index seed) {
    Indices ahead{seed};
    for (Index link = seed; (link = nextInLoop(mesh, link)) != kNone; ahead.push_back(link))
        if (link == seed) return ahead;
    Indices loop;
    for (Index link = mesh.opp(seed); (link = nextInLoop(mesh, link)) != kNone;) loop.push_back(mesh.opp(link));
    std::reverse(loop.begin(), loop.end());
    loop.insert(loop.end(), ahead.begin(), ahead.end());
    return loop;
}

/// The edges as links that run one way along each loop, also across the gaps in the selection.
Indices directAlongLoops(const Mesh& mesh, IndexSpan edges) {
    std::unordered_set<Index> left(edges.begin(), edges.end());
    Indices links;
    for (const Index edge : edges) {
        if (!left.count(edge)) continue;
        for (const Index link : loopThrough(mesh, mesh.originLink(edge)))
            if (left.erase(mesh.edge(link))) links.push_back(link);
    }
    return links;
}

CutPoint startOf(const Mesh& mesh, Index link) { return {mesh.from(link), mesh.edge(link), 0.5}; }

/// The cuts through the quads between consecutive edges; none unless the edges are a ring.
std::vector<Chord> cutsAcrossRing(const Mesh& mesh, IndexSpan edges) {
    std::vector<Chord> chords;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t before = chords.size();
        for (const Index link : {mesh.edges[edges[i]].link, mesh.opp(mesh.edges[edges[i]].link)}) {
            const Index across = mesh.next(mesh.next(link));
            const bool inQuad = !mesh.isBorderLink(link) && mesh.next(mesh.next(across)) == link;
            if (inQuad && mesh.edge(across) == edges[(i + 1) % edges.size()])
                chords.push_back({mesh.face(link), {startOf(mesh, link), startOf(mesh, across)}});
        }
        if (chords.size() == before && i + 1 < edges.size()) return {};
    }
    return chords;
}

/// The cuts on the left of the links.
std::vector<Chord> cutsBeside(const Mesh& mesh, IndexSpan path) {
    const std::unordered_set<Index> onPath(path.begin(), path.end());
    std::vector<Chord> chords;
    for (const Index link : path) {
        if (mesh.isBorderLink(link)) continue;
        chords.push_back({mesh.face(link), {startOf(mesh, mesh.turn(link)), startOf(mesh, mesh.next(link))}});
        const Index onward = nextInLoop(mesh, link);
        if (!onPath.count(onward)) continue;
        // Where a border turns round a corner of its hole, some faces touch the path at that vertex alone.
        for (Index spoke = mesh.turn(onward); spoke != mesh.next(link); spoke = mesh.turn(spoke))
            chords.push_back({mesh.face(spoke), {startOf(mesh, spoke), startOf(mesh, mesh.turn(spoke))}});
    }
    return chords;
}

void addCrossedEdges(morphels_Container output, std::span<const Chord> chords) {
    std::unordered_set<Index> seen;
    for (const Chord& chord : chords) {
        for (const CutPoint& end : chord.ends)
            if (seen.insert(end.edge).second) addToList(output, end.edge);
    }
}

/// Returns false when a cut would reach the far end of an edge, and is held back.
bool placeCuts(const Mesh& mesh, std::span<Chord> chords, bool relative, double offset) {
    constexpr double kFarthest = 1 - 1e-5;
    bool inRange = true;
    for (Chord& chord : chords) {
        for (CutPoint& end : chord.ends) {
            const double size = relative ? 1 : length(mesh.linkVector(mesh.edges[end.edge].link));
            inRange = inRange && offset < size;
            end.t = offset < kFarthest * size ? std::max(offset / size, 1e-8) : kFarthest;
        }
    }
    return inRange;
}

}  // namespace

void morphels_CFnSelect_selectLoop(const morphels_Surface* surface, morphels_Container elements,
                                   morphels_Container loops) {
    const Mesh& mesh = surface->mesh;
    std::unordered_set<Index> seen;
    Indices edges;
    for (const auto& [index, type] : readList<Element>(elements)) {
        if (type != Kind::Edge || !mesh.exists(type, index) || seen.count(index)) continue;
        for (const Index link : loopThrough(mesh, mesh.originLink(index)))
            if (seen.insert(mesh.edge(link)).second) edges.push_back(mesh.edge(link));
    }
    addRefs(loops, surface->chain, Kind::Edge, edges);
}

morphels_FnInsertEdge* morphels_createFnInsertEdge(const morphels_Surface* surface) {
    auto* insertion = new morphels_FnInsertEdge;
    insertion->mesh = &surface->mesh;
    return insertion;
}

void morphels_destroyFnInsertEdge(morphels_FnInsertEdge* insertion) { delete insertion; }

morphels_Code morphels_FnInsertEdge_setSelection(morphels_FnInsertEdge* insertion, morphels_Container edges) {
    const Mesh& mesh = *insertion->mesh;
    Indices selected;
    for (const auto& [index, type] : readList<Element>(edges)) {
        if (type != Kind::Edge) return morphels_kInvalidArgument;
        selected.push_back(index);
    }
    if (!allExist(mesh, Kind::Edge, selected)) return morphels_kMissingElement;
    if (!mesh.isManifold()) return morphels_kFailure;

    insertion->revision = mesh.revision;
    insertion->positive = cutsAcrossRing(mesh, selected);
    insertion->negative.clear();
    insertion->isRing = !insertion->positive.empty();
    if (insertion->isRing) return morphels_kSuccess;
    Indices path = directAlongLoops(mesh, selected);
    insertion->positive = cutsBeside(mesh, path);
    for (Index& link : path) link = mesh.opp(link);
    insertion->negative = cutsBeside(mesh, path);
    return morphels_kSuccess;
}

void morphels_FnInsertEdge_posEdges(const morphels_FnInsertEdge* insertion, morphels_Container edges) {
    addCrossedEdges(edges, insertion->positive);
}

void morphels_FnInsertEdge_negEdges(const morphels_FnInsertEdge* insertion, morphels_Container edges) {
    addCrossedEdges(edges, insertion->negative);
}

void morphels_FnInsertEdge_setBothSides(morphels_FnInsertEdge* insertion, bool bothSides) {
    insertion->bothSides = bothSides;
}

morphels_Code morphels_FnInsertEdge_performInsertion(morphels_FnInsertEdge* insertion, morphels_Op* op, bool rangeCheck,
                                                     bool relative, double offset) {
    const Mesh& mesh = op->mesh();
    insertion->newEdges.clear();
    if (mesh.revision != insertion->revision || !std::isfinite(offset)) return morphels_kInvalidArgument;

    std::vector<Chord> chords;
    if (insertion->isRing || insertion->bothSides || offset >= 0) chords = insertion->positive;
    if (insertion->bothSides || offset < 0)
        chords.insert(chords.end(), insertion->negative.begin(), insertion->negative.end());
    // Placed only now, so that a cut and an image that cross one edge agree on the point to the last digit.
    chords = withImages(mesh, chords);
    if (!insertion->isRing && !placeCuts(mesh, chords, relative, std::abs(offset)) && rangeCheck)
        return morphels_kInvalidArgument;
    // Beside a concave corner, or across a notch, a cut would leave its face and cross the path or the outline. A ring
    // is cut through its middle only to be moved on, and is judged where it goes.
    const auto inFace = [&](const Chord& chord) { return liesInFace(mesh, chord); };
    if (!insertion->isRing && !std::ranges::all_of(chords, inFace)) return morphels_kFailure;

    insertion->newEdges = insertChords(*op, chords).value_or(Cuts()).edges;
    return insertion->newEdges.empty() ? morphels_kFailure : morphels_kSuccess;
}

void morphels_FnInsertEdge_getNewEdges(const morphels_FnInsertEdge* insertion, morphels_Container edges) {
    for (const Index edge : insertion->newEdges) addToList(edges, edge);
}
