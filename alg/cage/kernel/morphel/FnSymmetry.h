#pragma once

#include "morphel/RefTracker.h"

namespace morphel {

/// Runners that give a surface reflections or take them away. A discovery gives `kFailure` when the surface does not
/// have that symmetry, and sets `reflection` only on success.
struct FnSymmetry {
    /// A face, one of its edges and an end of that.
    struct Triplet {
        FaceIndex face;
        EdgeIndex edge;
        VertIndex vert;
    };

    static Outcome discoverAxial(Surface& surface, Triplet first, Triplet second, RefTracker scope, int& reflection);
    static Outcome discoverAxial(Surface& surface, FaceIndex a, FaceIndex b, RefTracker scope, int& reflection);
    /// `triplets` has a face, an edge and a vertex for each step of the rotation.
    static Outcome discoverRadial(Surface& surface, RefArray triplets, RefTracker scope, int& reflection);

    static Outcome freezeReflections(Surface& surface, RefTracker scope);
    /// `kInvalidArgument` when there is no such reflection.
    static Outcome removeSymmetry(Surface& surface, int index, RefTracker scope);
};

struct CFnSymmetry {
    static constexpr std::uint32_t kAxial = 0;
    static constexpr std::uint32_t kRadial = 1;
    static constexpr std::uint32_t kNoReflection = 2;

    static std::uint32_t getReflectionType(const Surface& surface, int reflection);
    /// All zero without a surface; z = 0 when there is no such reflection.
    static Plane getReflectionPlane(const Surface& surface, int reflection);
    /// The element and its images, repetitions included; empty when it, the reflection or the images are missing.
    static std::vector<ChainIndexRef> getForwardComponents(const ChainIndexRef& ref, int reflection);
};

}  // namespace morphel
