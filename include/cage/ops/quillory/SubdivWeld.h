#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivWeldImpl;

/// Joins vertices of a control cage, and their symmetric images. An edge between them collapses, and borders that come
/// to coincide close. A weld commits, and then deletes all inner vertices of two edges in a second commit.
///
/// False leaves the cage as it was: for an empty list, a stale element, or a result that would not be manifold.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivWeld {
public:
    SubdivWeld();
    SubdivWeld(const SubdivWeld& other);
    SubdivWeld(SubdivWeld&& other) noexcept;
    ~SubdivWeld();

    /// Two edges are welded end to end, by the nearer pairing: half-way in mode 0, else on the second edge. Of any
    /// other number, the ends are welded where they lie within `tolerance` of each other.
    bool weld(skVom::SubdivControlCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges, int mode,
              double tolerance);
    /// Two vertices are welded half-way in mode 0, at the second in mode 1, and in mode 2 half-way if they are closer
    /// than `tolerance`; otherwise the result is false. Any other number are welded where they lie within `tolerance`
    /// of each other, which is true even if none do.
    bool weld(skVom::SubdivControlCage& cage, const std::vector<skGeom::TopoMeshVertex>& vertices, int mode,
              double tolerance);

private:
    sk::Holder<SubdivWeldImpl> mImpl;
};

}  // namespace skVek
