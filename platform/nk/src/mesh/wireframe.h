#pragma once

#include <optional>

#include "grid.h"
#include "outline.h"
#include "strand.h"

namespace nk::mesh {

/// The edges of a set of faces as polylines, shared between partners and meeting exactly at the corners.
class Wireframe {
public:
    /// The atlas must outlive the wireframe.
    Wireframe(std::span<const nk_face* const> faces, const MeshOptions& options, Atlas& atlas);
    Wireframe(const Wireframe&) = delete;

    const Criteria& criteria() const { return *mCriteria; }
    /// Null for a face that has no usable geometry, of which nothing else may be asked.
    const Grid* gridOf(int face) const { return mFaces[face].grid ? &*mFaces[face].grid : nullptr; }
    const Chart& chartOf(int face) const { return *mFaces[face].chart; }
    Outline outlineOf(int face) const;
    /// Whether the outline had to be turned round, although the face's neighbours count on the way it runs.
    bool runsAgainstNeighbours(int face) const;
    /// All ids are below this.
    int idCount() const { return static_cast<int>(mPositions.size()); }

    /// Which ids lie on an edge without a partner.
    std::vector<bool> openIds() const;
    bool hasPartners() const;

    /// Halves the segments that start at these points. Returns the faces whose outlines have changed.
    std::vector<int> divide(const std::vector<RimPoint>& segments);

private:
    /// Its number is also that of the corner at its start.
    struct Edge {
        const nk_tedge* record;
        EdgeImage image;
        int face;
        int next;
        int partner = -1;
        int strand = -1;  ///< Negative at a pole.
        int corner = 0;   ///< The id of its start.
    };
    struct Loop {
        int begin, end;
        bool backwards = false;
    };
    struct Face {
        const Chart* chart = nullptr;
        std::vector<Loop> loops;
        std::optional<Grid> grid;
    };

    void addFace(const nk_face* record, Atlas& atlas);
    bool enclosesRegion(std::span<const Edge> loop) const;
    void layGrid(Face& face) const;
    void findPartners();
    bool isPole(const Edge& edge, double size) const;
    void placeCorners(double size);
    std::vector<int> countFewestSegments(double size) const;
    void sampleEdges(double size);
    void numberStations(Strand& strand);
    void appendEdge(int number, std::vector<RimPoint>& polygon) const;

    std::optional<Criteria> mCriteria;
    std::vector<Face> mFaces;
    std::vector<Edge> mEdges;
    std::vector<Strand> mStrands;
    std::vector<int> mLeaders;  ///< The edge that is side 0 of each strand.
    std::vector<Vec3> mPositions;
};

}  // namespace nk::mesh
