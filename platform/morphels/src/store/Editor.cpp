/*
 * Carries out modelling edits on a mesh of directed links, where each link knows its start vertex,
 * face, edge, opposite, and the links before and after it. The public edits are put together from
 * small private steps: chain joins two links in a loop, pair makes two links one edge, and detach
 * and moveLink keep the list of links that leave a vertex. These steps note the vertices they
 * touch; changed then relinks the borders there and renews the revision. The notes pile up until
 * settle, which drops vertices without links and updates the reflections. The log records what
 * outside references need to follow.
 */
#include "store/Editor.h"

#include <unordered_map>

#include "store/Copy.h"
#include "store/Matching.h"

namespace morphels {
namespace {

std::vector<Editor::Corner> cornersAt(IndexSpan verts) {
    std::vector<Editor::Corner> corners;
    for (const Index vert : verts) corners.push_back({vert});
    return corners;
}

// The modulo compares the last corner with the first, so 4, 7, 4 fails at its third corner. A
// vertex that comes twice, but not in a row, passes. An empty list skips the loop and fails on the
// count.
bool isPolygon(const Mesh& mesh, std::span<const Editor::Corner> corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Index vert = corners[i].vert;
        if (!mesh.exists(Kind::Vert, vert) || vert == corners[(i + 1) % corners.size()].vert) return false;
    }
    return corners.size() >= 3;
}

/// The links as one loop that passes no vertex twice, or nothing.
Indices asSimpleLoop(const Mesh& mesh, IndexSpan links) {
    // Links are keyed by their start, so two that leave one vertex share an entry and the map ends
    // up smaller than the list.
    std::unordered_map<Index, Index> leaving;
    for (const Index link : links) leaving[mesh.from(link)] = link;
    if (links.size() < 3 || leaving.size() != links.size()) return {};
    // The caller passes whole face loops less pairs of opposite links, so a vertex that is entered
    // is also left, and the lookup finds a link.
    Indices loop{links.front()};
    while (mesh.to(loop.back()) != mesh.from(loop.front())) loop.push_back(leaving.at(mesh.to(loop.back())));
    // The walk stops on returning to its start. For a ring of faces with 4 links outside and 4
    // around the hole it has 4 of 8, and the outline is refused.
    return loop.size() == links.size() ? loop : Indices{};
}

}  // namespace

// The vertex is touched although it has no links yet, so settle will look at it and drop it if no
// edge has come to it by then.
Index Editor::addVertex(const Vec3& point) {
    const Index vert = mesh_.verts.add({.alive = true});
    mesh_.points.set(vert, point);
    touch(vert);
    changed();
    return vert;
}

// No link changes here, so the vertex goes to the moved list instead of the touched one; settle
// then compares its place with that of its image.
void Editor::setPoint(Index vert, const Vec3& point) {
    if (mesh_.points[vert] == point) return;
    mesh_.points.set(vert, point);
    moved_.push_back(vert);
    changed();
}

void Editor::setEdgeCrease(Index edge, bool creased) {
    if (mesh_.edges[edge].creased == creased) return;
    mesh_.edges.edit(edge).creased = creased;
    changed();
}

void Editor::setVertCrease(Index vert, bool creased) {
    if (mesh_.verts[vert].creased == creased) return;
    mesh_.verts.edit(vert).creased = creased;
    // The marks and the count repeat the flag and must change with it. The early return above
    // keeps a repeated call from counting twice.
    mesh_.creasedVertMarks.edit(vert) = creased;
    mesh_.creasedVerts = creased ? mesh_.creasedVerts + 1 : mesh_.creasedVerts - 1;
    changed();
}

Index Editor::addFace(std::span<const Corner> corners) {
    if (!isPolygon(mesh_, corners)) return kNone;
    const Index face = mesh_.faces.add({});
    fillFace(face, corners);
    changed();
    return face;
}

Index Editor::addFace(IndexSpan verts) { return addFace(cornersAt(verts)); }

void Editor::removeFace(Index face) {
    // The links are listed first, since they are reached through the face. They must all be border
    // links before dropBareEdges can tell which edges have lost both faces.
    const Indices links = mesh_.faceLinks(face);
    for (const Index link : links) editLink(link).face = kNone;
    mesh_.faces.remove(face);
    dropBareEdges(links);
    changed();
}

bool Editor::replaceFace(Index face, IndexSpan verts) {
    std::vector<Corner> corners = cornersAt(verts);
    if (!isPolygon(mesh_, corners)) return false;
    // A side that runs between the same two vertices as before keeps its link. Turning 1, 2, 3, 4
    // into 1, 2, 5, 4 keeps the links from 1 to 2 and from 4 to 1, while 2 to 5 and 5 to 4 are
    // looked up or made.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Index own = mesh_.corner(face, verts[i]);
        if (own != kNone && mesh_.to(own) == verts[(i + 1) % verts.size()]) corners[i].link = own;
    }
    const Indices old = mesh_.faceLinks(face);
    for (const Index link : old) editLink(link).face = kNone;
    fillFace(face, corners);
    // This must follow fillFace: before it, a kept side with no face opposite would look bare and
    // lose its edge.
    dropBareEdges(old);
    changed();
    return true;
}

// With an edge from 1 to 2 and new vertex 9, link ends up running 1 to 9, onward 9 to 2, inward 2
// to 9 and back 9 to 1. At t = 0.25, ends at x = 0 and x = 8 put the vertex at x = 2.
Index Editor::splitEdge(Index edge, double t) {
    const Index link = mesh_.originLink(edge);
    const Index back = mesh_.opp(link);
    const Index far = mesh_.to(link);
    const Index vert = addVertex(lerp(mesh_.points[mesh_.from(link)], mesh_.points[far], t));
    const Index onward = addLink(vert, mesh_.face(link));
    const Index inward = addLink(far, mesh_.face(back));
    const Index newEdge = mesh_.edges.add(mesh_.edges[edge]);
    pair(onward, inward, newEdge);
    moveLink(back, vert);
    // The link after `link` is read here before the next line overwrites it; likewise the one
    // before `back` is read before `inward` takes its place.
    chain(onward, mesh_.next(link));
    chain(link, onward);
    chain(mesh_.prev(back), inward);
    chain(inward, back);
    log_.splits.push_back({edge, t, vert, newEdge});
    changed();
    return vert;
}

Index Editor::splitFace(Index linkA, Index linkB) {
    // Copies, because the chaining below still needs the former prev of both links after the loop
    // has begun to change.
    const Link a = mesh_.links[linkA];
    const Link b = mesh_.links[linkB];
    // Neighbouring corners would leave a half with two sides, so a triangle can never be split
    // this way.
    if (a.face == kNone || a.face != b.face || a.vert == b.vert || a.next == linkB || b.next == linkA) return kNone;
    const Index forward = addLink(a.vert, a.face);
    const Index backward = addLink(b.vert, a.face);
    pair(forward, backward, mesh_.edges.add({}));
    chain(a.prev, forward);
    chain(forward, linkB);
    chain(b.prev, backward);
    chain(backward, linkA);
    // For a square of links 0 to 3 split at 0 and 2, this half is 0, 1, backward and the other is
    // 2, 3, forward. The half without the face's first link goes to the new face.
    const Indices half = mesh_.loop(linkA);
    const bool hasFirst = std::count(half.begin(), half.end(), mesh_.faces[a.face].link);
    setLoop(mesh_.faces.add({}), hasFirst ? mesh_.loop(linkB) : half);
    changed();
    return forward;
}

Index Editor::mergeFaces(IndexSpan faces) {
    // Sorting serves the binary search below and puts the lowest index, which survives, in front.
    Indices sorted(faces.begin(), faces.end());
    sortUnique(sorted);
    Indices outline;
    Indices innerEdges;
    for (const Index face : sorted) {
        for (const Index link : mesh_.faceLinks(face)) {
            if (std::binary_search(sorted.begin(), sorted.end(), mesh_.face(mesh_.opp(link)))) {
                innerEdges.push_back(mesh_.edge(link));
            } else {
                outline.push_back(link);
            }
        }
    }
    outline = asSimpleLoop(mesh_, outline);
    if (outline.empty()) return kNone;
    // Separate faces have been refused by now, as their outline is more than one loop, so this is
    // a single face and nothing changes.
    if (innerEdges.empty()) return sorted.front();

    // An inner edge was met from both of its sides. Two squares with a common edge give 6 outline
    // links and that edge twice, and it must be removed once.
    sortUnique(innerEdges);
    for (const Index edge : innerEdges) removeEdge(edge);
    for (std::size_t i = 1; i < sorted.size(); ++i) mesh_.faces.remove(sorted[i]);
    setLoop(sorted.front(), outline);
    changed();
    return sorted.front();
}

bool Editor::removeVertex(Index vert) {
    const Indices ring = mesh_.ring(vert);
    if (ring.size() != 2) return false;
    const bool firstStays = mesh_.edge(ring[0]) < mesh_.edge(ring[1]);
    const Index kept = ring[firstStays ? 0 : 1];
    const Index gone = ring[firstStays ? 1 : 0];
    const Index far = mesh_.to(gone);
    if (mesh_.to(kept) == far || mesh_.findLink(mesh_.to(kept), far) != kNone) return false;

    if (mesh_.edges[mesh_.edge(gone)].creased) mesh_.edges.edit(mesh_.edge(kept)).creased = true;
    // Both sides of the edge leave their loops while its links can still be read. Then `kept`,
    // which left the removed vertex, is made to leave `far`, so it spans both old edges; the bare
    // vertex waits for settle.
    bypass(gone);
    bypass(mesh_.opp(gone));
    removeEdge(mesh_.edge(gone));
    moveLink(kept, far);
    changed();
    return true;
}

void Editor::cutEdge(Index link) {
    const Index other = mesh_.opp(link);
    const Index edge = mesh_.edge(link);
    if (mesh_.isBorderEdge(edge)) return;
    // `other` keeps the old edge and gets a new border link opposite. `link` gets the second
    // border link and a copy of the edge, which carries the crease over.
    pair(other, addLink(mesh_.from(link), kNone), edge);
    pair(link, addLink(mesh_.from(other), kNone), mesh_.edges.add(mesh_.edges[edge]));
    changed();
}

void Editor::glueEdges(Index borderLinkA, Index borderLinkB) {
    // Copies, since both border links are removed before their opposites are paired.
    const Link a = mesh_.links[borderLinkA];
    const Link b = mesh_.links[borderLinkB];
    const Index kept = std::min(a.edge, b.edge);
    const Index gone = std::max(a.edge, b.edge);
    if (mesh_.edges[gone].creased) mesh_.edges.edit(kept).creased = true;
    mesh_.edges.remove(gone);
    removeLink(borderLinkA);
    removeLink(borderLinkB);
    pair(a.opp, b.opp, kept);
    log_.merges.push_back({Kind::Edge, gone, kept});
    changed();
}

Index Editor::splitVertex(Index link) {
    const Index copy = addVertex(mesh_.points[mesh_.from(link)]);
    for (const Index member : mesh_.fan(link)) moveLink(member, copy);
    changed();
    return copy;
}

void Editor::mergeVertices(Index kept, Index gone) {
    if (kept == gone) return;
    Indices shortened;
    // More than one edge may join the two vertices, so the search is repeated after each collapse.
    // The faces on both sides are noted beforehand, because they may be left with two sides.
    for (Index link = kNone; (link = mesh_.findLink(kept, gone)) != kNone;) {
        shortened.insert(shortened.end(), {mesh_.face(link), mesh_.face(mesh_.opp(link))});
        collapseEdge(link);
    }
    while (mesh_.verts[gone].link != kNone) moveLink(mesh_.verts[gone].link, kept);
    // Needed for a vertex that had no links to move: nothing else would have touched it, and
    // settle would not drop it.
    touch(gone);
    log_.merges.insert(log_.merges.end(), {{Kind::Vert, gone, kept}, {Kind::Grip, gone, kept}});
    changed();

    for (const Index face : shortened) dropIfTwoSided(face);
    for (const Index link : mesh_.ring(kept)) {
        // Gluing removes two links, and the second may still lie ahead in this walk.
        if (!mesh_.exists(Kind::Link, link) || !mesh_.isBorderLink(link)) continue;
        const Index returning = mesh_.findBorderLink(mesh_.to(link), kept);
        if (returning != kNone) glueEdges(link, returning);
    }
}

// The copy supplies the old ends, since a link's opposite may already have been turned. A link
// from 1 to 2 becomes one from 2 to 1, and swapping next and prev makes the loop 1, 2, 3 run 3, 2,
// 1.
void Editor::invertWinding() {
    const Mesh before = mesh_;
    for (const Index vert : before.all(Kind::Vert)) mesh_.verts.edit(vert).link = kNone;
    for (const Index index : before.all(Kind::Link)) {
        Link& link = mesh_.links.edit(index);
        link.vert = before.to(index);
        std::swap(link.next, link.prev);
        mesh_.attach(index);
    }
    if (mesh_.faces.count > 0) changed();
}

std::uint32_t Editor::append(const Mesh& source, bool withReflections) {
    settle();
    // The ends are read after settle and before the copy. Grips take the same offset as vertices:
    // with a vertex end of 8, source vertex 3 becomes 11.
    log_.appends.push_back(
        {source.revision, {mesh_.edges.end, mesh_.faces.end, mesh_.links.end, mesh_.verts.end, mesh_.verts.end}});
    appendMesh(mesh_, source, withReflections);
    log_.firstNewFace = mesh_.faces.end;
    log_.firstNewVert = mesh_.verts.end;
    changed();
    return static_cast<std::uint32_t>(log_.appends.size() - 1);
}

void Editor::replaceContent(const Mesh& content) {
    // Empties the touched and moved lists, whose indices belong to the content about to go.
    settle();
    mesh_ = content;
    log_ = {};
    changed();
}

void Editor::compress() {
    settle();
    if (!hasHoles(mesh_)) return;
    // Taken before the content is replaced, since it holds the old indices. Position i in its
    // lists is the new index: old vertices 0, 2, 5 log 2 to 1 and 5 to 2.
    const Selection everything(mesh_, mesh_.all(Kind::Face));
    replaceContent(extract(mesh_, everything));
    log_.firstNewFace = mesh_.faces.end;
    log_.firstNewVert = mesh_.verts.end;
    for (const Kind kind : {Kind::Edge, Kind::Face, Kind::Link, Kind::Vert, Kind::Grip}) {
        const Indices& old = everything.of(kind);
        for (Index i = 0; i < old.size(); ++i)
            if (old[i] != i) log_.renumbered.push_back({kind, old[i], i});
    }
}

void Editor::setBehaviorVersion(std::int32_t version) {
    if (std::exchange(mesh_.behaviorVersion, version) != version) changed();
}

void Editor::logCut(IndexSpan path) {
    Indices& verts = log_.cutVerts;
    for (const Index vert : path)
        if (vert >= log_.firstNewVert && (verts.empty() || verts.back() != vert)) verts.push_back(vert);
}

std::vector<Reflection>& Editor::editReflections() {
    changed();
    return mesh_.reflections;
}

void Editor::settle() {
    // The lists are emptied first, because setVertCrease below may call changed, which works on
    // them.
    Indices touched = std::exchange(touched_, {});
    const Indices moved = std::exchange(moved_, {});
    relinked_ = 0;
    sortUnique(touched);
    for (const Index vert : touched) {
        mesh_.retest(vert);
        if (mesh_.verts[vert].link != kNone) continue;
        // Cleared before removal, so that the count of creased vertices stays right.
        setVertCrease(vert, false);
        mesh_.verts.remove(vert);
    }
    if (moved.size() > mesh_.verts.end / 2) mesh_.points.refit();
    for (Reflection& reflection : mesh_.reflections) updateReflection(mesh_, reflection, touched, moved);
}

Link& Editor::editLink(Index link) {
    Link& record = mesh_.links.edit(link);
    touch(record.vert);
    return record;
}

Index Editor::addLink(Index vert, Index face) {
    const Index link = mesh_.links.add({.vert = vert, .face = face});
    mesh_.attach(link);
    touch(vert);
    return link;
}

void Editor::removeLink(Index link) {
    detach(link);
    mesh_.links.remove(link);
}

// The links that leave a vertex form a one-way list through sibling. The first is unhooked at the
// vertex, any other at the link before it, which has to be searched for.
void Editor::detach(Index link) {
    const Link record = mesh_.links[link];
    touch(record.vert);
    Index before = mesh_.verts[record.vert].link;
    if (before == link) {
        mesh_.verts.edit(record.vert).link = record.sibling;
        return;
    }
    while (mesh_.links[before].sibling != link) before = mesh_.links[before].sibling;
    mesh_.links.edit(before).sibling = record.sibling;
}

void Editor::moveLink(Index link, Index vert) {
    detach(link);
    mesh_.links.edit(link).vert = vert;
    mesh_.attach(link);
    touch(vert);
}

void Editor::chain(Index first, Index second) {
    editLink(first).next = second;
    editLink(second).prev = first;
}

void Editor::pair(Index a, Index b, Index edge) {
    editLink(a).opp = b;
    editLink(b).opp = a;
    mesh_.links.edit(a).edge = edge;
    mesh_.links.edit(b).edge = edge;
    mesh_.edges.edit(edge).link = a;
}

void Editor::removeEdge(Index edge) {
    const Index link = mesh_.edges[edge].link;
    removeLink(mesh_.opp(link));
    removeLink(link);
    mesh_.edges.remove(edge);
}

void Editor::dropBareEdges(IndexSpan links) {
    for (const Index link : links) {
        if (mesh_.exists(Kind::Link, link) && mesh_.isBorderLink(link) && mesh_.isBorderLink(mesh_.opp(link)))
            removeEdge(mesh_.edge(link));
    }
}

void Editor::setLoop(Index face, IndexSpan links) {
    for (std::size_t i = 0; i < links.size(); ++i) {
        editLink(links[i]).face = face;
        chain(links[i], links[(i + 1) % links.size()]);
    }
    mesh_.faces.edit(face).link = links.front();
}

void Editor::fillFace(Index face, std::span<const Corner> corners) {
    Indices links;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Index from = corners[i].vert;
        const Index to = corners[(i + 1) % corners.size()].vert;
        // A corner may name its link, ask for a new edge with none, or leave the choice to this
        // search for a border link.
        Index link = corners[i].link == Corner::kAnyLink ? mesh_.findBorderLink(from, to) : corners[i].link;
        if (link == kNone) {
            link = addLink(from, face);
            pair(link, addLink(to, kNone), mesh_.edges.add({}));
        }
        // Taken at once, so that a later side cannot find it too.
        editLink(link).face = face;
        links.push_back(link);
    }
    setLoop(face, links);
}

// Border links are left alone, since changed relinks borders. A loop of one link loses its face
// altogether, and a face that began at this link begins at the next.
void Editor::bypass(Index link) {
    const Link record = mesh_.links[link];
    if (record.face == kNone) return;
    if (record.next == link) return mesh_.faces.remove(record.face);
    if (mesh_.faces[record.face].link == link) mesh_.faces.edit(record.face).link = record.next;
    chain(record.prev, record.next);
}

void Editor::collapseEdge(Index link) {
    bypass(link);
    bypass(mesh_.opp(link));
    removeEdge(mesh_.edge(link));
}

// The face may be gone already, as one face can be noted twice. Once it is removed, its two sides
// are border links running opposite ways, and gluing them joins the neighbours directly.
void Editor::dropIfTwoSided(Index face) {
    if (!mesh_.exists(Kind::Face, face)) return;
    const Indices links = mesh_.faceLinks(face);
    if (links.size() > 2) return;
    removeFace(face);
    if (links.size() == 2 && mesh_.exists(Kind::Link, links[0]) && mesh_.exists(Kind::Link, links[1]))
        glueEdges(links[0], links[1]);
}

void Editor::changed() {
    // Entries before `relinked_` were handled by earlier edits. If 3 and 5 are done and 5, 9, 5
    // follow, the tail becomes 5, 9, and 5 is relinked again because its links have changed again.
    const auto fresh = touched_.begin() + static_cast<std::ptrdiff_t>(relinked_);
    std::sort(fresh, touched_.end());
    touched_.erase(std::unique(fresh, touched_.end()), touched_.end());
    for (; relinked_ < touched_.size(); ++relinked_) mesh_.relinkBorder(touched_[relinked_]);
    mesh_.revision = Mesh::newRevision();
    ++changes_;
}

}  // namespace morphels
