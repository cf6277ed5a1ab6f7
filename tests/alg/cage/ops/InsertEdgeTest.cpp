#include <gmock/gmock.h>
#include <quillory/SubdivInsertEdge.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivSymmetry.h>

#include <functional>
#include <tuple>

#include "CageMeasures.h"

namespace skVek {
namespace {

using namespace fixtures;
using skGeom::TopoMeshEdge;
using skLinear::Point;
using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::SizeIs;

const skLinear::AffineMatrix kIdentity;

std::vector<double> coordinates(const std::vector<Point>& points, int axis) {
    std::vector<double> values;
    for (const Point& point : points) values.push_back(point[axis]);
    return values;
}

/// Of both ends of each edge.
std::vector<double> coordinates(const std::vector<TopoMeshEdge>& edges, int axis) {
    std::vector<double> values;
    for (const TopoMeshEdge edge : edges)
        values.insert(values.end(), {edge.vertex().point()[axis], edge.endVertex().point()[axis]});
    return values;
}

std::vector<TopoMeshEdge> edgesOnLine(const TestCage& plane, double x) {
    return {edgeAt(plane, {x, 0.5, 0}), edgeAt(plane, {x, -1.5, 0}), edgeAt(plane, {x, 1.5, 0}),
            edgeAt(plane, {x, -0.5, 0})};
}

TEST(InsertEdgeLoop, CutsACubeAndSlides) {
    const TestCage cage(cube());
    SubdivInsertEdgeLoop tool;
    EXPECT_FALSE(tool.insertLoop());
    EXPECT_FALSE(tool.setParams(cage, cage.edge(0, 4), cage.vertex(1), 0.25, kDefault, false));
    ASSERT_TRUE(tool.setParams(cage, cage.edge(4, 0), cage.vertex(0), 0.25, kDefault, false));
    EXPECT_EQ(coordinates(tool.getPreviewPoints(kIdentity), 2), std::vector(5, -0.5));
    EXPECT_EQ(coordinates(tool.getManipNegativePoints(kIdentity), 2), std::vector(5, -1.0));
    EXPECT_EQ(coordinates(tool.getManipPositivePoints(kIdentity), 2), std::vector(5, 1.0));

    ASSERT_TRUE(tool.insertLoop());
    EXPECT_FALSE(tool.insertLoop());
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(12, 10));
    EXPECT_EQ(coordinates(tool.getNewEdges(), 2), std::vector(8, -0.5));
    tool.slideLoop(-0.75);
    EXPECT_EQ(coordinates(tool.getNewEdges(), 2), std::vector(8, 0.5));
    tool.changeInsertType(kAlternate);
    EXPECT_EQ(coordinates(tool.getNewEdges(), 2), std::vector(8, -0.25));
    EXPECT_TRUE(isConsistent(cage));
}

TEST(InsertEdgeLoop, FollowsAnOpenStripBothWaysFromATriangle) {
    Polygons strip = grid(3, 1);
    strip.points.push_back({4, 0.5, 0});
    strip.faces.push_back({3, 8, 7});
    for (const auto& [from, to] : {std::pair(1, 5), {5, 1}, {7, 3}}) {
        const TestCage cage(strip);
        SubdivInsertEdgeLoop tool;
        ASSERT_TRUE(tool.setParams(cage, cage.edge(from, to), cage.vertex(std::min(from, to)), 0.25, kDefault, false));
        EXPECT_EQ(coordinates(tool.getPreviewPoints(kIdentity), 1), std::vector(4, 0.25));
        ASSERT_TRUE(tool.insertLoop());
        EXPECT_EQ(coordinates(tool.getNewEdges(), 1), std::vector(6, 0.25));
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(13, 7));
    }
}

TEST(InsertEdgeLoop, EdgeFlowBulgesWithTheSurface) {
    // On a square tube the tangents meet each side at 45 degrees, so its middle rises by length / 4 * sin 45.
    const TestCage cage;
    makeCylinder(cage, {}, std::sqrt(2.0), 2, false, 4, 2, false, false, false, false, 0);
    const TopoMeshEdge side = edgeAt(cage, {std::sqrt(0.5), std::sqrt(0.5), 0});
    SubdivInsertEdgeLoop tool;
    ASSERT_TRUE(tool.setParams(cage, side, side.vertex(), 0.5, kDefault, true) && tool.insertLoop());
    EXPECT_THAT(coordinates(tool.getNewEdges(), 0), Each(DoubleNear(std::sqrt(0.5) + 0.25, 1e-12)));
    tool.changeEdgeFlow(false);
    EXPECT_THAT(coordinates(tool.getNewEdges(), 0), Each(DoubleNear(std::sqrt(0.5), 1e-12)));
}

TEST(InsertEdgeLoop, CrossesItsImages) {
    const TestCage cage;
    makeBox(cage, {}, {2, 2, 2}, 1, 1, 1, false, false, false);
    ASSERT_TRUE(SubdivSymmetry().symmetry(cage, faceAt(cage, {1, 0, 0}), faceAt(cage, {0, 1, 0})));
    const TopoMeshEdge edge = edgeAt(cage, {0, 1, 1});
    SubdivInsertEdgeLoop tool;
    ASSERT_TRUE(tool.setParams(cage, edge, edge.vertex(), 0.5, kDefault, false) && tool.insertLoop());
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(18, 16));
    EXPECT_TRUE(vertexAt(cage, {0, 0, 1}));
    EXPECT_TRUE(cage.alg().hasValidSymmetry());
}

/// A dart (0,0), (2,tip), (4,0), (2,4), whose corner at the tip is concave, with a square beyond its side from (4,0) to
/// (2,4), each point placed by `place`.
Polygons dartStrip(double tip, const std::function<Point(double, double)>& place) {
    Polygons strip;
    for (const auto& [x, y] : {std::pair(0.0, 0.0), {2, tip}, {4, 0}, {2, 4}, {6, 5}, {8, 1}})
        strip.points.push_back(place(x, y));
    strip.faces = {{0, 1, 2, 3}, {3, 2, 5, 4}};
    return strip;
}

/// In the plane z = 0, and scaled by 10, turned about two axes and moved far away.
const skLinear::AffineMatrix kPlacements[] = {
    kIdentity, skLinear::AffineMatrix().translate({1e4, -2e4, 5e3}).rotate({1, 2, 3}, 0.7).scale(10, 10, 10)};

TEST(InsertEdgeLoop, RefusesAStripWhoseLoopWouldLeaveAQuad) {
    // The loop joins the middles of opposite sides; at a tip of 3 that passes outside the dart.
    for (const auto& [tip, fits] : {std::pair(1.0, true), {3.0, false}}) {
        for (const auto& [scale, shift] : {std::pair(1.0, skLinear::Vector(0, 0, 0)), {1e-3, {1e4, -2e4, 5e3}}}) {
            const double c = std::cos(0.7), s = std::sin(0.7);
            const Point origin = Point(0, 0, 0) + shift;
            const double size = scale;
            const TestCage cage(
                dartStrip(tip, [&](double x, double y) { return origin + skLinear::Vector(c * x, y, s * x) * size; }));
            const std::string before = snapshot(cage);
            SubdivInsertEdgeLoop tool;
            ASSERT_TRUE(tool.setParams(cage, cage.edge(0, 1), cage.vertex(0), 0.5, kDefault, false));
            EXPECT_EQ(tool.insertLoop(), fits) << tip << ' ' << scale;
            EXPECT_EQ(cage.mesh().numFaces(), fits ? 4 : 2);
            if (!fits) {
                EXPECT_EQ(snapshot(cage), before);
            }
            EXPECT_EQ(twistedFaces(cage), 0) << tip << ' ' << scale;
            EXPECT_TRUE(isConsistent(cage));
        }
    }
}

TEST(InsertEdgeLoop, JudgesItsCutsWhereTheySlideTo) {
    // At t from the first corner of each rung, the cut through the dart passes above its tip, inside it, while
    // 4 (1 - t) > tip (1 + t); the square holds every cut. On this strip the flow runs straight, since each rung ends
    // at a corner or at a vertex of three edges.
    const std::pair<double, double> cases[] = {{2, 0.1}, {2, 0.2}, {2, 0.3}, {2, 0.5}, {3, 0.1},   {3, 0.2},
                                               {1, 0.5}, {1, 0.7}, {1, 0.8}, {1, 0.9}, {1.5, 0.4}, {1.5, 0.5}};
    for (const auto& [tip, t] : cases) {
        const bool fits = 4 * (1 - t) > tip * (1 + t);
        for (const skLinear::AffineMatrix& placement : kPlacements) {
            for (const bool edgeFlow : {false, true}) {
                const auto place = [&](double x, double y) { return Point(x, y, 0) * placement; };
                const TestCage cage(dartStrip(tip, place));
                const std::string before = snapshot(cage);
                const auto start = cage.alg().createUndoState();
                SubdivInsertEdgeLoop tool;
                ASSERT_TRUE(tool.setParams(cage, cage.edge(0, 1), cage.vertex(0), t, kDefault, edgeFlow));
                const std::string name = std::to_string(tip) + " at " + std::to_string(t);
                ASSERT_EQ(tool.insertLoop(), fits) << name;
                if (fits) {
                    EXPECT_EQ(twistedFaces(cage), 0) << name;
                    EXPECT_TRUE(vertexAt(cage, place(2 * t, tip * t))) << name;
                    EXPECT_TRUE(vertexAt(cage, place(2 + 2 * t, 4 - 4 * t))) << name;
                    EXPECT_TRUE(vertexAt(cage, place(6 + 2 * t, 5 - 4 * t))) << name;
                } else {
                    // Nothing is left open: the same strip still takes a loop nearer its first side.
                    EXPECT_EQ(snapshot(cage), before) << name;
                    EXPECT_THAT(tool.getNewEdges(), SizeIs(0));
                    ASSERT_TRUE(tool.setParams(cage, cage.edge(0, 1), cage.vertex(0), 0.05, kDefault, edgeFlow));
                    EXPECT_TRUE(tool.insertLoop()) << name;
                }
                EXPECT_EQ(cage.mesh().numFaces(), 4);
                EXPECT_TRUE(isConsistent(cage));
                cage.alg().resetToState(*start);
                EXPECT_EQ(snapshot(cage), before) << name;
            }
        }
    }
}

TEST(InsertEdgeLoop, RefusesALoopThatWouldSlideOntoOrPastTheEndsOfItsRungs) {
    // The strip's first rung is sqrt 5 long, the others sqrt 20; a distance scales with the placement. A slide uses the
    // offset's size.
    struct Case {
        double offset;
        SubdivInsertEdgeInsertType type;
        bool fits;
    };
    const Case cases[] = {{0, kDefault, false},     {1, kDefault, false},    {-0.25, kDefault, true},
                          {1, kAlternate, true},    {2.2, kAlternate, true}, {2.3, kAlternate, false},
                          {-2.3, kAlternate, false}};
    for (const Case& c : cases) {
        for (const skLinear::AffineMatrix& placement : kPlacements) {
            const auto place = [&](double x, double y) { return Point(x, y, 0) * placement; };
            const double unit = c.type == kDefault ? 1 : skLinear::distance(place(0, 0), place(1, 0));
            const TestCage cage(dartStrip(1, place));
            const std::string before = snapshot(cage);
            SubdivInsertEdgeLoop tool;
            ASSERT_TRUE(tool.setParams(cage, cage.edge(0, 1), cage.vertex(0), c.offset * unit, c.type, false));
            EXPECT_EQ(tool.insertLoop(), c.fits) << c.offset << ' ' << c.type;
            EXPECT_EQ(twistedFaces(cage), 0) << c.offset << ' ' << c.type;
            if (!c.fits) {
                EXPECT_EQ(snapshot(cage), before) << c.offset << ' ' << c.type;
            }
        }
    }
}

TEST(InsertEdgeLoop, JudgesAnEdgeFlowLoopWhereTheFlowPutsIt) {
    // Three rows of quads in columns 1, 0.05 and 0.95 wide; the loop runs along the middle row. The column line at x =
    // 1 bends out to x = 0.5 at its two ends, so the flow bows the new vertex on it towards +x by t (1 - t) / sqrt(17):
    // half the rung times half the sum of its two slide directions, (0.5, 2) / sqrt(4.25) and (0.5, -2) / sqrt(4.25).
    // Beyond 0.05, at t (1 - t) > sqrt(17) / 20, it leaves the narrow quad; the straight cut always lies in it.
    const double xs[] = {0, 1, 1.05, 2};
    for (const auto& [t, edgeFlow] :
         {std::pair(0.2, true), {0.25, true}, {0.4, true}, {0.5, true}, {0.8, true}, {0.4, false}, {0.5, false}}) {
        const double bow = edgeFlow ? t * (1 - t) / std::sqrt(17.0) : 0;
        for (const skLinear::AffineMatrix& placement : kPlacements) {
            Polygons rows = grid(3, 3);
            for (Point& point : rows.points) point = Point(xs[static_cast<int>(point[0])], point[1], 0);
            rows.points[1] = Point(0.5, 0, 0);
            rows.points[13] = Point(0.5, 3, 0);
            for (Point& point : rows.points) point = point * placement;
            const TestCage cage(rows);
            const std::string before = snapshot(cage);
            SubdivInsertEdgeLoop tool;
            ASSERT_TRUE(tool.setParams(cage, cage.edge(5, 9), cage.vertex(5), t, kDefault, edgeFlow));
            const std::string name = std::to_string(t) + (edgeFlow ? " along the flow" : " straight");
            ASSERT_EQ(tool.insertLoop(), bow < 0.05) << name;
            if (bow < 0.05) {
                EXPECT_TRUE(vertexAt(cage, Point(1 + bow, 1 + t, 0) * placement)) << name;
                EXPECT_EQ(twistedFaces(cage), 0) << name;
                EXPECT_EQ(cage.mesh().numFaces(), 12);
            } else {
                EXPECT_EQ(snapshot(cage), before) << name;
            }
        }
    }
}

/// A 4 x 4 grid of unit quads on the saddle z = 0.1 x y, centred on the origin, mirrored in x = y. With `dart`, the
/// corner (1, 1) of the quad over [0, 1]^2 is drawn in to (0.3, 0.3), which makes that quad a dart.
Polygons mirroredSaddle(bool dart, const skLinear::AffineMatrix& placement) {
    Polygons saddle = grid(4, 4);
    for (Point& point : saddle.points) {
        point = Point(point[0] - 2, point[1] - 2, 0.1 * (point[0] - 2) * (point[1] - 2));
        if (dart && point == Point(1, 1, 0.1)) point = Point(0.3, 0.3, 0.009);
    }
    return transformed(saddle, placement);
}

TEST(InsertEdgeLoop, JudgesWhereItCrossesItsImage) {
    // The loop runs along the row y in [0, 1] at t from y = 0, its image along the column x in [0, 1]; they cross in
    // the quad over [0, 1]^2, where the vertex they share stays at the quad's middle. In the dart that middle, (0.325,
    // 0.325), lies past its concave corner, so the piece beside that corner would face away from the quad whatever t.
    for (const bool dart : {false, true}) {
        for (const skLinear::AffineMatrix& placement : kPlacements) {
            const skLinear::Vector up = Point(0, 0, 1) * placement - Point(0, 0, 0) * placement;
            for (const auto& [t, edgeFlow] : {std::pair(0.1, false), {0.1, true}, {0.3, false}, {0.3, true}}) {
                const TestCage cage(mirroredSaddle(dart, placement));
                ASSERT_TRUE(SubdivSymmetry().symmetry(cage, cage.face(1), cage.face(4)));
                const std::string before = snapshot(cage);
                SubdivInsertEdgeLoop tool;
                ASSERT_TRUE(tool.setParams(cage, cage.edge(10, 15), cage.vertex(10), t, kDefault, edgeFlow));
                const std::string name = std::to_string(t) + (edgeFlow ? " along the flow" : " straight");
                ASSERT_EQ(tool.insertLoop(), !dart) << name;
                if (dart) {
                    EXPECT_EQ(snapshot(cage), before) << name;
                    continue;
                }
                EXPECT_EQ(cage.mesh().numFaces(), 16 + 4 + 4 + 1) << name;
                EXPECT_TRUE(vertexAt(cage, Point(0.5, 0.5, 0.025) * placement)) << name;
                for (const skGeom::TopoMeshFace face : cage.allFaces()) EXPECT_GT(dot(areaVector(face), up), 0) << name;
                EXPECT_EQ(twistedFaces(cage), 0) << name;
                EXPECT_TRUE(isConsistent(cage));
            }
        }
    }
}

/// A unit quad and, beyond its side at x = 1, a pentagon that is not simple: with a second vertex at (2, 0), with a
/// second vertex at (1, 0) next to the quad, or with sides that cross, from (1, 0) to (2, 1) and from (2, 0) to (1, 1).
Polygons besideADegenerateFace(int kind, const skLinear::AffineMatrix& placement) {
    const std::vector<std::vector<std::pair<double, double>>> beyond = {
        {{2, 0}, {2, 0}, {2, 1}}, {{1, 0}, {2, 0}, {2, 1}}, {{2, 1}, {3, 0.5}, {2, 0}}};
    Polygons faces = grid(1, 1);
    for (const auto& [x, y] : beyond.at(static_cast<std::size_t>(kind))) faces.points.push_back(Point(x, y, 0));
    faces.faces.push_back({1, 4, 5, 6, 3});
    return transformed(faces, placement);
}

TEST(InsertEdgeLoop, AddsAVertexToAnEndFaceThatWasNotSimple) {
    // The loop's one quad is sound; the pentagon beyond it only gains a vertex on its side at x = 1, which makes it
    // no worse.
    for (const int kind : {0, 1, 2}) {
        for (const skLinear::AffineMatrix& placement : kPlacements) {
            for (const bool edgeFlow : {false, true}) {
                const TestCage cage(besideADegenerateFace(kind, placement));
                const int twisted = twistedFaces(cage);
                SubdivInsertEdgeLoop tool;
                ASSERT_TRUE(tool.setParams(cage, cage.edge(2, 0), cage.vertex(2), 0.5, kDefault, edgeFlow));
                EXPECT_TRUE(tool.insertLoop()) << kind << (edgeFlow ? " along the flow" : " straight");
                EXPECT_EQ(cage.mesh().numFaces(), 3);
                EXPECT_TRUE(vertexAt(cage, Point(1, 0.5, 0) * placement)) << kind;
                EXPECT_EQ(twistedFaces(cage), twisted) << kind;
                EXPECT_TRUE(isConsistent(cage));
            }
        }
    }
}

TEST(InsertEdgeLoop, JudgesAnEndFaceOfManyCornersWhereTheFlowPutsItsVertex) {
    // The rung at x = 1 from (1, 1) to (1, 2) bows towards +x by t (1 - t) / sqrt(17) along the flow, as in the test
    // above, into a face of 17 corners beyond it, or 19 with two doubled corners, from whose far side a notch reaches
    // in to (1.03, 1.5). At t = 0.5 the vertex, at x = 1.061, lies past the notch's tip and the face would cross
    // itself; at 0.1, or straight, it does not.
    const std::vector<std::pair<double, double>> farSide = {{3.2, 1.1},  {3.3, 1.2},  {3.35, 1.3}, {3.4, 1.4},
                                                            {3.4, 1.45}, {1.03, 1.5}, {3.4, 1.55}, {3.4, 1.6},
                                                            {3.35, 1.7}, {3.3, 1.8},  {3.2, 1.9}};
    for (const bool doubled : {false, true}) {
        for (const auto& [t, edgeFlow, fits] : {std::tuple(0.5, true, false), {0.1, true, true}, {0.5, false, true}}) {
            for (const skLinear::AffineMatrix& placement : kPlacements) {
                Polygons rows = grid(3, 3);
                rows.points[1] = Point(0.5, 0, 0);
                rows.points[13] = Point(0.5, 3, 0);
                // The middle row beyond x = 1 becomes one face.
                std::erase_if(rows.faces, [](const std::vector<int>& face) { return face[0] == 5 || face[0] == 6; });
                std::vector<int> face{5, 6, 7};
                for (const auto& [x, y] : farSide) {
                    for (int copy = 0; copy < (doubled && x == 3.3 ? 2 : 1); ++copy) {
                        face.push_back(static_cast<int>(rows.points.size()));
                        rows.points.push_back(Point(x, y, 0));
                    }
                }
                face.insert(face.end(), {11, 10, 9});
                rows.faces.push_back(face);
                const TestCage cage(transformed(rows, placement));
                const std::string before = snapshot(cage);
                const int twisted = twistedFaces(cage);
                SubdivInsertEdgeLoop tool;
                ASSERT_TRUE(tool.setParams(cage, cage.edge(5, 9), cage.vertex(5), t, kDefault, edgeFlow));
                const std::string name = std::to_string(t) + (edgeFlow ? " along the flow" : " straight");
                ASSERT_EQ(tool.insertLoop(), fits) << name << (doubled ? " doubled" : "");
                if (!fits) {
                    EXPECT_EQ(snapshot(cage), before) << name;
                    continue;
                }
                const double bow = edgeFlow ? t * (1 - t) / std::sqrt(17.0) : 0;
                EXPECT_TRUE(vertexAt(cage, Point(1 + bow, 1 + t, 0) * placement)) << name;
                EXPECT_EQ(twistedFaces(cage), twisted) << name;
                EXPECT_TRUE(isConsistent(cage));
            }
        }
    }
}

TEST(InsertEdgeLoop, MakesTheRingsOfRealCagesWhereTheirCutsLieInTheirFaces) {
    // Two short strips whose cuts lie in their faces near the first side of each rung, and leave them from the middle
    // on.
    const std::vector<std::string> cages = realCages();
    for (const auto& [name, from, to] : {std::tuple("double_torus", 0, 211), {"double_torus_holes", 25, 26}}) {
        const std::string file = std::string("/") + name;
        const auto path =
            std::find_if(cages.begin(), cages.end(), [&](const std::string& stem) { return stem.ends_with(file); });
        if (path == cages.end()) GTEST_SKIP() << "QUILLORY_DATA has no cage " << name;
        for (const auto& [t, fits] : {std::pair(0.1, true), {0.25, true}, {0.5, false}, {0.75, false}}) {
            for (const bool edgeFlow : {false, true}) {
                const TestCage cage(readOff(*path + ".off"));
                const int twisted = twistedFaces(cage);
                const std::string before = snapshot(cage);
                SubdivInsertEdgeLoop tool;
                ASSERT_TRUE(tool.setParams(cage, cage.edge(from, to), cage.vertex(from), t, kDefault, edgeFlow));
                EXPECT_EQ(tool.insertLoop(), fits) << name << ' ' << t;
                EXPECT_EQ(twistedFaces(cage), twisted) << name << ' ' << t;
                if (!fits) {
                    EXPECT_EQ(snapshot(cage), before) << name << ' ' << t;
                }
                EXPECT_TRUE(isConsistent(cage));
            }
        }
    }
}

TEST(InsertEdge, CutsBothSidesOfAPathAndSlides) {
    // With the mirror the second side is the image of the first.
    for (const bool mirrored : {false, true}) {
        const TestCage cage;
        makePlane(cage, {}, {4, 4}, 4, 4, mirrored, mirrored);
        SubdivInsertEdge tool;
        EXPECT_FALSE(tool.insert());
        ASSERT_TRUE(tool.setParams(cage, edgesOnLine(cage, 0), 0.25, kDefault, true, false));
        EXPECT_THAT(coordinates(tool.getManipCenterPoints(kIdentity), 1),
                    testing::AnyOf(ElementsAre(-2, -1, 0, 1, 2), ElementsAre(2, 1, 0, -1, -2)));
        const double side = tool.getManipPositivePoints(kIdentity).at(0)[0];
        EXPECT_EQ(coordinates(tool.getManipNegativePoints(kIdentity), 0), std::vector(5, -side));

        ASSERT_TRUE(tool.insert());
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(35, 24));
        for (const double offset : {0.25, 0.5}) {
            if (offset != tool.getOffset()) tool.slide(offset);
            std::vector expected(8, side * offset);
            expected.resize(16, -side * offset);
            EXPECT_EQ(coordinates(tool.getNewEdges(), 0), expected);
        }
        tool.slide(0);
        EXPECT_EQ(tool.getOffset(), 0.0001);
        EXPECT_EQ(cage.alg().hasValidSymmetry(), mirrored);
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(InsertEdge, HasOnlyThePositiveSideOfABorder) {
    const TestCage cage;
    makePlane(cage, {}, {8, 4}, 4, 4, false, false);
    SubdivInsertEdge tool;
    const std::string before = snapshot(cage);
    ASSERT_TRUE(tool.setParams(cage, edgesOnLine(cage, 4), -0.5, kAlternate, false, false));
    EXPECT_FALSE(tool.insert());
    EXPECT_EQ(snapshot(cage), before);

    ASSERT_TRUE(tool.setParams(cage, edgesOnLine(cage, 4), 0.5, kAlternate, true, false) && tool.insert());
    EXPECT_EQ(coordinates(tool.getNewEdges(), 0), std::vector(8, 3.5));
    tool.changeInsertType(kDefault);
    EXPECT_EQ(coordinates(tool.getNewEdges(), 0), std::vector(8, 3.0));
}

TEST(InsertEdge, GoesRoundAHole) {
    Polygons frame = grid(3, 3);
    frame.faces.erase(frame.faces.begin() + 4);
    const TestCage cage(frame);
    SubdivInsertEdge tool;
    const std::vector rim{cage.edge(5, 6), cage.edge(6, 10), cage.edge(10, 9), cage.edge(9, 5)};
    ASSERT_TRUE(tool.setParams(cage, rim, 0.5, kDefault, false, false) && tool.insert());
    EXPECT_THAT(tool.getManipCenterPoints(kIdentity), SizeIs(5));
    tool.slide(0.25);
    EXPECT_THAT(tool.getNewEdges(), SizeIs(8));
    for (const TopoMeshEdge edge : tool.getNewEdges()) {
        const Point p = edge.vertex().point();
        EXPECT_EQ(std::max(std::abs(p[0] - 1.5), std::abs(p[1] - 1.5)), 0.75);
    }
    EXPECT_NEAR(area(cage), 8, 1e-12);
}

using Outline = std::vector<std::pair<double, double>>;

/// The L of three unit squares, (0,0)-(2,0)-(2,1)-(1,1)-(1,2)-(0,2), whose corner at (1,1) is concave.
const Outline kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
/// A U, 3 wide and 2 high, with a notch of 1 by 1 down from the middle of its top.
const Outline kU = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
/// A rectangle 3 by 1 whose bottom has corners at (0,0), (1,0), (2,0) and (3,0), starting from the second.
const Outline kStraight = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}, {0, 0}};

/// A prism of height 1 over an anticlockwise outline of n corners; vertex i + n stands over vertex i. Scaled, turned
/// and moved as a whole.
Polygons prism(const Outline& outline, double scale, const skLinear::Vector& shift) {
    const double c = std::cos(0.5), s = std::sin(0.5), cx = std::cos(0.3), sx = std::sin(0.3);
    Polygons prism = fixtures::prism(outline, 1, 0);
    for (Point& point : prism.points) {
        const double rx = c * point[0] - s * point[1], ry = s * point[0] + c * point[1], z = point[2];
        point = Point(0, 0, 0) + shift + skLinear::Vector(rx, cx * ry - sx * z, sx * ry + cx * z) * scale;
    }
    return prism;
}

Polygons lPrism(double scale, const skLinear::Vector& shift) { return prism(kL, scale, shift); }

TEST(InsertEdge, StaysOnOneSideAtAConcaveCorner) {
    // At the concave corner the L's sides lead to opposite sides of the selected edge, so the L can take no path
    // beside it; the wall can. Beside the edge at x = 0 both can.
    const struct {
        int from, to;
        bool lAndWall;
    } edges[] = {{4, 3, false}, {3, 2, false}, {5, 0, true}};
    const std::pair<double, skLinear::Vector> placings[] = {{1, {0, 0, 0}}, {10, {1e4, -2e4, 5e3}}};
    for (const auto& [scale, shift] : placings) {
        for (const auto& [from, to, lAndWall] : edges) {
            std::vector<bool> inserted;
            for (const auto& [offset, bothSides] : {std::pair(0.3, false), {-0.3, false}, {0.3, true}}) {
                const TestCage cage(lPrism(scale, shift));
                const std::string before = snapshot(cage);
                SubdivInsertEdge tool;
                ASSERT_TRUE(tool.setParams(cage, {cage.edge(from, to)}, offset, kDefault, bothSides, false));
                inserted.push_back(tool.insert());
                if (!inserted.back()) {
                    EXPECT_EQ(snapshot(cage), before);
                }
                EXPECT_EQ(twistedFaces(cage), 0) << from << '-' << to << ' ' << offset << ' ' << bothSides;
                EXPECT_EQ(cage.mesh().numFaces(), inserted.back() ? 8 + (bothSides && lAndWall ? 2 : 1) : 8);
                EXPECT_TRUE(isConsistent(cage));
                if (!inserted.back() || lAndWall) continue;
                // The path up the wall slides along its sides, which are as long as the wall is high.
                tool.slide(2 * offset);
                EXPECT_THAT(tool.getNewEdges(), SizeIs(1));
                const Point a = cage.vertex(from).point(), b = cage.vertex(to).point();
                for (const TopoMeshEdge edge : tool.getNewEdges()) {
                    for (const Point& p : {edge.vertex().point(), edge.endVertex().point()})
                        EXPECT_NEAR(cross(p - a, (b - a).normalized()).length(), 0.6 * scale, 1e-9 * scale);
                }
                EXPECT_EQ(twistedFaces(cage), 0);
            }
            // One side alone, the other alone, both.
            const std::vector<bool> expected =
                lAndWall ? std::vector<bool>{true, true, true} : std::vector<bool>{inserted[0], !inserted[0], true};
            EXPECT_EQ(inserted, expected) << from << '-' << to << " at scale " << scale;
        }
    }
}

TEST(InsertEdge, KeepsEachCutInsideItsFace) {
    // Beside the bottom edge from corner 0 to corner 1, a cut far enough up the cap runs across its notch, and one
    // beside a straight run of its outline runs along it; the wall beside the edge takes any cut.
    const struct {
        const Outline& outline;
        double offset;
        SubdivInsertEdgeInsertType type;
        bool capCut;
    } cases[] = {{kL, 0.3, kDefault, true},    {kL, 0.95, kDefault, false},       {kU, 0.5, kAlternate, true},
                 {kU, 1.5, kAlternate, false}, {kStraight, 0.3, kDefault, false}, {kStraight, 0.5, kAlternate, false}};
    const std::pair<double, skLinear::Vector> placings[] = {{1, {0, 0, 0}}, {10, {1e4, -2e4, 5e3}}};
    for (const auto& [scale, shift] : placings) {
        for (const auto& [outline, offset, type, capCut] : cases) {
            const double distance = type == kDefault ? offset : offset * scale;
            const int faces = static_cast<int>(outline.size()) + 2;
            int sidesCut = 0;
            for (const auto& [signedOffset, bothSides] :
                 {std::pair(distance, false), {-distance, false}, {distance, true}}) {
                const TestCage cage(prism(outline, scale, shift));
                const std::string before = snapshot(cage);
                SubdivInsertEdge tool;
                ASSERT_TRUE(tool.setParams(cage, {cage.edge(0, 1)}, signedOffset, type, bothSides, false));
                const bool inserted = tool.insert();
                EXPECT_TRUE(inserted || !bothSides);
                if (!inserted) {
                    EXPECT_EQ(snapshot(cage), before);
                }
                if (!bothSides) sidesCut += inserted;
                const int expected = !inserted ? faces : bothSides ? faces + 1 + capCut : faces + 1;
                EXPECT_EQ(cage.mesh().numFaces(), expected)
                    << outline.size() << ' ' << signedOffset << ' ' << bothSides;
                EXPECT_EQ(twistedFaces(cage), 0) << outline.size() << ' ' << signedOffset << ' ' << bothSides;
                EXPECT_TRUE(isConsistent(cage));
            }
            EXPECT_EQ(sidesCut, 1 + capCut) << outline.size() << ' ' << offset << " at scale " << scale;
        }
    }
}

TEST(InsertEdge, JudgesAnEdgeFlowCutWhereTheFlowPutsIt) {
    // Three rows of quads in columns 1, 0.05 and 0.95 wide, cut beside the path along y = 1 towards y = 2, the negative
    // side. The column line at x = 1 bends out to x = 0.5 at both ends, so the flow bows the new vertex on it towards
    // +x by t (1 - t) / sqrt(17); beyond 0.05, at t (1 - t) > sqrt(17) / 20, it leaves the narrow quad, though the
    // straight cut lies in it. With both sides, the positive side alone is cut where the negative would twist.
    struct Case {
        double offset;
        bool edgeFlow, bothSides, inserted;
        int faces;
    };
    const Case cases[] = {{-0.2, true, false, true, 12}, {-0.25, true, false, true, 12}, {-0.4, true, false, false, 9},
                          {-0.5, true, false, false, 9}, {-0.8, true, false, true, 12},  {-0.5, false, false, true, 12},
                          {0.5, true, true, true, 12},   {0.2, true, true, true, 15}};
    const double xs[] = {0, 1, 1.05, 2};
    const skLinear::AffineMatrix placements[] = {
        kPlacements[0], kPlacements[1], skLinear::AffineMatrix().translate({-3e3, 1e4, 2e3}).scale(1e-3, 1e-3, 1e-3)};
    for (const Case& c : cases) {
        for (const skLinear::AffineMatrix& placement : placements) {
            Polygons rows = grid(3, 3);
            for (Point& point : rows.points) point = Point(xs[static_cast<int>(point[0])], point[1], 0);
            rows.points[1] = Point(0.5, 0, 0);
            rows.points[13] = Point(0.5, 3, 0);
            const TestCage cage(transformed(rows, placement));
            const std::string before = snapshot(cage);
            const auto start = cage.alg().createUndoState();
            SubdivInsertEdge tool;
            ASSERT_TRUE(tool.setParams(cage, {cage.edge(4, 5), cage.edge(5, 6), cage.edge(6, 7)}, c.offset, kDefault,
                                       c.bothSides, c.edgeFlow));
            const std::string name = std::to_string(c.offset) + (c.edgeFlow ? " along the flow" : " straight") +
                                     (c.bothSides ? " on both sides" : "");
            ASSERT_EQ(tool.insert(), c.inserted) << name;
            EXPECT_EQ(cage.mesh().numFaces(), c.faces) << name;
            EXPECT_EQ(twistedFaces(cage), 0) << name;
            if (!c.inserted) {
                EXPECT_EQ(snapshot(cage), before) << name;
                SubdivControlCage::TopoChanges changes;
                EXPECT_TRUE(cage.alg().getChangesSince(*start, changes));
                EXPECT_THAT(changes.movedFaces, SizeIs(0));
            } else if (c.offset < 0) {
                const double t = -c.offset, bow = c.edgeFlow ? t * (1 - t) / std::sqrt(17.0) : 0;
                EXPECT_TRUE(vertexAt(cage, Point(1 + bow, 1 + t, 0) * placement)) << name;
            }
            EXPECT_TRUE(isConsistent(cage));
        }
    }
}

TEST(InsertEdge, CutsAlongTheFlowAcrossAFaceThatWasNotSimple) {
    // The negative side of the path at x = 1 is the pentagon with a doubled corner, cut from its bottom side to its
    // top. The piece with that corner keeps the defect it had, and gains none.
    for (const skLinear::AffineMatrix& placement : kPlacements) {
        for (const bool bothSides : {false, true}) {
            const TestCage cage(besideADegenerateFace(0, placement));
            const int twisted = twistedFaces(cage);
            SubdivInsertEdge tool;
            ASSERT_TRUE(tool.setParams(cage, {cage.edge(1, 3)}, -0.3, kDefault, bothSides, true));
            ASSERT_TRUE(tool.insert()) << bothSides;
            EXPECT_EQ(cage.mesh().numFaces(), bothSides ? 4 : 3) << bothSides;
            EXPECT_EQ(twistedFaces(cage), twisted) << bothSides;
            EXPECT_TRUE(isConsistent(cage));
        }
    }
}

TEST(InsertEdge, CutsBothSidesWhereAnImageOfACutCrossesThePath) {
    // On the saddle mirrored in x = y, the path from (-1, -2) to (-1, -1) ends at its image's end; the images of its
    // cuts cross it at (-1, -1 -+ t), and its cuts cross theirs in the quad over [-2, -1]^2. Each cut still runs
    // beside the whole path to the edge beyond its end, at x = -1 +- t. Beside the dart's side from (2, 1) to its
    // concave corner, the images of the cuts cross them in the quad over [1, 2]^2. The saddle's lines are straight, so
    // the flow keeps every vertex on them.
    struct Case {
        bool dart;
        int from, to;
        double offset;
    };
    const Case cases[] = {{false, 1, 6, 0.3}, {false, 6, 1, 0.1}, {true, 19, 18, -0.1}, {true, 19, 18, -0.3}};
    for (const Case& c : cases) {
        for (const skLinear::AffineMatrix& placement : kPlacements) {
            const skLinear::Vector up = Point(0, 0, 1) * placement - Point(0, 0, 0) * placement;
            for (const bool edgeFlow : {false, true}) {
                const TestCage cage(mirroredSaddle(c.dart, placement));
                ASSERT_TRUE(SubdivSymmetry().symmetry(cage, cage.face(1), cage.face(4)));
                SubdivInsertEdge tool;
                ASSERT_TRUE(tool.setParams(cage, {cage.edge(c.from, c.to)}, c.offset, kDefault, true, edgeFlow));
                const std::string name = std::to_string(c.from) + '-' + std::to_string(c.to) + " at " +
                                         std::to_string(c.offset) + (edgeFlow ? " along the flow" : " straight");
                ASSERT_TRUE(tool.insert()) << name;
                EXPECT_EQ(twistedFaces(cage), 0) << name;
                for (const skGeom::TopoMeshFace face : cage.allFaces()) EXPECT_GT(dot(areaVector(face), up), 0) << name;
                EXPECT_TRUE(cage.alg().hasValidSymmetry()) << name;
                EXPECT_TRUE(isConsistent(cage));
                if (c.dart) continue;
                EXPECT_EQ(cage.mesh().numFaces(), 21) << name;
                const double t = std::abs(c.offset);
                for (const double x : {-1 - t, -1 + t}) {
                    for (const double y : {-2.0, -1.0}) {
                        EXPECT_TRUE(vertexAt(cage, Point(x, y, 0.1 * x * y) * placement))
                            << name << ' ' << x << ' ' << y;
                        EXPECT_TRUE(vertexAt(cage, Point(y, x, 0.1 * x * y) * placement))
                            << name << ' ' << x << ' ' << y;
                    }
                }
            }
        }
    }
}

TEST(InsertEdge, RunsThePathFromItsFirstEdgeWhicheverOrderItIsSelectedIn) {
    // The middle line of a 2 x 6 grid, edge i from y = i to y = i + 1; the path holds the edges joined to the first.
    const TestCage cage(grid(2, 6));
    const auto line = [&](int i) { return cage.edge(3 * i + 1, 3 * i + 4); };
    const auto heights = [](int low, int high) {
        std::vector<double> up;
        for (int y = low; y <= high; ++y) up.push_back(y);
        return testing::AnyOf(testing::Eq(up), testing::Eq(std::vector(up.rbegin(), up.rend())));
    };
    const struct {
        std::vector<int> order;
        int low, high;
    } cases[] = {{{0, 1, 2, 3, 4, 5}, 0, 6}, {{5, 4, 3, 2, 1, 0}, 0, 6}, {{2, 5, 0, 3, 1, 4}, 0, 6},
                 {{1, 0, 3, 4, 5}, 0, 2},    {{4, 0, 1, 5, 3}, 3, 6},    {{3, 1, 5, 0}, 3, 4}};
    for (const auto& [order, low, high] : cases) {
        std::vector<TopoMeshEdge> path;
        for (const int i : order) path.push_back(line(i));
        SubdivInsertEdge tool;
        ASSERT_TRUE(tool.setParams(cage, path, 0.5, kDefault, true, false));
        EXPECT_THAT(coordinates(tool.getManipCenterPoints(kIdentity), 1), heights(low, high)) << order.front();
        EXPECT_THAT(coordinates(tool.getManipPositivePoints(kIdentity), 1), heights(low, high)) << order.front();
    }
}

TEST(InsertEdge, SelectsAlongOneLoop) {
    const TestCage cage(grid(3, 3));
    const SubdivInsertEdge tool;
    std::vector edges{cage.edge(1, 5), cage.edge(5, 6), TopoMeshEdge(), cage.edge(13, 9)};
    EXPECT_FALSE(tool.isValidSelection(edges, cage));
    tool.filterSelection(edges, cage);
    EXPECT_THAT(edges, ElementsAre(cage.edge(1, 5), cage.edge(13, 9)));
    EXPECT_TRUE(tool.isValidSelection(edges, cage));
    EXPECT_FALSE(tool.isValidSelection({}, cage));
    EXPECT_TRUE(tool.isValidSelection(cage.edge(0, 1), cage.edge(2, 3), cage));
    EXPECT_FALSE(tool.isValidSelection(cage.edge(0, 1), cage.edge(0, 4), cage));
    EXPECT_FALSE(tool.isValidSelection(cage.edge(0, 1), TopoMeshEdge(), cage));
}

}  // namespace
}  // namespace skVek
