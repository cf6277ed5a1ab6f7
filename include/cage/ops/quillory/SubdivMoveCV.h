#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Matrix.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <utility>
#include <vector>

namespace skVek {

/// Drags vertices of a control cage to new places, as one edit.
class QUILLORY_EXPORT SubdivMoveCV {
public:
    SubdivMoveCV() = default;
    SubdivMoveCV(const SubdivMoveCV&) = default;
    SubdivMoveCV& operator=(const SubdivMoveCV& other);
    SubdivMoveCV& operator=(SubdivMoveCV&& other) noexcept;

    /// Moves each vertex to its point, in order, and commits; the cost does not depend on the size of the cage.
    /// Symmetric images follow, and a vertex on a mirror plane or an axis stays on it. A point that is not finite is
    /// passed over; if a vertex is not in the cage, none moves.
    static void moveCV(skVom::SubdivControlCage& cage,
                       std::vector<std::pair<skGeom::TopoMeshVertex, skLinear::Point>> targets);
};

/// Moves each corner of `face` by the fraction `weight` towards the mean of itself and its neighbours, taken after
/// `toFrame`, which `fromFrame` is to undo. A border vertex counts only border neighbours, and a sheet's corner stays.
/// False when there is no corner to move.
QUILLORY_EXPORT bool subdivRelax(skVom::SubdivControlCage& cage, skLinear::AffineMatrix toFrame,
                                 skLinear::AffineMatrix fromFrame, skGeom::TopoMeshFace face, double weight);

}  // namespace skVek
