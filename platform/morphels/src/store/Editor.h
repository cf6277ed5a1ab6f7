#pragma once

#include <array>

#include "store/Mesh.h"

namespace morphels {

/// What the edits of one chain did, for those who carry references across them.
struct EditLog {
    struct Renumbering {
        Kind kind;
        Index from;
        Index to;
    };
    struct Append {
        /// Of the appended mesh.
        std::uint64_t revision;
        /// By `Kind`.
        std::array<Index, 5> offsets;
    };
    struct Split {
        Index edge;
        double t;
        Index vert;
        Index newEdge;
    };

    /// Where the elements begin that edits have made, as opposed to inherited or appended.
    Index firstNewFace = 0;
    Index firstNewVert = 0;
    std::vector<Append> appends;
    std::vector<Split> splits;
    /// In order, so a survivor may itself be merged later.
    std::vector<Renumbering> merges;
    std::vector<Renumbering> renumbered;
    /// The vertices made along the knife's way, in order, without those that only its images made.
    Indices cutVerts;
};

/// The edits from which every modelling function is made. Each costs the size of the faces and fans that it touches,
/// and leaves all links consistent, so queries and edits may be mixed freely. Elements keep their indices unless an
/// edit says that they go. One that refuses changes nothing.
///
/// No edit is symmetric by itself. Close the selection first (Symmetry.h), treat every image alike, and `settle` finds
/// the images of whatever was made. A vertex that has lost its last edge stays, and may be used again, until then.
class Editor {
public:
    /// A corner of a new face, and what the side that leaves it is made of.
    struct Corner {
        static constexpr Index kAnyLink = kNone - 1;

        Index vert;
        /// A border link to the next corner; none for a new edge; or such a link if there is one, else a new edge.
        Index link = kAnyLink;
    };

    Editor(Mesh& mesh, EditLog& log) : mesh_(mesh), log_(log) {}

    const Mesh& mesh() const { return mesh_; }
    std::uint32_t changeCount() const { return changes_; }

    Index addVertex(const Vec3& point);
    void setPoint(Index vert, const Vec3& point);
    void setEdgeCrease(Index edge, bool creased);
    void setVertCrease(Index vert, bool creased);

    /// Adds a face whose first link leaves the first corner. None for fewer than three corners or two equal ones in a
    /// row. A side that already has a face in this direction gets an edge of its own, which is not manifold.
    Index addFace(std::span<const Corner> corners);
    Index addFace(IndexSpan verts);
    /// The face's links become border links; edges that have no other face go.
    void removeFace(Index face);
    /// Gives the face other corners. It keeps its index, and the links and creases of the sides that stay.
    bool replaceFace(Index face, IndexSpan verts);

    /// Puts a vertex, which is returned, at `t` from the start of the edge's origin link. The edge and its two links
    /// stay on the first half; both halves have its crease.
    Index splitEdge(Index edge, double t);
    /// Joins the vertices that two links of one face leave, and returns the new link from the first to the second.
    /// The half with the face's first link keeps the index. None for equal or neighbouring corners.
    Index splitFace(Index linkA, Index linkB);
    /// Makes one face of edge-connected faces, dropping what lies between them, and returns it: the lowest index.
    /// None unless their outline is one loop that passes no vertex twice.
    Index mergeFaces(IndexSpan faces);
    /// Splices out a vertex of two edges; the lower-numbered edge stays. Refuses when its neighbours are joined
    /// already.
    bool removeVertex(Index vert);

    /// Opens an inner edge into two border edges, each with its crease. `link` moves to the new one; both vertices
    /// stay.
    void cutEdge(Index link);
    /// Closes two border links that run opposite ways between the same vertices. They go, as does the higher edge.
    void glueEdges(Index borderLinkA, Index borderLinkB);
    /// Moves the fan of `link`, which `cutEdge` may have set apart, to a copy of its vertex and returns the copy.
    Index splitVertex(Index link);
    /// Moves all edges of `gone` to `kept`, whose point stays. An edge between them collapses, a face left with two
    /// sides goes, and border edges at `kept` that now coincide are glued. The result may be a bow-tie.
    void mergeVertices(Index kept, Index gone);

    /// Turns every face over.
    void invertWinding();
    /// Copies `source` behind the index ends; returns the number of this append in the log.
    std::uint32_t append(const Mesh& source, bool withReflections);
    void replaceContent(const Mesh& content);
    void compress();
    void setBehaviorVersion(std::int32_t version);
    /// Notes the new ones among the vertices that the knife has passed.
    void logCut(IndexSpan path);
    /// Counts as a change.
    std::vector<Reflection>& editReflections();

    /// Drops unused vertices, and brings the manifold test and the reflections up to date with the edits so far.
    /// The kernel calls it at the end of every operation; call it between two steps when the second needs images.
    void settle();

private:
    void touch(Index vert) { touched_.push_back(vert); }
    Link& editLink(Index link);
    Index addLink(Index vert, Index face);
    void removeLink(Index link);
    void detach(Index link);
    void moveLink(Index link, Index vert);
    void chain(Index first, Index second);
    void pair(Index a, Index b, Index edge);
    void removeEdge(Index edge);
    /// Removes those of the links' edges that are left without a face.
    void dropBareEdges(IndexSpan links);
    void setLoop(Index face, IndexSpan links);
    void fillFace(Index face, std::span<const Corner> corners);
    /// Takes a link out of its face's loop.
    void bypass(Index link);
    void collapseEdge(Index link);
    void dropIfTwoSided(Index face);
    /// Ends every edit that changed something.
    void changed();

    Mesh& mesh_;
    EditLog& log_;
    std::uint32_t changes_ = 0;
    /// Vertices whose links have changed since `settle`; the borders at the first `relinked_` are in order.
    Indices touched_;
    std::size_t relinked_ = 0;
    Indices moved_;
};

}  // namespace morphels
