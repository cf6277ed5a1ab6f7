#pragma once

// What the two edge-inserting tools share: new vertices that slide along the edges on which they were made.

#include <plinth/Matrix.h>
#include <quillory/SubdivInsertEdgeInsertType.h>

#include "CageEdit.h"

namespace skVek {

/// A crossed edge as it was before the cut, from the end at which offsets start.
struct SlideTrack {
    /// `start` is one end of the edge.
    SlideTrack(skGeom::TopoMeshVertex start, skGeom::TopoMeshEdge edge);

    /// On the straight line, at a signed offset.
    skLinear::Point pointAt(double offset, SubdivInsertEdgeInsertType type) const;

    skLinear::Point nearEnd;
    skLinear::Point farEnd;
    /// The surface's tangents at the ends, each towards the other end.
    skLinear::Normal nearDirection;
    skLinear::Normal farDirection;
};

struct SlideSettings {
    double offset = 0;
    SubdivInsertEdgeInsertType type = kDefault;
    bool edgeFlow = false;
};

/// Where a vertex made on the track belongs: at the offset's size, on the straight line or, with edge flow, on the
/// curve that leaves each end along the surface.
skLinear::Point targetOn(const SlideTrack& track, const SlideSettings& settings);

using SlideTargets = std::vector<std::pair<skGeom::TopoMeshVertex, skLinear::Point>>;

/// Adds where each vertex, given by its id, belongs on its track. Passes over a stale id, and over lists that differ in
/// length.
void addSlideTargets(SlideTargets& targets, const DataCage& cage, const std::vector<int>& vertices,
                     const std::vector<SlideTrack>& tracks, const SlideSettings& settings);

/// The cage's half-edges for edges of its committed surface.
std::vector<skGeom::TopoMeshEdge> cageEdgesOf(DataCage& cage, const std::vector<std::uint32_t>& edges);

std::vector<skLinear::Point> transformed(std::vector<skLinear::Point> points, const skLinear::AffineMatrix& matrix);

}  // namespace skVek
