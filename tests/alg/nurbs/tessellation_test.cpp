/*
 * Turns surfaces, trimmed faces and shells into triangle meshes and measures the result: area,
 * volume, closedness, distance from the true surface. Where tessNK and tessKelpie should agree, a
 * test runs through both by way of kFrontEnds; elsewhere it calls the one whose behaviour it pins
 * down. The attribute tests then add chordal UVs and tangents to a finished mesh, which needs the
 * surface that the mesh came from. Expected figures are worked out by hand from the shapes, with
 * margins for the tolerance and for float vertices.
 */
#include <gmock/gmock.h>
#include <nk/ArcLength.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <nk/reshape.h>
#include <plinth/report.h>
#include <quillory/tessAttributes.h>
#include <quillory/tessKelpie.h>
#include <quillory/tessNK.h>

#include "FaceFixtures.h"
#include "MeshMeasures.h"
#include "meshes.h"

using namespace fixtures;
using nk::kPi;
using nk::Vec3;
using skGeom::CompactMesh;

namespace {

using FrontEnd = sk::Reference<KPVPolygon> (*)(nk_ob*, const KPVTessParams&);
// The lambda fixes the last argument of tessKelpie so that both entries have one signature.
const FrontEnd kFrontEnds[] = {
    skVek::tessNK, [](nk_ob* object, const KPVTessParams& params) { return skVek::tessKelpie(object, params, false); }};

// Corners run anticlockwise in parameter space, the usual direction of an outer loop.
const Loop kUnitSquare = polygonLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

KPVTessParams within(double tolerance) {
    KPVTessParams params;
    params.setTolerance(tolerance);
    return params;
}

// Returns a copy, so the mesh outlives the polygon it came from. A null polygon is recorded as a
// failure and gives an empty mesh, which lets the caller run on.
CompactMesh onlyMesh(const sk::Reference<KPVPolygon>& polygon) {
    EXPECT_TRUE(polygon && polygon->numPieces() == 1);
    return polygon ? *polygon->getPolygonData()->getMesh() : CompactMesh();
}

Vec3 vec(const float* xyz, int index) { return nk::toVec(skGeom::pointAt(xyz, index)); }

// The middle of a flat triangle is where it tends to stray most from a curved surface, while its
// corners lie on it.
Vec3 centreOf(const CompactMesh& mesh, int triangle) {
    const auto [a, b, c] = meshes::cornersOf(mesh, triangle);
    return (nk::toVec(a) + nk::toVec(b) + nk::toVec(c)) / 3;
}

TEST(Tessellation, MeetsTheToleranceOnASphereUpToItsPoles) {
    for (const FrontEnd tessellate : kFrontEnds) {
        const CompactMesh mesh = onlyMesh(tessellate(record(sphere(10)).get(), within(0.01)));
        // The area of a sphere of radius 10 is 4 * pi * 100, and flat triangles may lose 0.3
        // percent of it.
        EXPECT_NEAR(meshes::area(mesh), 400 * kPi, 0.003 * 400 * kPi);
        // Guards against meeting the tolerance merely by making far too many triangles.
        EXPECT_LT(mesh.getNumTriangles(), 12000);
        for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
            ASSERT_NEAR(norm(vec(mesh.getVertices(), vertex)), 10, 1e-4);
            ASSERT_TRUE(isNear(vec(mesh.getNormals(), vertex), vec(mesh.getVertices(), vertex) / 10, 1e-3));
        }
        // 9.99 is the radius less the tolerance.
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle)
            ASSERT_GE(norm(centreOf(mesh, triangle)), 9.99);

        // The tolerance is loose here so that the edge length sets the size of the triangles.
        KPVTessParams limited = within(0.1);
        limited.setMaxEdgeLength(0.5);
        EXPECT_LE(skGeom::meshLongestEdge(onlyMesh(tessellate(record(sphere(10)).get(), limited))), 0.5 + 1e-6);
    }
}

TEST(Tessellation, CoversExactlyTheTrimmedRegion) {
    // Each leg is a 3-4-5 slope of length 5, and u runs from 0 to 2. The crease loop has the
    // parameter area 1.7 * 1 / 2 = 0.85, which makes 0.85 * 5 * 10 = 42.5.
    const nk::Surface folded = nk::extruded(polyline({{0, 0, 0}, {3, 0, 4}, {6, 0, 0}}), {0, 10, 0});
    // Rounding in a model's file leaves the last span's polynomial of no use beyond that span.
    nk::Surface stub =
        nk::refined(nk::elevated(plane(10, 10), nk::Direction::V, 7), nk::Direction::V, std::vector{1 - 1e-7});
    // In the last span, 1e-7 long, the last control point's influence grows as the distance in
    // spans to the power of the degree. The loop overshoots by 1e-4, or 1000 spans, so with degree
    // 7 the shift of 1e-12 would become about 1e9. The plane must go on flat instead: 10 * 10.001
    // = 100.01.
    for (const int i : {0, 1}) stub.setCv(i, stub.v.count() - 1, stub.cv(i, stub.v.count() - 1) + Vec3{0, 0, 1e-12});
    // Loops are drawn in parameters, so on the 10 x 10 plane a radius of 0.25 is 2.5 long and the
    // disc's area 6.25 pi. The ring has pi * (16 - 3.9995 * 3.9995) = 0.01257 and is only 0.0005
    // wide, half the tolerance. Slits enclose nothing, and the pinch leaves two triangles of 25.
    // The sliver's arc bulges by a control height of 1e-5, giving 100 * 1e-5 / 3. The seam loop
    // spans one whole period, so its area is the curve's length times 1.
    const struct {
        const char* name;
        nk::Surface surface;
        std::vector<Loop> loops;
        // The margin is absolute, in the same units as the area.
        double area, margin;
    } cases[] = {
        {"disc", plane(10, 10), {circleLoop({0.5, 0.5}, 0.25)}, 6.25 * kPi, 0.02},
        {"hole", plane(10, 10), {kUnitSquare, circleLoop({0.5, 0.5}, 0.25, true)}, 100 - 6.25 * kPi, 0.02},
        {"hole drawn backwards", plane(10, 10), {kUnitSquare, circleLoop({0.5, 0.5}, 0.25)}, 100 - 6.25 * kPi, 0.02},
        {"hole touching the side",
         plane(10, 10),
         {kUnitSquare, circleLoop({0.75, 0.5}, 0.25, true)},
         100 - 6.25 * kPi,
         0.02},
        {"ring thinner than the tolerance",
         plane(10, 10),
         {circleLoop({0.5, 0.5}, 0.4), circleLoop({0.5, 0.5}, 0.39995, true)},
         0.01257,
         2e-4},
        {"floating slit", plane(10, 10), {kUnitSquare, polygonLoop({{0.2, 0.3}, {0.7, 0.6}})}, 100, 1e-4},
        {"dangling slit",
         plane(10, 10),
         {polygonLoop({{0, 0}, {0.5, 0}, {0.6, 0.7}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}})},
         100,
         1e-4},
        {"pinch", plane(10, 10), {polygonLoop({{0, 0}, {0.5, 0.5}, {1, 0}, {1, 1}, {0.5, 0.5}, {0, 1}})}, 50, 1e-4},
        {"overshooting a tiny span", stub, {polygonLoop({{0, 0}, {1, 0}, {1, 1.0001}, {0, 1.0001}})}, 100.01, 1e-3},
        {"sliver with its corners in line",
         plane(10, 10),
         {{bezier({{0, .5}, {.5, .49999}, {1, .5}}, 2), polyline({{1, .5}, {.3, .5}}, 2),
           polyline({{.3, .5}, {0, .5}}, 2)}},
         3e-4,
         2e-4},
        {"crease", folded, {polygonLoop({{0.3, 0}, {2, 0.5}, {0.3, 1}})}, 42.5, 1e-4},
        {"over the seam",
         nk::extruded(periodicCubic(), {0, 0, 1}),
         {polygonLoop({{3, 0}, {7, 0}, {7, 1}, {3, 1}})},
         nk::ArcLength(periodicCubic()).total(),
         5e-3},
    };
    for (const auto& shape : cases) {
        for (const FrontEnd tessellate : kFrontEnds) {
            const CompactMesh mesh = onlyMesh(tessellate(trimmedFace(shape.surface, shape.loops).get(), within(1e-3)));
            EXPECT_NEAR(meshes::area(mesh), shape.area, shape.margin) << shape.name;
        }
    }
}

TEST(Tessellation, RefusesLoopsThatGoRoundWithoutASeam) {
    // Both loops go once round the cylinder, from u = 0 to 4 and back, but no edge joins them
    // along the seam. In the parameter plane neither closes, so there is no region to fill.
    const Loop lower{bezier({{0, .2}, {1, .5}, {3, 0}, {4, .2}}, 2)}, upper{polyline({{4, .8}, {0, .8}}, 2)};
    EXPECT_FALSE(skVek::tessKelpie(trimmedFace(cylinder(), {lower, upper}).get(), within(1e-3), false));
}

TEST(Tessellation, FollowsATwistedSurfaceWhoseParameterLinesAreStraight) {
    // The fourth corner is lifted so that z = 0.1 x y, since 0.1 * 4 * 4 = 1.6. Lines of constant
    // u or v are straight, so measuring the error along them alone would find nothing to refine.
    const std::vector<Vec3> corners{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 1.6}};
    const auto saddle = record(nk::Surface(nk::Basis::bezier(1), nk::Basis::bezier(1), corners));
    const CompactMesh mesh = onlyMesh(skVek::tessKelpie(saddle.get(), within(1e-3), false));
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const Vec3 p = centreOf(mesh, triangle);
        // Dividing the vertical gap by the length of the gradient turns it, to first order, into
        // the distance from the surface.
        ASSERT_LE(std::abs(p.z - 0.1 * p.x * p.y) / norm(Vec3{0.1 * p.x, 0.1 * p.y, 1}), 1e-3);
    }
}

TEST(Tessellation, ClosesSeamsAndPolesAtAnyTolerance) {
    const nk::Surface cones = nk::revolved(polyline({{0, 0, -2}, {1, 0, 0}, {0, 0, 1}}), {}, {0, 0, 1});
    // The volumes are 4/3 * pi * 8 for the ball, 2 * pi * pi * 3 for the torus, and pi / 3 * (2 +
    // 1) for the two cones. An Euler number of 2 means a sphere-like surface, 0 a torus.
    const struct {
        nk::Surface surface;
        double volume;
        int eulerNumber;
    } cases[] = {{sphere(2, {900, -400, 50}), 32 * kPi / 3, 2}, {torus(3, 1), 6 * kPi * kPi, 0}, {cones, kPi, 2}};
    for (const auto& shape : cases) {
        const auto shell = shellOf(wholeFace(shape.surface));
        // A tolerance of 100 exceeds the shapes themselves, yet the mesh has to stay closed and
        // keep its topology.
        for (const double tolerance : {100.0, 0.1, 2e-3}) {
            const auto mesh = skVek::tessKelpieForSTL(shell.get(), tolerance, 0);
            EXPECT_TRUE(meshes::isWatertight(*mesh));
            EXPECT_EQ(meshes::eulerNumber(*mesh), shape.eulerNumber);
            // Moving a surface by t changes its volume by about t times its area. The cap of 0.03
            // keeps the coarsest case from accepting nearly anything.
            EXPECT_NEAR(meshes::volume(*mesh), shape.volume, std::min(tolerance, 0.03) * meshes::area(*mesh));
            EXPECT_FALSE(mesh->getNormals() || mesh->getUVs());
        }
    }
}

TEST(Tessellation, GivesOnePieceOrOneForEachFace) {
    const auto shell = shellOf(wholeFace(cylinder()), wholeFace(plane(2, 3)), wholeFace(plane()));
    KPVTessParams params = within(1e-3);
    for (const FrontEnd tessellate : kFrontEnds) {
        const auto pieces = tessellate(shell.get(), params);
        ASSERT_EQ(pieces->numPieces(), 3);
        // Pieces come in the order of the faces, so number 1 is the 2 x 3 plane.
        EXPECT_NEAR(meshes::area(*pieces->getPolygonData(1)->getMesh()), 6, 1e-5);
        EXPECT_EQ(pieces->getPolygonData(1)->getMesh()->getUVRange(), skLinear::Range2d({0, 0}, {1, 1}));

        // A face brings along the faces linked after it, all in one piece: 2 pi + 6 + 1. The UV
        // range is their union, with u up to 4 from the cylinder.
        const CompactMesh ring = onlyMesh(tessellate(shell->first, params));
        EXPECT_NEAR(meshes::area(ring), 7 + 2 * kPi, 0.01);
        EXPECT_EQ(ring.getUVRange(), skLinear::Range2d({0, 0}, {4, 1}));
    }
    EXPECT_TRUE(onlyMesh(skVek::tessKelpie(shell->first->surface, params, false)).getUVRange().isEmpty());

    params.setTessellateShells(true);
    const CompactMesh whole = onlyMesh(skVek::tessNK(shell.get(), params));
    EXPECT_NEAR(meshes::area(whole), 7 + 2 * kPi, 0.01);
    // Triangles must share vertices; with separate corners there would be three times as many
    // vertices as triangles.
    EXPECT_LT(whole.getNumVertices(), whole.getNumTriangles());
    EXPECT_TRUE(whole.getUVRange().isEmpty());
    // Vertex 0 lies on the cylinder of radius 1, where x and y are the outward normal.
    EXPECT_TRUE(isNear(vec(whole.getNormals(), 0), {whole.getVertices()[0], whole.getVertices()[1], 0}, 1e-6));
}

TEST(Tessellation, ReportsAFaceThatFails) {
    // Static, so that the sink can reach it without a capture.
    static std::string reported;
    const auto shell = shellOf(wholeFace(plane()), wholeFace(plane()), wholeFace(plane()));
    // Spoils the middle face only, which shows what happens to its neighbours.
    shell->first->next->surface->first->cv[0] = std::nan("");
    KPVTessParams params = within(0.01);

    const rptSink before = rptSetSink([](const char* text) { reported += text; });
    EXPECT_FALSE(skVek::tessNK(shell.get(), params));
    // The old sink goes back before the check, so later reports take their normal route.
    rptSetSink(before);
    EXPECT_EQ(reported, "skVek::tessNK: tessellation failed\n");

    // Here the failed face keeps its place as an empty piece, so indices still match the faces.
    // With setFailOnAny the whole result is null instead.
    const auto pieces = skVek::tessKelpie(shell.get(), params, false);
    ASSERT_EQ(pieces->numPieces(), 3);
    EXPECT_EQ(pieces->getPolygonData(1)->numVertices(), 0);
    params.setFailOnAny(true);
    EXPECT_FALSE(skVek::tessKelpie(shell.get(), params, false));
    EXPECT_FALSE(skVek::tessKelpie(record(circle()).get(), params, false));

    sk::list<skGeom::MeshPlacement> placements;
    skVek::tessKelpieForRP(shell.get(), placements, 0.01, 0);
    std::vector<sk::Reference<CompactMesh>> placed;
    for (const skGeom::MeshPlacement& placement : placements) placed.emplace_back(placement.mesh);
    // The failed face still has a placement, with a null mesh, so the list has one entry for each
    // face.
    EXPECT_THAT(placed, testing::ElementsAre(testing::IsTrue(), testing::IsFalse(), testing::IsTrue()));
    EXPECT_FALSE(skVek::tessKelpieForSTL(nullptr, 0.01, 0));
}

TEST(Tessellation, CutsEverySpanIntoFiveWhenSamplingIsFixed) {
    const nk::Surface surface = wavySurface(3, 4);
    const CompactMesh mesh = onlyMesh(skVek::tessKelpie(record(surface).get(), within(1e-6), true));
    // Four spans in U cut into five give 4 * 5 + 1 = 21 columns, and neighbouring cells share
    // their vertices. The tolerance of 1e-6 plays no part in the count.
    EXPECT_EQ(mesh.getNumVertices(), 21 * (5 * surface.v.spans() + 1));
}

TEST(Tessellation, IgnoresWeightsNearOneOnlyForTheCall) {
    // At u = 0.5 the weights shift x to 1e5 * (w - 1) / (w + 1). For w = 1 + 2e-5 that is 1; for 1
    // + 9e-6 it would be 0.45, but such a weight counts as 1 and x stays 0.
    for (const auto& [weight, middle] : {std::pair(1 + 9e-6, 0.0), std::pair(1 + 2e-5, 1.0)}) {
        const std::vector<Vec3> corners{{-1e5, 0, 0}, {1e5, 0, 0}, {-1e5, 1, 0}, {1e5, 1, 0}};
        const auto surface = record(
            nk::Surface(nk::Basis::bezier(1), nk::Basis::bezier(1), corners, std::vector{1.0, weight, 1.0, weight}));
        KPVTessParams params = within(0.1);
        params.setNonRationalGeometry(true);
        // Makes sure that there are vertices in the middle, the only ones compared below.
        params.setMinSubdivisions(2);
        const CompactMesh mesh = onlyMesh(skVek::tessKelpie(surface.get(), params, false));
        for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
            if (std::abs(mesh.getUVs()[2 * vertex] - 0.5) > 0.1) continue;
            EXPECT_NEAR(mesh.getVertices()[3 * vertex], middle, 1e-3);
        }
        // The flags of the caller's record must be as before, though the call may treat the
        // surface as non-rational.
        EXPECT_TRUE(surface->ratU == 1 && surface->ratV == 1);
    }
}

TEST(MeshAttributes, ChordalUVsMeasureTheTransformedSurfaceOnce) {
    // Along U, x = 2u + 4u * u, so equal steps of u are not equal lengths and plain UVs would not
    // pass for chordal ones.
    const auto surface = record(nk::extruded(bezier({{0, 0, 0}, {1, 0, 0}, {6, 0, 0}}), {0, 2, 0}));
    const auto polygon = skVek::tessNK(surface.get(), within(0.01));
    KPVPolygonData& data = *polygon->getPolygonData();
    std::vector<std::string> announced;
    data.addObserver(
        [&](const skGeom::MeshModification& change) { announced.push_back(change.vertexAttributes.at(0)); });

    skVek::computeChordalUVs(data, nullptr, skLinear::AffineMatrix::identity);
    skVek::computeChordalUVs(data, surface.get(), skLinear::AffineMatrix().scale(1, 3, 1));
    skVek::computeChordalUVs(data, surface.get(), skLinear::AffineMatrix::identity);
    // One announcement for three calls: the null surface adds nothing, and the last call finds
    // chordal UVs present and leaves them. They therefore keep the scale of 3 in y, which is
    // divided out below.
    EXPECT_THAT(announced, testing::ElementsAre(skRen::MeshAttrChordalUVs));
    for (int vertex = 0; vertex < data.numVertices(); ++vertex) {
        const float* chordal = data.getChordalUVs()->asFloat() + 2 * vertex;
        EXPECT_TRUE(isNear({chordal[0], chordal[1] / 3, 0}, vec(data.getMesh()->getVertices(), vertex), 0.02));
    }
}

TEST(MeshAttributes, TangentsFormAFrameWithTheNormalEvenAtPoles) {
    nk::Surface ball = sphere(3, {1, 2, 3});
    ball.v.setDomain({-kPi / 2, 0.7});
    const auto surface = record(ball);
    const auto polygon = skVek::tessNK(surface.get(), within(0.1));
    KPVPolygonData& data = *polygon->getPolygonData();
    skVek::computeUVTangents(data, surface.get());
    for (int vertex = 0; vertex < data.numVertices(); ++vertex) {
        const Vec3 u = vec(data.getUTangents()->asFloat(), vertex);
        // U runs round the z axis, so its tangent is horizontal, even at the poles, where the U
        // derivative vanishes and another way to a direction is needed.
        ASSERT_NEAR(u.z, 0, 1e-4);
        // The order of the cross product matters: the frame must turn the same way as the mesh
        // normal.
        ASSERT_TRUE(isNear(cross(u, vec(data.getVTangents()->asFloat(), vertex)),
                           vec(data.getMesh()->getNormals(), vertex), 1e-4));
    }
}

}  // namespace
