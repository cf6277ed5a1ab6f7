/*
 * Answers questions about a half-edge mesh and keeps its vertex lists, border chains and marks in
 * step with its links. Queries at a vertex walk either its sibling list, which needs only
 * `attach`, or a fan, by stepping through `prev` and `opp`. Fan and loop walks stop only on coming
 * back to their start, so they need closed chains, which `relinkBorder` completes along borders.
 * `retest` turns round a fan itself and therefore has to come after that.
 */
#include "store/Mesh.h"

namespace morphels {
namespace {

template <class Predicate>
Index findLeaving(const Mesh& mesh, Index vert, Predicate matches) {
    Index link = mesh.verts[vert].link;
    while (link != kNone && !matches(link)) link = mesh.links[link].sibling;
    return link;
}

// A vertex without links passes. Otherwise one turn from the head of the list has to reach as many
// links as the list holds, or there is a second fan. An edge from the vertex to itself fails, and
// so does a face of fewer than three links, since there `next` equals `prev`.
bool hasOneProperFan(const Mesh& mesh, Index vert) {
    const Index first = mesh.verts[vert].link;
    if (first == kNone) return true;
    Indices faces = mesh.fan(first);
    if (faces.size() != mesh.valence(vert)) return false;
    for (Index& entry : faces) {
        const Link link = mesh.links[entry];
        if (mesh.from(link.opp) == vert || (link.face != kNone && link.next == link.prev)) return false;
        entry = link.face;
    }
    // The entries are faces by now, so equal neighbours after sorting mean a face that has this
    // vertex at two corners.
    std::sort(faces.begin(), faces.end());
    return std::adjacent_find(faces.begin(), faces.end()) == faces.end();
}

}  // namespace

void sortUnique(Indices& indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

std::uint64_t Mesh::newRevision() {
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool Mesh::exists(Kind kind, Index index) const {
    switch (kind) {
        case Kind::Edge:
            return edges[index].exists();
        case Kind::Face:
            return faces[index].exists();
        case Kind::Link:
            return links[index].exists();
        case Kind::Vert:
        case Kind::Grip:
            return verts[index].exists();
        default:
            return false;
    }
}

Index Mesh::end(Kind kind) const {
    switch (kind) {
        case Kind::Edge:
            return edges.end;
        case Kind::Face:
            return faces.end;
        case Kind::Link:
            return links.end;
        case Kind::Vert:
        case Kind::Grip:
            return verts.end;
        default:
            return 0;
    }
}

Indices Mesh::all(Kind kind) const {
    Indices found;
    for (Index i = 0; i < end(kind); ++i)
        if (exists(kind, i)) found.push_back(i);
    return found;
}

Index Mesh::originLink(Index edge) const {
    const Index a = edges[edge].link;
    const Index b = opp(a);
    // With links 4 and 5 and no face at 4 this gives 5; with faces on both sides it gives 4.
    return isBorderLink(std::min(a, b)) ? std::max(a, b) : std::min(a, b);
}

Index Mesh::borderLink(Index edge) const {
    const Index link = opp(originLink(edge));
    return isBorderLink(link) ? link : kNone;
}

bool Mesh::isBorderVert(Index vert) const {
    return findLeaving(*this, vert, [&](Index link) { return isBorderLink(link); }) != kNone;
}

Indices Mesh::allBorderVerts() const {
    Indices found;
    borderVertMarks.forEachSet([&](Index vert) { found.push_back(vert); });
    return found;
}

Indices Mesh::allCreasedVerts() const {
    Indices found;
    creasedVertMarks.forEachSet([&](Index vert) { found.push_back(vert); });
    return found;
}

std::uint32_t Mesh::valence(Index vert) const {
    std::uint32_t count = 0;
    for (Index link = verts[vert].link; link != kNone; link = links[link].sibling) ++count;
    return count;
}

Indices Mesh::loop(Index link) const {
    Indices found;
    found.reserve(4);
    found.push_back(link);
    for (Index at = next(link); at != link; at = next(at)) found.push_back(at);
    return found;
}

Indices Mesh::faceVerts(Index face) const {
    Indices found = faceLinks(face);
    for (Index& entry : found) entry = from(entry);
    return found;
}

Indices Mesh::fan(Index link) const {
    Indices found;
    found.reserve(6);
    found.push_back(link);
    for (Index at = turn(link); at != link; at = turn(at)) found.push_back(at);
    return found;
}

Indices Mesh::ring(Index vert) const {
    Indices found;
    const std::uint32_t count = valence(vert);
    // Fans with a border go first, each started at its border link, so that they are listed from
    // one end to the other. The second round is left with closed fans, which may start anywhere.
    // With two open fans of three links, the first round collects all six and the second does
    // nothing.
    for (const bool open : {true, false}) {
        for (Index link = verts[vert].link; found.size() < count && link != kNone; link = links[link].sibling) {
            if (isBorderLink(link) != open || std::count(found.begin(), found.end(), link)) continue;
            const Indices more = fan(link);
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    return found;
}

Index Mesh::findLink(Index fromVert, Index toVert) const {
    return findLeaving(*this, fromVert, [&](Index link) { return to(link) == toVert; });
}

Index Mesh::findBorderLink(Index fromVert, Index toVert) const {
    return findLeaving(*this, fromVert, [&](Index link) { return isBorderLink(link) && to(link) == toVert; });
}

Index Mesh::corner(Index ofFace, Index vert) const {
    return findLeaving(*this, vert, [&](Index link) { return face(link) == ofFace; });
}

Vec3 Mesh::centre(Kind kind, Index index) const {
    if (kind == Kind::Edge) return lerp(points[from(edges[index].link)], points[to(edges[index].link)], 0.5);
    if (kind != Kind::Face) return points[index];
    const Indices corners = faceVerts(index);
    Vec3 sum;
    for (const Index vert : corners) sum += points[vert];
    return sum / static_cast<double>(corners.size());
}

Vec3 Mesh::faceNormal(Index face) const {
    // Measured from a corner, so that a face far from the origin loses no digits.
    const Vec3 base = points[from(faces[face].link)];
    Vec3 sum;
    double perimeter = 0;
    for (const Index link : faceLinks(face)) {
        // Each term is twice the signed area of the triangle between the base and one link, so
        // concave corners cancel out. A unit square at the origin sums to a length of 2, against a
        // threshold of 1e-14 * 4 * 4 = 1.6e-13.
        sum += cross(points[from(link)] - base, points[to(link)] - base);
        perimeter += length(linkVector(link));
    }
    // The direction of an area that is all rounding would differ between a face and its symmetric image.
    return length(sum) > 1e-14 * perimeter * (perimeter + length(base)) ? unit(sum) : Vec3{};
}

Vec3 Mesh::edgeNormal(Index edge) const {
    Vec3 sum;
    for (const Index link : {edges[edge].link, opp(edges[edge].link)})
        if (!isBorderLink(link)) sum += faceNormal(face(link));
    return unit(sum);
}

Vec3 Mesh::vertNormal(Index vert) const {
    Vec3 sum;
    for (const Index link : ring(vert)) {
        if (isBorderLink(link)) continue;
        const Vec3 a = linkVector(link);
        // `turn(link)` runs back along the previous link of the face, so a and b enclose its
        // corner here. Weighing by angle makes cuts through a face harmless: a right angle split
        // in half adds pi/4 twice along the same normal.
        const Vec3 b = linkVector(turn(link));
        sum += faceNormal(face(link)) * std::atan2(length(cross(a, b)), dot(a, b));
    }
    return unit(sum);
}

double Mesh::size() const {
    const Indices live = all(Kind::Vert);
    if (live.empty()) return 0;
    Vec3 low = points[live.front()];
    Vec3 high = low;
    for (const Index vert : live) {
        const Vec3 p = points[vert];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return length(high - low);
}

// Pushes the link on the front of the list of its `vert`, which must be set by then. Attaching the
// head a second time would make it its own sibling, and walks along the list would not end.
void Mesh::attach(Index link) {
    Link& record = links.edit(link);
    record.sibling = std::exchange(verts.edit(record.vert).link, link);
}

void Mesh::relinkBorder(Index vert) {
    for (Index leaving = verts[vert].link; leaving != kNone; leaving = links[leaving].sibling) {
        if (!isBorderLink(leaving)) continue;
        // Crosses the fan from face to face until an arriving link has no face. At corner a of a
        // lone triangle abc it goes from a-c to c-a, on to a-b and then b-a, which is chained to
        // a-c. Only `next` of face links is read on the way, so those must be final.
        Index arriving = opp(leaving);
        while (!isBorderLink(arriving)) arriving = opp(next(arriving));
        if (prev(leaving) != arriving) links.edit(leaving).prev = arriving;
        if (next(arriving) != leaving) links.edit(arriving).next = leaving;
    }
}

void Mesh::retest(Index vert) {
    if (const bool border = isBorderVert(vert); border != borderVertMarks[vert]) borderVertMarks.edit(vert) = border;
    const bool manifold = hasOneProperFan(*this, vert);
    // The count changes only when the flag flips, so testing a vertex again does not count it
    // twice.
    if (manifold == verts[vert].manifold) return;
    verts.edit(vert).manifold = manifold;
    nonManifoldVerts = manifold ? nonManifoldVerts - 1 : nonManifoldVerts + 1;
}

}  // namespace morphels
