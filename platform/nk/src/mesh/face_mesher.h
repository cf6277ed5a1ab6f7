#pragma once

#include <cstdint>
#include <optional>

#include "grid.h"
#include "outline.h"
#include "topology/chart_lines.h"
#include "triangulation.h"

namespace nk::mesh {

/// A directed mesh edge, by the ids of its ends.
using EdgeKey = std::uint64_t;

/// Triangulates one face within its outline.
///
/// Whatever the outline does in the parameter plane, the mesh has exactly that outline for its boundary: where
/// segments cross, slivers make up for the detour, and a region that is enclosed backwards gives reversed triangles.
class FaceMesher {
public:
    /// Triangulates the outline alone. The chart, grid and criteria must outlive the mesher.
    FaceMesher(const Chart& chart, const Grid& grid, const Criteria& criteria, const Outline& outline);

    /// The starts of the segments that cross others or enclose a region backwards, which shorter segments may cure.
    std::vector<RimPoint> tangledSegments() const;

    /// Adds interior points until the criteria are met. They are numbered from `nextId` on, which is advanced.
    void fill(int& nextId);

    /// Appends the edges that could also occur elsewhere in a shell's mesh.
    void listExposedEdges(std::vector<EdgeKey>& keys) const;
    /// Divides the inner edges whose keys are among the sorted `keys`.
    void divideEdges(std::span<const EdgeKey> keys, int& nextId);

    /// It still holds triangles without an area, and vertices without a triangle.
    FaceMesh mesh() const;

private:
    struct Vertex {
        Sample sample;
        Vec3 position;
        double gap = 0;  ///< From the sample to the position.
        int id = -1;
        const nk_tedge* edge = nullptr;
        bool repeated = false;  ///< Another vertex has the same id.
        bool onCrease = false;
    };
    struct Segment {
        RimPoint start;
        int vertex;  ///< In the triangulation; it belongs to another rim point if that came first to the same place.
        int next;
    };
    /// What is known of a half-edge, for as long as it joins these vertices.
    struct Verdict {
        int from = -1, to = -1;
        float bulge = 0;
        bool fails = false;
        bool veers = false;  ///< The edge bends sideways over the surface, so `bulge` may have missed the worst.
    };

    void reserve(std::size_t moreVertices);
    LatticePoint toLattice(Vec2 uv) const;
    Vec2 fromLattice(LatticePoint point) const;
    Vertex vertexAt(const Sample& sample) const;
    void addPolygon(const std::vector<RimPoint>& polygon);
    void insertRimPoints();
    bool insertBoundary();

    /// Grid nodes and the middles of the edges between them lie on the grid's lines and those halfway between.
    ChartLines gridLines() const;
    Sample sampleAt(Vec2 uv) const;
    bool insertInside(Vec2 uv, int triangle);
    void insertGridNodes();
    void insertCreases(Direction direction);
    void refine(int& nextId);
    void numberVertices(int& nextId);

    bool isVisible(int triangle) const;
    Sample sampleWithin(int triangle, Sample sample, bool onCrease) const;
    Vec2 middleOf(int halfEdge) const;
    Vec2 centreOf(int triangle) const;
    Verdict judge(int halfEdge);
    bool improve(int triangle);
    bool sagsAtCentre(int triangle, double gap) const;
    template <class Visit>
    void forEachExposedEdge(Visit&& visit) const;
    void addStrayPoints(FaceMesh& mesh) const;

    const Chart* mChart;
    const Criteria* mCriteria;
    Rect mRegion;
    const Grid* mGrid = nullptr;  ///< Null when the face cannot be meshed.
    Vec2 mScale;
    Triangulation mPlane;
    std::vector<Segment> mSegments;
    std::vector<Outline::Ear> mEars;
    std::vector<Vertex> mVertices;
    std::vector<Verdict> mVerdicts;
    std::optional<ChartLines> mLines;  ///< While the face is filled.
};

}  // namespace nk::mesh
