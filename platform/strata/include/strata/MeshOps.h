#pragma once

#include <plinth/containers.h>
#include <strata/BoundingBox.h>
#include <strata/CompactMesh.h>

#include <vector>

namespace skUtil {
class Progress;
}

namespace skGeom {

/// The box around all vertices; invalid without any.
STRATA_EXPORT BoundingBox meshBoundingBox(const PointMesh& mesh);
/// The length of the longest triangle edge; 0 without triangles.
STRATA_EXPORT double meshLongestEdge(const CompactMesh& mesh);
/// x and y of every vertex after `toFrame`: two floats a vertex.
STRATA_EXPORT std::vector<float> meshOrthoProj(const PointMesh& mesh, const skLinear::AffineMatrix& toFrame);
/// The length of the longest triangle edge in a projection made by `meshOrthoProj`.
STRATA_EXPORT double meshLongestEdge2D(const CompactMesh& mesh, const float* projected);

/// Transforms `count` points in place.
STRATA_EXPORT void meshTransform(float* vertices, int count, const skLinear::AffineMatrixFlt& matrix);
/// Transforms the vertices and their normals.
STRATA_EXPORT void meshTransform(PointMesh& mesh, const skLinear::AffineMatrixFlt& matrix);
/// Transforms the vertices and all normals. A mirroring also reverses the triangles, so that outside stays outside.
STRATA_EXPORT void meshTransform(CompactMesh& mesh, const skLinear::AffineMatrixFlt& matrix);

/// Scales `count` vectors to unit length; zero vectors stay zero.
STRATA_EXPORT void meshNormalize(float* normals, int count);
/// Gives each vertex the unit mean of its triangles' normals, weighted by their angles at the vertex.
STRATA_EXPORT void meshComputeNormals(CompactMesh& mesh);
/// Gives each triangle its unit normal; zero when it has no area.
STRATA_EXPORT void meshComputeTriangleNormals(CompactMesh& mesh);

/// Exchanges the contents of two meshes without copying them. Reference counts stay.
STRATA_EXPORT void meshSwap(CompactMesh& a, CompactMesh& b);

/// A mesh and where it stands. The placement does not own the mesh, which may be absent.
struct MeshPlacement {
    CompactMesh* mesh = nullptr;
    skLinear::AffineMatrixFlt transform{};
};

/// Replaces `result` by the vertices and triangles of the placed meshes, in order.
/// An attribute is kept when every mesh that has vertices has it.
STRATA_EXPORT void meshConcatenate(const sk::list<MeshPlacement>& placements, CompactMesh& result);

/// Joins the vertices that agree exactly in position and in every attribute, keeping the order of first appearance,
/// and drops the triangles that this leaves with a repeated vertex. Selections and triangle normals are dropped.
STRATA_EXPORT void meshCompact(CompactMesh& mesh, skUtil::Progress& progress);

/// Replaces `result` by the selected vertices of `source`, with their attributes, and the selected triangles whose
/// vertices are all selected.
STRATA_EXPORT void meshExtract(const CompactMesh& source, CompactMesh& result);

}  // namespace skGeom
