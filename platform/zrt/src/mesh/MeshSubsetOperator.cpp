/*
 * Selects the triangles around a seed point by spreading from the nearest triangle across shared
 * edges while the normals turn little enough. The region found is then added to the mesh's
 * selection, taken away from it, or returned alone.
 */
#include <strata/MeshAdjacency.h>
#include <strata/MeshCache.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>
#include <zrt/MeshSubsetOperator.h>

#include "mesh/triangle_normal.h"

namespace skZRT {
namespace {

/// Single-precision corners leave the normals of one plane this far apart.
constexpr double kNormalNoise = 1e-5;

skGeom::BitVector regionAround(int seed, const skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                               double seedAngle, double stepAngle) {
    // The angle to the seed stops a slow drift that the step angle alone would let through. On a
    // cylinder with facets 10 degrees apart, a step of 15 and a seed angle of 45 reach four facets
    // to each side.
    const nk::Vec3 seedNormal = areaNormalOf(mesh, seed);
    skGeom::BitVector region(mesh.getNumTriangles());
    region.set(seed);
    std::vector<int> pending{seed};
    while (!pending.empty()) {
        const int* corners = mesh.getTriangle(pending.back());
        const nk::Vec3 normal = areaNormalOf(mesh, pending.back());
        pending.pop_back();
        for (int edge = 0; edge < 3; ++edge) {
            for (const int next : adjacency.around(corners[edge])) {
                // The triangles round one corner share the edge only if they also hold the next
                // corner.
                if (region.test(next) ||
                    std::count(mesh.getTriangle(next), mesh.getTriangle(next) + 3, corners[(edge + 1) % 3]) == 0)
                    continue;
                const nk::Vec3 nextNormal = areaNormalOf(mesh, next);
                if (!(angleBetween(nextNormal, seedNormal) <= seedAngle + kNormalNoise &&
                      angleBetween(nextNormal, normal) <= stepAngle + kNormalNoise))
                    continue;
                // Marking on entry, not on removal, keeps a triangle from being queued twice.
                region.set(next);
                pending.push_back(next);
            }
        }
    }
    return region;
}

}  // namespace

bool MeshSubsetOperator::run() {
    mResult.clear();
    if (!mMesh) return false;
    const auto seed = mCache->getOctreeTris(*mMesh)->tree().closest(mSeed);
    skGeom::BitVector selection(mMesh->getNumTriangles());
    // Without a seed this selection is still returned unchanged, although the run reports failure.
    if (mMerge || mSubtract) selection |= mMesh->getSelectedTriangles();
    if (seed) {
        const skGeom::BitVector region =
            regionAround(seed->coord.triangle, *mMesh, *mCache->getAdjTris(*mMesh), mSeedAngle, mStepAngle);
        // Subtracting wins if both flags are set.
        if (mSubtract)
            selection.subtract(region);
        else
            selection |= region;
    }
    for (int triangle = 0; triangle < selection.size(); ++triangle)
        if (selection.test(triangle)) mResult.push_back(triangle);
    return seed.has_value();
}

}  // namespace skZRT
