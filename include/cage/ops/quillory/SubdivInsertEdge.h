#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/SubdivInsertEdgeInsertType.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivInsertEdgeImpl;

/// Cuts a path of edges beside a selected one, and beside its symmetric images, and then slides it along the edges that
/// it crosses. Call `setParams`, `insert`, and then slide any number of times; `insert` and each slide commit.
/// The cage must outlive those calls. A copy is a view that must not outlive its source.
///
/// A selection lies on one edge loop, which runs straight through inner vertices of four edges, or along a border up to
/// the corner of a sheet. A positive offset lies on one side of it, which on a border is the side with faces.
class QUILLORY_EXPORT SubdivInsertEdge {
public:
    SubdivInsertEdge();
    SubdivInsertEdge(const SubdivInsertEdge& other);
    SubdivInsertEdge(SubdivInsertEdge&& other) noexcept;
    ~SubdivInsertEdge();

    /// Starts over with the edges that `filterSelection` keeps, editing nothing. False when there are none.
    /// With `edgeFlow`, the new vertices follow the curve of the surface instead of the straight edges.
    bool setParams(skVom::SubdivControlCage& cage, std::vector<skGeom::TopoMeshEdge> edges, double offset,
                   SubdivInsertEdgeInsertType type, bool bothSides, bool edgeFlow);
    /// Makes the cut; the faces at the ends of an open path gain a corner. False, with the cage unchanged, before
    /// `setParams` and when there is nothing to cut on that side, or a face there that the cut would leave: beside a
    /// concave corner it crosses the path, across a notch the face's outline. With edge flow a side is judged where the
    /// flow puts its new vertices: it is not cut where one would not lie strictly between the ends of its edge, two
    /// made on one edge from its two ends would meet or pass each other, or a face would twist or turn over. A face
    /// that already meets itself, as at a doubled corner, need only get no worse: its new sides may meet only where the
    /// sides they run along met. When one side cannot be cut, the other still is. Under symmetry both are cut at once,
    /// so that each runs beside the whole path where an image of the other's cut crosses it. Later slides are not
    /// judged.
    bool insert();

    /// Each stores its value and, after `insert`, moves the new vertices. An offset of 0 becomes 0.0001.
    void slide(double offset);
    void changeEdgeFlow(bool edgeFlow);
    void changeInsertType(SubdivInsertEdgeInsertType type);

    /// Keeps the edges that lie on the loop of the first.
    void filterSelection(std::vector<skGeom::TopoMeshEdge>& edges, skVom::SubdivControlCage& cage) const;
    /// Whether there are edges, and all lie on the loop of the first.
    bool isValidSelection(const std::vector<skGeom::TopoMeshEdge>& edges, skVom::SubdivControlCage& cage) const;
    /// Whether `a` lies on the loop of `b`.
    bool isValidSelection(const skGeom::TopoMeshEdge& a, const skGeom::TopoMeshEdge& b,
                          skVom::SubdivControlCage& cage) const;

    /// The vertices of the selected path, in order, and the far ends of the edges that leave them on each side, as they
    /// were at `setParams`, times `matrix`. A closed path ends with its first point.
    const std::vector<skLinear::Point> getManipCenterPoints(const skLinear::AffineMatrix& matrix) const;
    const std::vector<skLinear::Point> getManipPositivePoints(const skLinear::AffineMatrix& matrix) const;
    const std::vector<skLinear::Point> getManipNegativePoints(const skLinear::AffineMatrix& matrix) const;

    /// The edges along the last `insert`'s cuts, those of images included.
    const std::vector<skGeom::TopoMeshEdge>& getNewEdges() const;
    double getOffset() const;

private:
    sk::Holder<SubdivInsertEdgeImpl> mImpl;
};

}  // namespace skVek
