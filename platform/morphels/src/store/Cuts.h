#pragma once

/// Straight cuts across faces. They are all planned on the mesh as it is, closed under its symmetry, and then made at
/// once, so that the result does not depend on their order.

#include <optional>

#include "store/Editor.h"

namespace morphels {

/// A vertex; or, with an edge, the point at `t` along it from that vertex.
struct CutPoint {
    Index vert = kNone;
    Index edge = kNone;
    double t = 0;
};

/// A cut between two points on the outline of a face.
struct Chord {
    Index face = kNone;
    std::array<CutPoint, 2> ends;
};

/// Whether the face, seen along its normal, surrounds the point.
bool surrounds(const Mesh& mesh, Index face, const Vec3& point);
/// Whether the chord runs through the inside of its face, seen along the face's normal, meeting its outline only at its
/// ends: not across a notch of a concave face, nor outside it past a reflex corner, nor through a corner or along a
/// side. A corner within the rounding of the points of the chord counts as on it. True for a face without area.
bool liesInFace(const Mesh& mesh, const Chord& chord);

/// The given ones, then their images, among which some may be equal.
std::vector<CutPoint> withImages(const Mesh& mesh, std::span<const CutPoint> points);
std::vector<Chord> withImages(const Mesh& mesh, std::span<const Chord> chords);

/// The vertex at each point. New ones are made in the order given; points that all but coincide share one.
Indices insertPoints(Editor& editor, std::span<const CutPoint> points);

struct Cuts {
    Indices edges;
    /// For each chord, the vertices from its first end to its second.
    std::vector<Indices> paths;
};

/// Makes the chords, with a vertex wherever two cross. Passes over a chord that is there already.
/// Nothing, and a half-made edit, when the crossings in a twisted face contradict each other.
std::optional<Cuts> insertChords(Editor& editor, std::span<const Chord> chords);

}  // namespace morphels
