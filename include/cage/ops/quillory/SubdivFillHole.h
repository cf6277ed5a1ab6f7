#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivFillHoleImpl;

/// Closes holes in a control cage.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivFillHole {
public:
    SubdivFillHole();
    SubdivFillHole(const SubdivFillHole& other);
    SubdivFillHole(SubdivFillHole&& other) noexcept;
    ~SubdivFillHole();

    /// Closes each whole border loop that one of the edges, or a symmetric image, lies on, and commits: with one face
    /// for `mode` 0, otherwise with a fan of triangles. False, with the cage as it was, if any is not a border edge.
    bool fillHole(skVom::SubdivControlCage& cage, const sk::vector<skGeom::TopoMeshEdge>& edges, int mode);

private:
    sk::Holder<SubdivFillHoleImpl> mImpl;
};

}  // namespace skVek
