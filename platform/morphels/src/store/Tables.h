#pragma once

#include <optional>

#include "store/Mesh.h"

namespace morphels {

/// No function builds more faces from a count that it is given: their links would outrun the hosts' signed ids.
inline constexpr double kMaxFaces = 1 << 28;

/// A mesh as flat lists by index, the form in which it is handed over and saved.
struct Tables {
    struct LinkRecord {
        Index vert = kNone;
        Index opp = kNone;
        Index prev = kNone;
        Index next = kNone;
    };

    /// Weight 0 for a hole.
    std::vector<morphels_Point> points;
    std::vector<LinkRecord> links;
    /// Each face's first link.
    Indices faceLinks;
};

Tables tablesOf(const Mesh& mesh);

/// A mesh with exactly these indices; nothing unless they are consistent and the points finite.
std::optional<Mesh> meshFromTables(const Tables& tables);

/// A mesh of polygons, whose corners follow one another in `faceVerts`; nothing unless all are proper polygons.
std::optional<Mesh> meshFromPolygons(std::vector<morphels_Point> points, IndexSpan faceVerts, IndexSpan faceSizes);

}  // namespace morphels
