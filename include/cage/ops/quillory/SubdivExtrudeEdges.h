#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivExtrudeEdgesImpl;

/// Grows a control cage at border edges, and at their symmetric images, and then moves the new edges.
/// The cage must outlive the calls that follow `extrude`. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivExtrudeEdges {
public:
    SubdivExtrudeEdges();
    SubdivExtrudeEdges(const SubdivExtrudeEdges& other);
    SubdivExtrudeEdges(SubdivExtrudeEdges&& other) noexcept;
    ~SubdivExtrudeEdges();

    /// Whether the next `extrude` joins the quads of neighbouring edges, as it does at first.
    void weldAdjacentEdges(bool weld);
    /// Adds a quad of no width to each edge, given by its id, and commits. If any is not a border edge, the cage stays
    /// as it was and there are no extruded edges.
    void extrude(skVom::SubdivControlCage& cage, std::vector<int> edges);
    /// The new outer edges, those of images included.
    std::vector<skGeom::TopoMeshEdge> getExtrudedEdges();
    /// The given edge that `edge` was made from; `edge` itself when there is none.
    skGeom::TopoMeshEdge getEdgeBeforeExtrusion(skGeom::TopoMeshEdge edge);
    /// Moves the new edges by a further `distance` times `direction`, and commits. Does nothing unless the cage is as
    /// the last `extrude` or `offset` left it.
    void offset(const skLinear::Vector& direction, double distance);

private:
    sk::Holder<SubdivExtrudeEdgesImpl> mImpl;
};

}  // namespace skVek
