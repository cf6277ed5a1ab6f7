#pragma once

#include <array>
#include <vector>

#include "morphel/Geometry.h"
#include "morphel/Handles.h"

namespace morphel {

/// Builds a surface as a new chain of `group`. An empty list gives `kNothingDone` and leaves `out` alone; a failure
/// makes it null.
struct SimpleMesh {
    /// {vertex, opposite, previous, next}; all none for a hole.
    using LinkRecord = std::array<std::uint32_t, 4>;

    /// Vertices and faces keep their order.
    static Outcome constructFromFaces(std::vector<HPoint> points, const std::vector<std::vector<std::uint32_t>>& faces,
                                      const ChainGroup& group, Surface& out, VersionTag version);
    /// Every element gets exactly the given index. `faceLinks` has each face's first link.
    static Outcome constructFromLinks(std::vector<HPoint> points, std::vector<std::uint32_t> faceLinks,
                                      const std::vector<LinkRecord>& links, const ChainGroup& group, Surface& out,
                                      VersionTag version);
};

}  // namespace morphel
