#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivBevelImpl;

/// Chamfers or rounds edges of a control cage. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivBevel {
public:
    SubdivBevel();
    SubdivBevel(const SubdivBevel& other);
    SubdivBevel(SubdivBevel&& other) noexcept;
    ~SubdivBevel();

    /// Replaces each edge, and its symmetric images, by a strip of 1 to 32 `segments`, patches the corners where strips
    /// meet or end, and commits. Faces keep their ids, and edges that are not bevelled their creases. A border edge
    /// stays, with a flat strip beside it.
    ///
    /// `width` is measured along the adjoining edges; with `unitWidth` it is a fraction of each, at most 1. It is cut
    /// back where it would pass the end of an edge or the bevel from its other end. `ratio` runs from flat (0) to round
    /// (1). False, with the cage unchanged, for a value out of range or a stale edge; true for no edges.
    /// Strips that run into distant parts of the cage are not noticed.
    bool bevel(skVom::SubdivControlCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges, double width,
               int segments, bool unitWidth, double ratio);

private:
    sk::Holder<SubdivBevelImpl> mImpl;
};

}  // namespace skVek
