#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Plane.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivSymmetryImpl;

/// Gives a control cage a symmetry that its shape already has, to within 1e-6 of its size. Both halves stay real
/// elements; later edits of one are repeated on the other. A symmetry that the cage knows already keeps its index.
/// An edit of degenerate geometry, such as edges no longer than that tolerance, may break the symmetry, which
/// `SubdivControlCage::hasValidSymmetry` tells.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivSymmetry {
public:
    /// A reflection, told by the successive images of one face, one of its half-edges and an end of that. It means the
    /// same for as long as these ids do.
    struct Layer {
        /// 0 for a mirror, 1 for a rotation, -1 for none.
        int type = -1;
        std::vector<int> faces;
        std::vector<int> links;
        std::vector<int> verts;
    };

    SubdivSymmetry();
    SubdivSymmetry(const SubdivSymmetry& other);
    SubdivSymmetry(SubdivSymmetry&& other) noexcept;
    ~SubdivSymmetry();

    /// Adds the layer's symmetry and commits. A mirror's normal points to the side of the first triplet.
    /// False, with the cage as it was, when the cage lacks that symmetry or the lists are short or unequal.
    bool symmetry(skVom::SubdivControlCage& cage, Layer& layer);
    /// Adds the mirror that takes one face to the other, with its normal towards `a`, and commits.
    bool symmetry(skVom::SubdivControlCage& cage, skGeom::TopoMeshFace a, skGeom::TopoMeshFace b);
    /// The reflection that the last call made; -1 when it made none.
    int getReflectionIndex();

private:
    sk::Holder<SubdivSymmetryImpl> mImpl;
};

/// The default layer when there is no such reflection; one with empty lists when an edit has broken it.
QUILLORY_EXPORT SubdivSymmetry::Layer getSubdivSymmetryLayer(skVom::SubdivControlCage& cage, int index);
/// The layers of all reflections, by index; none for a cage without faces.
QUILLORY_EXPORT std::vector<SubdivSymmetry::Layer> getSubdivSymmetryLayers(skVom::SubdivControlCage& cage);
/// Whether the layer has a type and two or more ids in each list, all of which exist. The shape is not tested.
QUILLORY_EXPORT bool isValidSymmetryLayer(skVom::SubdivControlCage& cage, SubdivSymmetry::Layer& layer);

/// The element's image in a mirror, or after one step of a rotation. Null when it is its own image or has none.
QUILLORY_EXPORT skGeom::TopoMeshFace getSymmetricFace(skVom::SubdivControlCage& cage, skGeom::TopoMeshFace face,
                                                      int reflection);
QUILLORY_EXPORT skGeom::TopoMeshVertex getSymmetricVert(skVom::SubdivControlCage& cage, skGeom::TopoMeshVertex vertex,
                                                        int reflection);
/// Gives the preferred half of the image.
QUILLORY_EXPORT skGeom::TopoMeshEdge getSymmetricEdge(skVom::SubdivControlCage& cage, skGeom::TopoMeshEdge edge,
                                                      int reflection);

/// Moves the cage rigidly, by the smallest turn, so that the reflection's plane lies in `plane`, and commits. The plane
/// of a rotation lies across its axis. False, with the cage as it was, when there is no such reflection, or no such
/// plane: a zero normal, or a point that is not finite.
QUILLORY_EXPORT bool transformSymmPlane(skVom::SubdivControlCage& cage, skLinear::Plane plane, int reflection);

}  // namespace skVek
