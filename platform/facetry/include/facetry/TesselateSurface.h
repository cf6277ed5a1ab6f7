#pragma once

#include <facetry/TessellationProperties.h>
#include <strata/CompactMesh.h>

namespace skNK {
class nkCompactSurface;
}

namespace skTess {

/// Tessellates an untrimmed surface, which must outlive it, into a mesh with normals and UVs.
class FACETRY_EXPORT TesselateSurface {
public:
    TesselateSurface(const skNK::nkCompactSurface& surface, const TessellationProperties& properties)
        : mSurface(&surface), mProperties(properties) {}

    /// False when there are no triangles.
    bool compute();
    const skGeom::CompactMesh& getMesh() const { return mMesh; }

private:
    const skNK::nkCompactSurface* mSurface;
    TessellationProperties mProperties;
    skGeom::CompactMesh mMesh;
};

/// Moves each vertex to the surface's point at the parameters in the attribute `uvName`; nothing without that.
FACETRY_EXPORT void sampleSurface(const skNK::nkCompactSurface& surface, skGeom::PointMesh& mesh, const char* uvName);

}  // namespace skTess
