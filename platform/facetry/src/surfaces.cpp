/*
 * Turns nk surfaces and shells into compact triangle meshes, and moves the vertices of an existing
 * point mesh onto a surface. Both compute methods drop their old result, check the properties, run
 * nk::tessellate and copy what it returns through store. sampleSurface tessellates nothing: it
 * evaluates the surface at parameters the mesh already carries.
 */
#include <facetry/TesselateShell.h>
#include <facetry/TesselateSurface.h>
#include <nk/nkCompactSurface.h>
#include <nk/queries.h>
#include <nk/ring.h>
#include <nk/tessellate.h>

namespace skTess {
namespace {

void store(const nk::FaceMesh& source, skGeom::CompactMesh& mesh) {
    // The target stays empty here, which TesselateSurface::compute reads as failure.
    if (source.triangles.empty()) return;
    const int count = static_cast<int>(source.vertices.size());
    // The vertex count has to be set before the normal and UV arrays are requested, as those calls
    // take no size.
    mesh.resizeVertexArray(count);
    float* normals = mesh.allocNormalArray();
    float* uvs = mesh.allocUVArray();
    for (int k = 0; k < count; ++k) {
        const nk::MeshVertex& vertex = source.vertices[k];
        skGeom::storeAt(mesh.getVertices(), k, nk::toPoint(vertex.point));
        skGeom::storeAt(normals, k, nk::toVector(vertex.normal));
        nk::toPoint(vertex.uv).copyTo(uvs + 2 * k);
    }
    mesh.resizeTriangleArray(static_cast<int>(source.triangles.size()));
    int* corners = mesh.getTriangles();
    for (const std::array<int, 3>& triangle : source.triangles)
        corners = std::copy(triangle.begin(), triangle.end(), corners);
}

}  // namespace

bool TesselateSurface::compute() {
    mMesh = {};
    if (mProperties.isSupported()) store(nk::tessellate(mSurface->value(), mProperties.meshOptions()), mMesh);
    return mMesh.getNumTriangles() > 0;
}

void sampleSurface(const skNK::nkCompactSurface& surface, skGeom::PointMesh& mesh, const char* uvName) {
    const skGeom::MeshAttributes* parameters = mesh.getAttribute(uvName);
    // A missing attribute, or one without two components per vertex, leaves the mesh untouched.
    if (!parameters || parameters->components() != 2) return;
    for (int k = 0; k < mesh.getNumVertices(); ++k) {
        double point[3];
        surface.eval(parameters->asFloat()[2 * k], parameters->asFloat()[2 * k + 1], point);
        skGeom::storeAt(mesh.getVertices(), k, skLinear::Point(point));
    }
    mesh.modified();
}

bool TesselateShell::compute() {
    mMeshes.clear();
    if (!mShell || !mProperties.isSupported()) return false;
    const std::vector<nk::FaceMesh> meshes =
        nk::tessellate(nk::membersOf<const nk_face>(mShell->first), mProperties.meshOptions());
    mMeshes.resize(meshes.size());
    // A result without triangles keeps its empty mesh, so indices still match those of the
    // tessellation's result.
    for (std::size_t k = 0; k < meshes.size(); ++k) store(meshes[k], mMeshes[k]);
    return true;
}

// The pointer refers into mMeshes, so the next compute invalidates it.
skGeom::CompactMesh* TesselateShell::getMesh(int face) {
    return face >= 0 && face < std::ssize(mMeshes) ? &mMeshes[face] : nullptr;
}

}  // namespace skTess
