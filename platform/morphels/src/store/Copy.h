#pragma once

#include "store/Mesh.h"

namespace morphels {

/// Faces, with all the links, edges and vertices that they need; each list ascends.
struct Selection {
    /// No face outside `sortedFaces` may share an edge with one inside.
    Selection(const Mesh& mesh, Indices sortedFaces);

    const Indices& of(Kind kind) const;

    Indices faces, links, edges, verts;
};

bool hasHoles(const Mesh& mesh);

/// A mesh of the selection alone, numbered from 0 in the same order, with the reflections that map it onto itself.
Mesh extract(const Mesh& mesh, const Selection& selection);

/// Copies `source` behind the index ends of `target`, holes included. Reflections that coincide become one.
void appendMesh(Mesh& target, Mesh source, bool withReflections);

}  // namespace morphels
