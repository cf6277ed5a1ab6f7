#pragma once

#include <defn/SubdivControlCage.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>

#include <list>
#include <utility>
#include <vector>

namespace skVek {

struct SubdivMulticutImpl;

/// A knife: cuts a cage, and its symmetric images, from one clicked point to the next. Two points of one face are
/// joined across it when the segment between them lies inside it; others, and corners of a concave face that see each
/// other past its outline, are joined across the faces under the segment on the screen, which fails when a hole or a
/// silhouette lies in the way. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivMulticut {
public:
    SubdivMulticut();
    SubdivMulticut(const SubdivMulticut& other);
    SubdivMulticut(SubdivMulticut&& other) noexcept;
    ~SubdivMulticut();

    /// One click, on a vertex or at a fraction along a half-edge: makes a vertex there if need be, cuts to it from the
    /// last click, commits, and gives the vertex's id. False leaves the cage and the path as they were.
    bool insertPoint(skVom::SubdivControlCage& cage, const std::pair<skGeom::TopoMeshEntity, double>& point,
                     const skLinear::ProjMatrix& projection, int& vertexOut);
    /// Cuts through points of edges in one commit, apart from the clicked path. The cut runs on from the end of each
    /// polyline to the start of the next. False leaves the cage as it was.
    bool insertPoints(skVom::SubdivControlCage& cage,
                      const std::vector<std::list<std::pair<skGeom::TopoMeshEntity, double>>>& polylines,
                      const skLinear::ProjMatrix& projection);
    /// Takes the last click off the path and repeats it with another parameter. The caller undoes that click's edit
    /// first; otherwise it stays in the cage. False before any click.
    bool slideToVertex(int& vertexOut, double parameter, const skLinear::ProjMatrix& projection);

    /// Takes the last click off the path, without touching the cage.
    void resetToPreviousState();
    /// Forgets the path, so that the next click starts a new one.
    void reset();

    /// False for the vertices that the last click added to the path.
    bool canSnapTo(int vertex);
    /// Appends the ids of the edges along the path, in ascending order. Where a cut runs through a vertex that
    /// was there before, the two edges at that vertex are not among them.
    void getAffectedEdges(std::vector<int>& edges);
    /// Appends the ids of the path's vertices, in order: those clicked and those that its cuts made, without their
    /// symmetric images.
    void getCreatedVerts(std::vector<int>& vertices);
    bool hasOutputs() const;

    /// The edge times `matrix`, as a line over 0 to 1; empty for a null edge.
    skNK::NKSharedHandle<nk_spline> getEdgeSpline(skVom::SubdivControlCage& cage, skGeom::TopoMeshEdge edge,
                                                  const skLinear::AffineMatrix& matrix);

private:
    sk::Holder<SubdivMulticutImpl> mImpl;
};

}  // namespace skVek
