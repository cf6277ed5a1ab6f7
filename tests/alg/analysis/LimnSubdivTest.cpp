/*
 * Checks the limit surface of subdivision cages against known positions, against refinement and
 * for smoothness across seams. Small helpers build cages, disturb their points, remove faces and
 * mark creases. Creases live in the records of the mesh's edges, so a test marks them first and
 * then builds or updates the patches that should show them. Other tests cover the reuse of patches
 * that the caller holds, input that is not finite, and the face counts of uniform tessellation.
 */
#include <gmock/gmock.h>
#include <nk/nk.h>
#include <quillory/LimnSubdiv.h>
#include <quillory/SubdivLimitSurfaceTopology.h>

#include "LimitPatches.h"
#include "TestCage.h"

namespace {

using namespace fixtures;
using skGeom::TopoMeshEdge;
using skLinear::Point;
using skLinear::Vector;

// Each of the two directed edges has its own record, so both are marked; a border edge has no
// twin.
void crease(TopoMeshEdge edge) {
    skVom::subdivTopo::edgeRecord(edge).creased = true;
    if (edge.twin()) skVom::subdivTopo::edgeRecord(edge.twin()).creased = true;
}

// The offsets depend only on a point's place in the list, so each run gets the same irregular
// cage.
Polygons shaken(Polygons polygons, const Vector& shift = {}) {
    double phase = 0;
    for (Point& point : polygons.points) {
        phase += 1;
        point += shift + 0.2 * Vector(std::sin(3 * phase), std::cos(5 * phase), std::sin(7 * phase));
    }
    return polygons;
}

// The faces must come in descending order, because erasing one renumbers those after it.
Polygons without(Polygons polygons, std::initializer_list<int> descendingFaces) {
    for (int face : descendingFaces) polygons.faces.erase(polygons.faces.begin() + face);
    return polygons;
}

/// Triangles round an apex, on a base of as many sides.
Polygons pyramid(int sides) {
    Polygons pyramid = polygon(sides);
    pyramid.points.emplace_back(0, 0, -1);
    // Each triangle runs along its base edge against the base's own direction, as neighbours in a
    // consistently oriented mesh must. The base stays face 0 and the apex has the number `sides`.
    for (int i = 0; i < sides; ++i) pyramid.faces.push_back({(i + 1) % sides, i, sides});
    return pyramid;
}

/// A tall prism of radius 1/2 and height 1: quadrilaterals round the sides of two faces of as many sides.
Polygons prism(int sides) {
    Polygons prism = polygon(sides);
    prism.add(polygon(sides), {0, 0, 2});
    // The sides run from i to i + 1 along the lower face, so that face has to run the other way.
    std::reverse(prism.faces[0].begin(), prism.faces[0].end());
    for (int i = 0; i < sides; ++i) prism.faces.push_back({i, (i + 1) % sides, sides + (i + 1) % sides, sides + i});
    for (Point& point : prism.points) point = Point(0.5 * Vector(point));
    return prism;
}

// For a cube round the origin the corner rule (9v + 4 * sum of neighbours + sum of face diagonals)
// / 24 gives (9 + 4 - 1) / 24 = 1/2 in each coordinate.
TEST(LimitSurface, OfACubeIsRoundAndWithAllEdgesCreasedTheCube) {
    const TestCage cage(cube());
    const LimitPatches round(cage.mesh());
    const skVek::SubdivLimitSurfaceTopology map(cage);
    for (TopoMeshEdge edge : cage.mesh().edges()) {
        const Vector centre = Vector(combine(edge.vertex().point(), edge.next().endVertex().point()));
        const Point corner(0.5 * Vector(edge.vertex().point()));
        EXPECT_TRUE(equivalent(round.point(edge, 0, 0), corner) &&
                    equivalent(map.getLimitSurfacePosition(edge.vertex()), corner));
        // One refinement puts the face point at 1, the edge points at 3/4 and the corners at 5/9
        // of the face's height, so the limit is (16 + 4 * 4 * 3/4 + 4 * 5/9) / 36 = 68/81.
        EXPECT_TRUE(equivalent(round.point(edge, 1, 1), Point(68.0 / 81 * centre)));
        // Marks the edge only after its checks; `round` and `map` were built before and are still
        // expected to give the smooth limit on later passes.
        crease(edge);
    }
    const LimitPatches sharp(cage.mesh());
    // With all edges creased the faces stay flat. A patch covers a quarter of its face, so the
    // parameters 0.3 and 0.8 are 0.15 and 0.4 of the sides.
    for (TopoMeshEdge edge : cage.mesh().edges()) {
        const Point corner = edge.vertex().point();
        const Point expected =
            corner + 0.15 * (edge.endVertex().point() - corner) + 0.4 * (edge.prev().vertex().point() - corner);
        EXPECT_TRUE(equivalent(sharp.point(edge, 0.3, 0.8), expected));
    }
}

TEST(LimitSurface, IsSmoothGapFreeAndWhereRefinementLeads) {
    const struct {
        const char* name;
        Polygons polygons;
        std::vector<std::pair<int, int>> creases;
        // Set where three creases meet at a pole, for which a large kink at the corner is allowed.
        bool isPointed = false;
    } cases[] = {{"far cube", shaken(cube(), {1e5, -2e5, 3e5}), {}},
                 {"pyramid", shaken(pyramid(5)), {}},
                 {"open pyramid", shaken(without(pyramid(5), {1})), {}},
                 {"triangle", shaken(polygon(3)), {}},
                 {"sixteen-sided prism", prism(16), {}},
                 {"inner corner", shaken(without(grid(2, 2), {3})), {}},
                 {"bow tie", shaken(without(grid(2, 2), {3, 0})), {}},
                 {"crease loop", shaken(cube()), {{4, 5}, {5, 7}, {7, 6}, {6, 4}}},
                 {"darts", shaken(cube()), {{4, 5}}},
                 {"crease into a border", shaken(grid(2, 2)), {{1, 4}, {4, 5}}},
                 {"three creases", shaken(grid(2, 2)), {{1, 4}, {4, 5}, {4, 7}}},
                 {"three creases, two in line", grid(2, 2), {{1, 4}, {4, 5}, {4, 7}}},
                 {"dart at a pole", shaken(pyramid(6)), {{6, 0}}},
                 {"crease through a pole", shaken(pyramid(8)), {{8, 0}, {8, 3}}},
                 {"three creases at a pole", pyramid(8), {{8, 0}, {8, 2}, {8, 4}}, true}};
    for (const auto& [name, polygons, creases, isPointed] : cases) {
        SCOPED_TRACE(name);
        const TestCage cage(polygons);
        // Must come before the patches are built, so that they take the creases into account.
        for (const auto& [from, to] : creases) crease(cage.edge(from, to));
        const LimitPatches patches(cage.mesh());
        const LimitPatches::Seams seams = patches.seams();
        EXPECT_LT(seams.gap, 1e-9);
        EXPECT_LT(seams.kink, 1e-4);
        EXPECT_LT(seams.kinkNearVertex, 0.2);
        EXPECT_LT(seams.kinkNearCorner, isPointed ? 45 : 0.2);
        EXPECT_LT(patches.distanceFromLimit(), 1e-3);
        EXPECT_LT(patches.distanceFromRefinement(6, false), 2e-3);
    }
}

TEST(LimitSurface, StaysSmoothAtAPoleOfManyFaces) {
    for (const Polygons& polygons : {shaken(pyramid(32)), pyramid(48)}) {
        const auto cone = topoMeshOf(polygons);
        const LimitPatches patches(*cone);
        EXPECT_LT(patches.seams().gap, 1e-12);
        EXPECT_LT(patches.seams().kinkNearVertex, 1e-3);
        EXPECT_LT(patches.distanceFromRefinement(3, true), 1e-12);
        EXPECT_LT(patches.distanceFromLimit(), 1e-3) << polygons.faces.size();
    }
}

// The list first holds the triangle's three patches, while the base takes one. `updateNurbs` is
// expected to refuse it and note nothing; `updatePatches` shortens it and keeps the first surface
// object.
TEST(LimitSurface, UpdatesTheCallersPatchesInPlace) {
    const TestCage cage(pyramid(4));
    skVek::LimnSubdiv subdiv(cage.mesh());
    skGeom::TopoMeshFace base = cage.face(0);
    skGeom::TopoMeshFace triangle = cage.face(1);
    // A reference into the face's record, so the later checks see what the updates write there.
    const auto& noted = skVom::subdivTopo::faceRecord(base).patches;
    EXPECT_EQ(subdiv.getNurbsCount(base), 1);
    EXPECT_EQ(subdiv.getPatchCount(triangle), 3);

    std::list<nk_surface*> patches = subdiv.getNurbs(triangle);
    nk_surface* const kept = patches.front();
    EXPECT_FALSE(subdiv.updateNurbs(base, patches));
    EXPECT_TRUE(noted.empty());
    subdiv.updatePatches(base, patches);
    EXPECT_THAT(patches, testing::ElementsAre(kept));
    // The apex below pulls the smooth corner under the base plane; once the base edges are
    // creased, the corner stays in the plane at exactly 0.
    EXPECT_LT(kept->first->cv[2], 0);

    for (TopoMeshEdge edge : base.edges()) crease(edge);
    EXPECT_TRUE(subdiv.update());
    EXPECT_TRUE(subdiv.updateNurbs(base, patches));
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].surface, kept);
    EXPECT_EQ(kept->first->cv[2], 0);

    skGeom::TopoMeshFace none;
    EXPECT_FALSE(subdiv.updateNurbs(none, patches));
    subdiv.updatePatches(none, patches);
    EXPECT_TRUE(patches.empty());
}

TEST(LimitSurface, IsRefusedNextToAPointThatIsNotFinite) {
    Polygons polygons = grid(3, 1);
    polygons.points[0][2] = std::nan("");
    const auto mesh = topoMeshOf(polygons);
    skVek::LimnSubdiv subdiv(*mesh);
    // The second face does not touch the bad point, but its limit depends on the first, which
    // does. The third has no such neighbour and must work.
    const skGeom::TopoMeshFace second = mesh->firstFace().nextFace();
    std::list<nk_surface*> patches;
    EXPECT_FALSE(subdiv.updateNurbs(second, patches));
    EXPECT_TRUE(patches.empty() && subdiv.getNurbs(mesh->firstFace()).empty());
    ASSERT_TRUE(subdiv.updateNurbs(second.nextFace(), patches));
    nk_delete(&patches.front());
}

TEST(UniformTessellation, CountsFollowTheLevel) {
    const auto mesh = topoMeshOf(pyramid(5));
    // Level 1 makes a quadrilateral for each corner of a face, 5 * 3 + 5 = 20, and each further
    // level four of each, so level 3 has 320. A negative level counts as 0.
    for (const auto& [level, faces] : {std::pair(-1, 6), {0, 6}, {1, 20}, {3, 320}}) {
        const auto fine = skVek::uniformTessellation(*mesh, level);
        EXPECT_EQ(fine->numFaces(), faces);
        // Euler's formula for a closed surface; `numEdges` counts both directions of an edge,
        // hence the half.
        EXPECT_EQ(fine->numVertices() - fine->numEdges() / 2 + faces, 2);
        for (TopoMeshEdge edge : fine->edges()) ASSERT_TRUE(edge.twin() && edge.twin().vertex() == edge.endVertex());
    }
    // Level 15 would need 20 * 4^14 faces, about 5.4e9, more than a 32-bit int holds. An empty
    // mesh stays empty at whatever level.
    EXPECT_FALSE(skVek::uniformTessellation(*mesh, 15));
    EXPECT_EQ(skVek::uniformTessellation(*topoMeshOf({}), 1 << 30)->numFaces(), 0);
}

}  // namespace
