/*
 * Makes and checks solids: one function sews faces and insists on a single shell without open
 * boundaries, the other computes a mesh's volume while checking that it is closed and consistently
 * oriented. A failed check ends the program.
 */
#include "Solid.h"

#include "Scene.h"

#include <quillory/ShellBoundaries.h>
#include <quillory/StitchSurfaces.h>

#include <set>

namespace example {

skNK::NKSharedHandle<nk_shell> stitchSolid(std::vector<skNK::NKSharedHandle<nk_face>>& faces, double tolerance) {
    skVek::StitchSurfaces stitcher;
    stitcher.computeInitialShell(faces);
    stitcher.stitch(tolerance, nullptr);
    stitcher.divideShellByConnectivity();
    require(stitcher.getDividedShells().size() == 1, "stitching into one shell");

    skVek::ShellBoundaries boundaries(stitcher.getDividedShells().front().get());
    boundaries.compute();
    require(boundaries.getNumBoundaries() == 0, "closing the shell");
    return stitcher.getDividedShells().front();
}

double volumeOf(const skGeom::CompactMesh& mesh) {
    std::set<std::pair<int, int>> edges;
    double volume = 0;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const int* corners = mesh.getTriangle(t);
        // A directed edge that turns up twice means that two triangles run the same way along it,
        // or that more than two share it.
        for (int i = 0; i < 3; ++i)
            require(edges.emplace(corners[i], corners[(i + 1) % 3]).second, "orienting the mesh");
        const auto corner = [&](int i) { return skLinear::Vector(mesh.getVertices() + 3 * corners[i]); };
        // Adds the signed tetrahedron between the origin and the triangle. Parts outside the solid
        // cancel out, and abs at the end allows for a mesh oriented inwards.
        volume += dot(corner(0), cross(corner(1), corner(2))) / 6;
    }
    for (const auto& [from, to] : edges) require(edges.contains({to, from}), "closing the mesh");
    return std::abs(volume);
}

}  // namespace example
