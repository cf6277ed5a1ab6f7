#pragma once

#include <string>
#include <vector>

namespace skGeom {

class PointMesh;

/// The message that tells a mesh's observers what has changed.
struct MeshModification {
    /// Only attributes have changed: positions and numbering stay.
    static constexpr int kAttributes = 2;

    MeshModification(const PointMesh* changed, int kind) : mesh(changed), type(kind) {}
    void vertexAttribsModified(const char* name) { vertexAttributes.emplace_back(name); }

    const PointMesh* mesh;
    int type;
    std::vector<std::string> vertexAttributes;
};

}  // namespace skGeom
