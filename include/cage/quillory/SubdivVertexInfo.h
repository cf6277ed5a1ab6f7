#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivVertexInfoImpl;

/// The local frames of a cage's elements, on the surface that was current at construction. It does not hold up edits.
///
/// What cannot be answered is an invalid (zero) normal: an element that does not exist and, once the cage has been
/// edited, all of a face and the normal and U of a vertex; and everything, for a cage without its algorithm side. The
/// cage must outlive the object.
class QUILLORY_EXPORT SubdivVertexInfo {
public:
    explicit SubdivVertexInfo(skVom::SubdivControlCage& cage);
    SubdivVertexInfo(const SubdivVertexInfo&) = delete;
    SubdivVertexInfo& operator=(const SubdivVertexInfo&) = delete;
    ~SubdivVertexInfo();

    skLinear::Normal getNormal(const skGeom::TopoMeshVertex& vertex);
    skLinear::Normal getNormal(const skGeom::TopoMeshEdge& edge);
    skLinear::Normal getNormal(const skGeom::TopoMeshFace& face);

    skLinear::Normal getU(const skGeom::TopoMeshVertex& vertex);
    skLinear::Normal getU(const skGeom::TopoMeshEdge& edge);
    skLinear::Normal getU(const skGeom::TopoMeshFace& face);

    skLinear::Normal getV(const skGeom::TopoMeshVertex& vertex);
    /// U x N.
    skLinear::Normal getV(const skGeom::TopoMeshEdge& edge);
    /// N x U.
    skLinear::Normal getV(const skGeom::TopoMeshFace& face);

    /// From now on the U directions of these vertices follow that of the first.
    void setAligment(const std::vector<skGeom::TopoMeshVertex>& vertices);

private:
    sk::Holder<SubdivVertexInfoImpl> mImpl;
};

}  // namespace skVek
