#pragma once

#include <optional>

#include "store/Symmetry.h"

namespace morphels {

/// One end of a bridge, and the walk along it.
struct BridgeSide {
    /// To be deleted; ascending.
    Indices faces;
    /// The links that the bridge's faces will take, each followed by the next, and their edges.
    Indices links;
    Indices edges;
    /// Where each link starts and, on an open side, where the last one ends.
    Indices verts;

    /// The place in `verts` of the walk's first vertex.
    std::size_t start = 0;
    bool reversed = false;

    /// Nothing unless the border edges, or the edges between the faces and others, form one run.
    static std::optional<BridgeSide> of(const Mesh& mesh, std::span<const Element> elements);

    bool isPeriodic() const { return verts.size() == links.size(); }
    /// The walk's vertex after that many edges, at most all, and the place in `links` of the edge that follows.
    Index vertAt(std::size_t step) const { return verts[placeAt(step)]; }
    std::size_t linkPlaceAt(std::size_t step) const { return placeAt(reversed ? step + 1 : step); }

    std::size_t placeAt(std::size_t step) const {
        return (reversed ? start + verts.size() - step : start + step) % verts.size();
    }
    /// False for a vertex that is not on the side, or in the middle of an open one.
    bool startAt(Index vert);
    /// Walks the other way: from the same vertex if closed, else from the other end.
    void reverse();
    /// Renumbers the side as an append to `target` will.
    void shiftBehind(const Mesh& target);
};

}  // namespace morphels
