#pragma once

#include "criteria.h"

namespace nk::mesh {

/// A point of a face's outline, and the start of the segment to the next one.
struct RimPoint {
    Sample sample;
    Vec3 position;  ///< Where the mesh has it: between the faces that share it.
    int id = 0;     ///< The same on all faces that share it, and all along a pole.
    const nk_tedge* edge = nullptr;
    int strand = -1;  ///< Negative for a segment that has no length in space.
    int segment = 0;
    bool shared = false;  ///< The segment's edge has a partner.
    double drift = 0;     ///< The width of the ears that the segment cuts off.
};

struct Outline {
    using Ear = std::array<RimPoint, 3>;

    /// Cuts off some of the shared corners at the ends of these segments, as far as they make slivers no wider than
    /// `width`. Unlike a detour through the crossing, that can never put a third triangle on a mesh edge.
    /// Returns whether any was.
    bool clipEars(const std::vector<RimPoint>& segments, double width);

    /// Closed, with the face on their left.
    std::vector<std::vector<RimPoint>> polygons;
    /// Triangles of the face that lie between the polygons and its edges.
    std::vector<Ear> ears;
};

}  // namespace nk::mesh
