#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/SubdivInsertEdgeInsertType.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivInsertEdgeLoopImpl;

/// Cuts an edge loop along a strip of quads, and along its symmetric images, and then slides it across the strip.
/// Call `setParams`, `insertLoop`, and then slide any number of times; `insertLoop` and each slide commit.
/// The cage must outlive those calls. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivInsertEdgeLoop {
public:
    SubdivInsertEdgeLoop();
    SubdivInsertEdgeLoop(const SubdivInsertEdgeLoop& other);
    SubdivInsertEdgeLoop(SubdivInsertEdgeLoop&& other) noexcept;
    ~SubdivInsertEdgeLoop();

    /// Starts over with the strip that has `edge` as a rung, editing nothing. The offset is measured from the side of
    /// `vertex`. False unless that is an end of the edge and the edge has a quad. With `edgeFlow`, the new vertices
    /// follow the curve of the surface instead of the straight rungs.
    bool setParams(skVom::SubdivControlCage& cage, skGeom::TopoMeshEdge edge, skGeom::TopoMeshVertex vertex,
                   double offset, SubdivInsertEdgeInsertType type, bool edgeFlow);
    /// Makes the cut, once for each `setParams`. Where the loop crosses itself or an image, it gets a vertex that stays
    /// in the middle of the quad. The loop is judged where the slide puts its vertices, at the offset's size and, with
    /// edge flow, on the flow's curve, and its images where the symmetry takes them. False leaves the cage unchanged
    /// where a vertex would not lie strictly between the ends of its rung, a cut would leave its quad (past the concave
    /// corner of a dart), one of the four pieces about a crossing would turn over (in a dart, whose middle lies past
    /// that corner), or a face beyond an end of the strip would twist. A face that already meets itself, as at a
    /// doubled corner, need only get no worse: its new sides may meet only where the sides they run along met. Later
    /// slides are not judged.
    bool insertLoop();

    /// Each stores its value and, after `insertLoop`, moves the new vertices. The sign of the offset is not used.
    void slideLoop(double offset);
    void changeEdgeFlow(bool edgeFlow);
    void changeInsertType(SubdivInsertEdgeInsertType type);

    /// One point for each rung as it was at `setParams`, times `matrix`: at the signed offset, at the vertex's side,
    /// and at the other side. A closed strip ends with its first point.
    const std::vector<skLinear::Point> getPreviewPoints(const skLinear::AffineMatrix& matrix) const;
    const std::vector<skLinear::Point> getManipNegativePoints(const skLinear::AffineMatrix& matrix) const;
    const std::vector<skLinear::Point> getManipPositivePoints(const skLinear::AffineMatrix& matrix) const;

    /// The edges of the new loop and its images.
    const std::vector<skGeom::TopoMeshEdge>& getNewEdges() const;

private:
    sk::Holder<SubdivInsertEdgeLoopImpl> mImpl;
};

}  // namespace skVek
