#pragma once

#include <span>
#include <vector>

#include "store/Points.h"
#include "store/Reflection.h"

namespace morphels {

using Indices = std::vector<Index>;
using IndexSpan = std::span<const Index>;

inline constexpr std::int32_t kCurrentBehaviorVersion = 5000000;

struct Face {
    Index link = kNone;

    bool exists() const { return link != kNone; }
    bool operator==(const Face&) const = default;
};

struct Link {
    Index vert = kNone;
    Index opp = kNone;
    Index next = kNone;
    Index prev = kNone;
    /// None along a border.
    Index face = kNone;
    Index edge = kNone;
    /// The next link in the unordered list of all that leave `vert`, which reaches every fan of a bow-tie.
    Index sibling = kNone;

    bool exists() const { return vert != kNone; }
    bool operator==(const Link&) const = default;
};

struct Edge {
    Index link = kNone;
    bool creased = false;

    bool exists() const { return link != kNone; }
    bool operator==(const Edge&) const = default;
};

struct Vert {
    /// The head of the list of links that leave the vertex.
    Index link = kNone;
    bool alive = false;
    bool creased = false;
    bool manifold = true;

    bool exists() const { return alive; }
};

/// Records by index, with holes.
template <class Record>
struct Table : PersistentArray<Record> {
    Index end = 0;
    std::uint32_t count = 0;

    /// `index` must be a hole, or lie beyond the end.
    void put(Index index, const Record& record) {
        this->edit(index) = record;
        end = std::max(end, index + 1);
        ++count;
    }
    Index add(const Record& record) {
        put(end, record);
        return end - 1;
    }
    void remove(Index index) {
        this->edit(index) = {};
        --count;
    }
};

/// The content of a surface: a half-edge mesh that is copied in constant time. Change it through an `Editor`.
///
/// Every edge has two links and a face on at least one side. A link without a face runs round a hole; at a vertex it
/// is followed by the border link of the same fan, so that a vertex may have several fans, each a ring of its own.
/// The lists that queries return are copies, so a caller may edit while it walks one.
struct Mesh {
    Table<Face> faces;
    Table<Link> links;
    Table<Edge> edges;
    Table<Vert> verts;
    Points points;
    std::vector<Reflection> reflections;
    std::int32_t behaviorVersion = kCurrentBehaviorVersion;

    std::uint32_t creasedVerts = 0;
    std::uint32_t nonManifoldVerts = 0;
    /// True at the vertices that `retest` last found on a border, and at the creased ones. Entries are written only for
    /// such vertices, so listing them costs their number and not the surface's.
    PersistentArray<bool> borderVertMarks;
    PersistentArray<bool> creasedVertMarks;
    /// Equal in two meshes only when no edit lies between them.
    std::uint64_t revision = newRevision();

    static std::uint64_t newRevision();

    /// Accepts any index.
    bool exists(Kind kind, Index index) const;
    Index end(Kind kind) const;
    /// The existing elements, in ascending order.
    Indices all(Kind kind) const;
    bool isManifold() const { return nonManifoldVerts == 0; }

    Index from(Index link) const { return links[link].vert; }
    Index to(Index link) const { return from(opp(link)); }
    Index opp(Index link) const { return links[link].opp; }
    Index next(Index link) const { return links[link].next; }
    Index prev(Index link) const { return links[link].prev; }
    Index face(Index link) const { return links[link].face; }
    Index edge(Index link) const { return links[link].edge; }
    /// The next link anticlockwise round the vertex that `link` leaves.
    Index turn(Index link) const { return opp(prev(link)); }
    /// The edge's lowest-numbered link that has a face.
    Index originLink(Index edge) const;

    bool isBorderLink(Index link) const { return face(link) == kNone; }
    /// None for an inner edge.
    Index borderLink(Index edge) const;
    bool isBorderEdge(Index edge) const { return borderLink(edge) != kNone; }
    bool isBorderVert(Index vert) const;
    /// In ascending order.
    Indices allBorderVerts() const;
    Indices allCreasedVerts() const;
    std::uint32_t valence(Index vert) const;

    /// The links round the face or hole of `link`, starting with it.
    Indices loop(Index link) const;
    Indices faceLinks(Index face) const { return loop(faces[face].link); }
    Indices faceVerts(Index face) const;
    /// The links that leave the vertex of `link` in its fan, anticlockwise from it.
    Indices fan(Index link) const;
    /// All links that leave the vertex: fan after fan, each anticlockwise from its border link if it has one.
    Indices ring(Index vert) const;
    /// These give none when there is no such link.
    Index findLink(Index fromVert, Index toVert) const;
    Index findBorderLink(Index fromVert, Index toVert) const;
    /// The link of `face` that leaves `vert`.
    Index corner(Index face, Index vert) const;

    Vec3 linkVector(Index link) const { return points[to(link)] - points[from(link)]; }
    /// The mean of the corners of a face, or of the ends of an edge, or a vertex's point.
    Vec3 centre(Kind kind, Index index) const;
    /// Unit normals, zero where there is no area. A vertex weighs its faces by their angles.
    Vec3 faceNormal(Index face) const;
    Vec3 edgeNormal(Index edge) const;
    Vec3 vertNormal(Index vert) const;
    /// The diagonal of the bounding box; a pass over all points.
    double size() const;

    /// For code that writes the tables itself. `attach` enters a link in its vertex's list. Once a vertex's face links
    /// are final, `relinkBorder` chains its border links, and then `retest` updates the count of non-manifold vertices
    /// and the marks of border vertices.
    void attach(Index link);
    void relinkBorder(Index vert);
    void retest(Index vert);
};

void sortUnique(Indices& indices);

}  // namespace morphels
