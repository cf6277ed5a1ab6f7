#pragma once

#include <facetry/TessellationProperties.h>
#include <strata/CompactMesh.h>

struct nk_shell;

namespace skTess {

/// Tessellates the ring of faces of a shell, which must outlive it, into one mesh with normals and UVs for each.
/// The meshes of two faces have the very same vertices along every pair of partner edges.
class FACETRY_EXPORT TesselateShell {
public:
    TesselateShell(const nk_shell* shell, const TessellationProperties& properties)
        : mShell(shell), mProperties(properties) {}

    /// False for a null shell or unsupported properties. A face that fails only gives an empty mesh.
    bool compute();
    /// The mesh of the face at this place in the ring, whose contents the caller may take; null when there is none.
    skGeom::CompactMesh* getMesh(int face);

private:
    const nk_shell* mShell;
    TessellationProperties mProperties;
    std::vector<skGeom::CompactMesh> mMeshes;
};

}  // namespace skTess
