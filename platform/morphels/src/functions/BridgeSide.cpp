/*
 * Turns a selection of faces and border edges into one ordered run of links, and steers the walk
 * over it. The links are gathered first, then ordered as a single path or loop; edges and vertices
 * are listed in the same order, so a place in one list serves the others. Starting elsewhere or
 * reversing changes only `start` and `reversed`, not the lists.
 */
#include "functions/BridgeSide.h"

#include <unordered_map>
#include <unordered_set>

namespace morphels {
namespace {

/// The links in order, or nothing unless they form one path or loop that passes no vertex twice.
Indices asOneRun(const Mesh& mesh, IndexSpan links) {
    std::unordered_map<Index, Index> leaving;
    std::unordered_set<Index> reached;
    // A second link leaving or reaching the same vertex means a fork or a crossing.
    for (const Index link : links)
        if (!leaving.emplace(mesh.from(link), link).second || !reached.insert(mesh.to(link)).second) return {};
    if (links.empty()) return {};
    // A path begins where no link arrives; a loop has no such place and begins at the first link
    // given.
    const auto head =
        std::find_if(links.begin(), links.end(), [&](Index link) { return !reached.count(mesh.from(link)); });

    Indices run;
    for (auto at = leaving.find(mesh.from(head == links.end() ? links.front() : *head)); at != leaving.end();) {
        run.push_back(at->second);
        leaving.erase(at);
        at = leaving.find(mesh.to(run.back()));
    }
    // Links that the walk did not reach belong to another run.
    return leaving.empty() ? run : Indices{};
}

}  // namespace

std::optional<BridgeSide> BridgeSide::of(const Mesh& mesh, std::span<const Element> elements) {
    BridgeSide side;
    Indices links;
    for (const auto& [index, type] : elements) {
        if (!mesh.exists(type, index)) return {};
        if (type == Kind::Face) {
            side.faces.push_back(index);
        } else if (type == Kind::Edge && mesh.isBorderEdge(index)) {
            links.push_back(mesh.borderLink(index));
        } else {
            return {};
        }
    }
    sortUnique(side.faces);
    for (const Index face : side.faces) {
        for (const Index link : mesh.faceLinks(face)) {
            // Only edges towards faces that stay count; the selection's inner edges and its own
            // border add nothing.
            const Index beyond = mesh.face(mesh.opp(link));
            if (beyond != kNone && !std::binary_search(side.faces.begin(), side.faces.end(), beyond))
                links.push_back(link);
        }
    }
    sortUnique(links);

    side.links = asOneRun(mesh, links);
    if (side.links.empty()) return {};
    for (const Index link : side.links) {
        side.edges.push_back(mesh.edge(link));
        side.verts.push_back(mesh.from(link));
    }
    // This additional vertex is what makes isPeriodic false, so it has to be in place before the
    // next check.
    if (const Index end = mesh.to(side.links.back()); end != side.verts.front()) side.verts.push_back(end);
    if (side.isPeriodic() && side.links.size() < 3) return {};
    return side;
}

bool BridgeSide::startAt(Index vert) {
    const auto place = static_cast<std::size_t>(std::find(verts.begin(), verts.end(), vert) - verts.begin());
    // An open walk can begin only at an end, and the end chosen fixes its direction.
    if (place == verts.size() || (!isPeriodic() && place != 0 && place != links.size())) return false;
    start = place;
    if (!isPeriodic()) reversed = place != 0;
    return true;
}

void BridgeSide::reverse() {
    reversed = !reversed;
    if (!isPeriodic()) start = reversed ? links.size() : 0;
}

// With vertex numbers in the target ending at 100, vertex 7 becomes 107.
void BridgeSide::shiftBehind(const Mesh& target) {
    for (Index& face : faces) face += target.faces.end;
    for (Index& link : links) link += target.links.end;
    for (Index& edge : edges) edge += target.edges.end;
    for (Index& vert : verts) vert += target.verts.end;
}

}  // namespace morphels
