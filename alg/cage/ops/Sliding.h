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
    /// Whether a point lies strictly between the ends, measured along the edge. Past an end, the two halves of the edge
    /// would run over each other.
    bool holdsBetweenEnds(const skLinear::Point& point) const;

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

/// A corner of a polygon cut from a face, and the side of the face's outline along which the polygon runs from it to
/// its next corner.
struct PieceCorner {
    /// Where the polygon runs across the face instead.
    static constexpr int kAcross = -1;

    skLinear::Point point;
    int side = kAcross;
};

/// A face's outline as it was, seen along its area vector, in which the faces that replace it are judged.
class Outline {
public:
    explicit Outline(const std::vector<skLinear::Point>& corners);

    /// Whether a polygon cut from the face, or the face with corners added on its sides, makes nothing worse. It must
    /// go the outline's way round. Where the outline is simple, its sides meet only where they follow each other; where
    /// the outline already meets itself, as at a doubled corner, they may meet only where the sides of the outline that
    /// they run along meet. Any polygon passes on a face without area, which faces no way.
    bool holds(const std::vector<PieceCorner>& polygon) const;

private:
    /// True only where `holds` is, for a polygon that runs along the outline's own sides but for a few: judged by those
    /// few, in time that grows as the corners do. Where two of the outline's own sides meet, the outline is not simple
    /// either, and `holds` lets them meet. False where it cannot tell.
    bool holdsByItsNewSides(const std::vector<PieceCorner>& polygon) const;
    /// Whether the polygon of `n` corners, each given by `at` from the outline's base, has area the outline's way
    /// round.
    template <class Corner>
    bool goesItsWay(std::size_t n, const Corner& at) const;
    /// Whether the polygon of `n` corners, each given by `at` from the outline's base, goes the outline's way round and
    /// its sides meet only where they follow each other.
    template <class Corner>
    bool holdsSimple(std::size_t n, const Corner& at) const;
    /// Whether two sides of the outline meet other than at a corner they share, or fold back there.
    bool sidesMeet(int a, int b) const;
    /// Positive when `point` lies to the left of the line from `from` to `to`; 0 within the slack of it.
    double turn(const skLinear::Vector& from, const skLinear::Vector& to, const skLinear::Vector& point) const;
    /// Whether two segments have a point in common.
    bool meet(const skLinear::Vector& p, const skLinear::Vector& q, const skLinear::Vector& a,
              const skLinear::Vector& b) const;
    /// Whether the side from `b` to `c` runs back along the one from `a` to `b`.
    bool foldsBack(const skLinear::Vector& a, const skLinear::Vector& b, const skLinear::Vector& c) const;

    skLinear::Point mBase;
    /// From `mBase`.
    std::vector<skLinear::Vector> mCorners;
    skLinear::Vector mNormal = skLinear::Vector::zero;
    double mSlack = 0;
};

using SlideTargets = std::vector<std::pair<skGeom::TopoMeshVertex, skLinear::Point>>;

/// Adds where each vertex, given by its id, belongs on its track. Passes over a stale id, and over lists that differ in
/// length.
void addSlideTargets(SlideTargets& targets, const DataCage& cage, const std::vector<int>& vertices,
                     const std::vector<SlideTrack>& tracks, const SlideSettings& settings);

/// The cage's half-edges for edges of its committed surface.
std::vector<skGeom::TopoMeshEdge> cageEdgesOf(DataCage& cage, const std::vector<std::uint32_t>& edges);

std::vector<skLinear::Point> transformed(std::vector<skLinear::Point> points, const skLinear::AffineMatrix& matrix);

}  // namespace skVek
