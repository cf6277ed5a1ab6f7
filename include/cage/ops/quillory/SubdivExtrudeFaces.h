#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivExtrudeFacesImpl;

/// Extrudes faces of a control cage, and their symmetric images, and then moves the extrusion.
/// The cage must outlive the calls that follow `extrude`. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivExtrudeFaces {
public:
    SubdivExtrudeFaces();
    SubdivExtrudeFaces(const SubdivExtrudeFaces& other);
    SubdivExtrudeFaces(SubdivExtrudeFaces&& other) noexcept;
    ~SubdivExtrudeFaces();

    /// Whether the next `extrude` lifts neighbouring faces as one region, as it does at first, or each by itself.
    void weldAdjacentFaces(bool weld);
    /// Puts a wall of no height under the faces, which keep their ids, and commits. If any face cannot be extruded,
    /// the cage stays as it was.
    void extrude(skVom::SubdivControlCage& cage, std::vector<skGeom::TopoMeshFace> faces);
    /// The faces that now have the ids of those given.
    std::vector<skGeom::TopoMeshFace> getExtrudedFaces();
    /// Moves the last extrusion by a further `distance` times `direction`, and commits. Does nothing unless the cage
    /// is as the last `extrude` or `offset` left it.
    void offset(const skLinear::Vector& direction, double distance);

private:
    sk::Holder<SubdivExtrudeFacesImpl> mImpl;
};

}  // namespace skVek
