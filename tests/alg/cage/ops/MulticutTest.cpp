#include <gmock/gmock.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivMulticut.h>
#include <quillory/SubdivPrimitives.h>

#include <numbers>

#include "CageMeasures.h"
#include "RandomModeller.h"

namespace skVek {
namespace {

using namespace fixtures;
using skLinear::Point;
using testing::ElementsAre;
using testing::SizeIs;
using Click = std::pair<skGeom::TopoMeshEntity, double>;

const skLinear::ProjMatrix kFromAbove;

/// At `point`, on the edge whose middle is given.
Click clickAt(const TestCage& cage, const Point& middle, const Point& point) {
    const skGeom::TopoMeshEdge edge = edgeAt(cage, middle);
    return {edge, distance(edge.vertex().point(), point) / distance(edge.vertex().point(), edge.endVertex().point())};
}

std::vector<int> pathOf(SubdivMulticut& knife) {
    std::vector<int> path;
    knife.getCreatedVerts(path);
    return path;
}

TEST(Multicut, CutsAcrossFacesInOrder) {
    const TestCage cage;
    makePlane(cage, {}, {3, 1}, 3, 1, false, false);
    SubdivCrease().crease(cage, {edgeAt(cage, {0.5, 0, 0})});
    SubdivMulticut knife;
    int vertex = -1;
    EXPECT_FALSE(knife.slideToVertex(vertex, 0.5, kFromAbove));
    EXPECT_FALSE(knife.insertPoint(cage, {cage.face(0), 0}, kFromAbove, vertex));
    EXPECT_FALSE(knife.insertPoint(cage, {cage.face(0).edge(), 1.5}, kFromAbove, vertex));
    EXPECT_FALSE(knife.hasOutputs());
    ASSERT_TRUE(knife.insertPoint(cage, clickAt(cage, {-1.5, 0, 0}, {-1.5, -0.25, 0}), kFromAbove, vertex));
    ASSERT_TRUE(knife.insertPoint(cage, clickAt(cage, {1.5, 0, 0}, {1.5, 0.25, 0}), kFromAbove, vertex));

    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(12, 6));
    const std::vector<int> path = pathOf(knife);
    ASSERT_THAT(path, SizeIs(4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cage.vertex(path[i]), vertexAt(cage, {i - 1.5, (i - 1.5) / 6, 0})) << i;
    std::vector<int> edges;
    knife.getAffectedEdges(edges);
    EXPECT_THAT(edges, SizeIs(3));
    EXPECT_THAT(skVom::subdivTopo::getCreases(cage.mesh()), SizeIs(2));
    EXPECT_TRUE(isConsistent(cage));

    EXPECT_TRUE(knife.canSnapTo(path[0]));
    EXPECT_FALSE(knife.canSnapTo(path[1]));
    knife.resetToPreviousState();
    EXPECT_THAT(pathOf(knife), ElementsAre(path[0]));
    knife.reset();
    EXPECT_FALSE(knife.hasOutputs());
}

TEST(Multicut, SlidesTheLastPointAlongEitherHalfOfAnEdge) {
    for (const auto& [from, to, y] : {std::tuple(1, 4, 0.25), {4, 1, 0.75}}) {
        const TestCage cage(grid(2, 1));
        SubdivMulticut knife;
        int vertex = -1;
        ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(0), 0}, kFromAbove, vertex));
        const auto state = cage.alg().createUndoState();
        ASSERT_TRUE(knife.insertPoint(cage, {cage.edge(from, to), 0.5}, kFromAbove, vertex));
        cage.alg().resetToState(*state);
        ASSERT_TRUE(knife.slideToVertex(vertex, 0.25, kFromAbove));
        EXPECT_EQ(cage.vertex(vertex).point(), Point(1, y, 0));
        EXPECT_THAT(pathOf(knife), ElementsAre(0, vertex));
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(7, 3));
    }
}

TEST(Multicut, CutsWhereTheEyeSeesTheSegment) {
    // The eye is at (0, 0, 3).
    Polygons roof = grid(2, 1);
    roof.points[1][2] = roof.points[4][2] = 1;
    for (Point& point : roof.points) point[1] = 2 * point[1] + 1;
    skLinear::ProjMatrix perspective;
    perspective[2][3] = -1;
    perspective[3][3] = 3;
    const TestCage cage(roof);
    SubdivMulticut knife;
    int vertex = -1;
    ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(0), 0}, perspective, vertex));
    ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(5), 0}, perspective, vertex));
    // The line is y = 1 + x in z = 0, and so y = 2/3 + x in z = 1.
    EXPECT_TRUE(vertexAt(cage, {1, 5.0 / 3, 1}));
}

TEST(Multicut, PassesThroughVerticesAndStopsAtHoles) {
    const TestCage cage(grid(3, 3));
    SubdivMulticut knife;
    int vertex = -1;
    for (const int id : {0, 15, 12}) ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(id), 0}, kFromAbove, vertex));
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(16, 12));

    Polygons frame = grid(3, 3);
    frame.faces.erase(frame.faces.begin() + 4);
    const TestCage holed(frame);
    knife.reset();
    ASSERT_TRUE(knife.insertPoint(holed, {holed.edge(4, 8), 0.5}, kFromAbove, vertex));
    const std::string before = snapshot(holed);
    EXPECT_FALSE(knife.insertPoint(holed, {holed.edge(7, 11), 0.5}, kFromAbove, vertex));
    EXPECT_EQ(snapshot(holed), before);
    EXPECT_THAT(pathOf(knife), SizeIs(1));
}

TEST(Multicut, CutsAConcaveFaceOnlyInsideIt) {
    // The segment from (0, 1.5) to (3, 0.3) has its middle in the U but crosses its notch between x = 1 and 1.25.
    // Alone, the U cannot be cut there; with a square in the notch, the cut runs across the square.
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {3, 0}, {3, 0.3}, {3, 2}, {2, 2},
                                                            {2, 1}, {1, 1}, {1, 2},   {0, 2}, {0, 1.5}};
    for (const auto& placing : {std::pair(1.0, skLinear::Vector(0, 0, 0)), {10.0, {1e4, -3e4, 0}}}) {
        const double scale = placing.first;
        const skLinear::Vector shift = placing.second;
        Polygons u;
        for (const auto& [x, y] : outline)
            u.points.push_back(Point(0, 0, 0) + shift + skLinear::Vector(x, y, 0) * scale);
        u.faces = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
        for (const bool filled : {false, true}) {
            if (filled) u.faces.push_back({6, 5, 4, 7});
            const TestCage cage(u);
            SubdivMulticut knife;
            int vertex = -1;
            ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(9), 0}, kFromAbove, vertex));
            const std::string before = snapshot(cage);
            EXPECT_EQ(knife.insertPoint(cage, {cage.vertex(2), 0}, kFromAbove, vertex), filled);
            if (!filled) {
                EXPECT_EQ(snapshot(cage), before);
                continue;
            }
            const auto at = [&](double x, double y) {
                return vertexAt(cage, Point(0, 0, 0) + shift + skLinear::Vector(x, y, 0) * scale);
            };
            EXPECT_TRUE(at(1, 1.1) && at(1.25, 1)) << scale;
            EXPECT_EQ(twistedFaces(cage), 0) << scale;
            EXPECT_TRUE(isConsistent(cage));
        }
    }
}

TEST(Multicut, PassesThroughACornerThatTheSegmentTouches) {
    // The segment from corner 0 to corner 2 touches the concave corner 4 at (2, 2), however the face is turned: the
    // cut runs through that corner, in two pieces.
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 2}, {1, 4}, {0, 4}};
    for (int turn = 0; turn < 12; ++turn) {
        const double a = 0.37 * turn, b = 0.91 * turn + 0.2;
        const skLinear::Vector u(std::cos(a), std::sin(a), 0);
        const skLinear::Vector v =
            skLinear::Vector(-std::sin(a), std::cos(a), 0) * std::cos(b) + skLinear::Vector(0, 0, 1) * std::sin(b);
        const skLinear::Vector shift = turn % 2 ? skLinear::Vector(1e4, -3e4, 2e4) : skLinear::Vector(0, 0, 0);
        Polygons face;
        for (const auto& [x, y] : outline) face.points.push_back(Point(0, 0, 0) + shift + u * x + v * y);
        face.faces = {{0, 1, 2, 3, 4, 5, 6}};
        const TestCage cage(face);
        SubdivMulticut knife;
        int vertex = -1;
        ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(0), 0}, viewAlong(cross(u, v)), vertex));
        ASSERT_TRUE(knife.insertPoint(cage, {cage.vertex(2), 0}, viewAlong(cross(u, v)), vertex)) << turn;
        EXPECT_EQ(cage.mesh().numFaces(), 3) << turn;
        EXPECT_TRUE(cage.mesh().findEdge(cage.vertex(0), cage.vertex(4))) << turn;
        EXPECT_EQ(twistedFaces(cage), 0) << turn;
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(Multicut, OrdersTheSectionOfAWarpedFaceAsTheEyeSeesIt) {
    // A comb prism whose top corners go alternately 0.7 up and down from a height of 6. Cut from the right end of the
    // top to the left end of the front, the plane under the segment meets the top's outline beside the notches too,
    // away from where the segment runs inside the top; seen on the screen, those meetings lie beyond the front edge.
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {7, 0}, {7, 2}, {6, 2}, {6, 1}, {4, 1},
                                                            {4, 2}, {3, 2}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    Polygons comb = prism(outline, 6, 0);
    for (std::size_t i = 0; i < outline.size(); ++i) comb.points[outline.size() + i][2] += i % 2 ? 0.7 : -0.7;
    skLinear::AffineMatrix far;
    far.translate({1e4, -2e4, 5e3}).rotate(skLinear::Normal(1, 2, 3), 0.7).scale(10, 10, 10);
    for (const skLinear::AffineMatrix& placing : {skLinear::AffineMatrix(), far}) {
        const TestCage cage(transformed(comb, placing));
        const skGeom::TopoMeshEdge front = cage.edge(12, 13);
        const skLinear::Vector eye =
            areaVector(front.face()).normalized() + areaVector(front.twin().face()).normalized();
        EXPECT_TRUE(
            SubdivMulticut().insertPoints(cage, {{{front.next(), 0.3}, {front.twin().next(), 0.3}}}, viewAlong(eye)));
        EXPECT_EQ(cage.mesh().numFaces(), 16);
        EXPECT_EQ(twistedFaces(cage), 0);
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(Multicut, CutsAFaceSeenEdgeOnOnlyInsideIt) {
    // A comb prism with V-shaped notches down to y = 0.6 between teeth at x = 1, 3, 5 and 7. Seen sideways along a
    // wall, the bottom shows edge-on: the plane under a segment from the wall at (4, 0.6) down to the right end meets
    // the bottom's outline four times, all at one place on the screen, and the straight way between the outer two runs
    // across the notch at x = 6. Across a single tooth of the top the cut stays inside.
    std::vector<std::pair<double, double>> outline = {{0, 0}, {7, 0}};
    for (int x = 7; x >= 0; --x) outline.push_back({x, x % 2 ? 3 : 0.6});
    skLinear::AffineMatrix far;
    far.translate({1e4, -2e4, 5e3}).rotate(skLinear::Normal(1, 2, 3), 0.7).scale(10, 10, 10);
    for (const double warp : {0.2, 1.0}) {
        for (const skLinear::AffineMatrix& placing : {skLinear::AffineMatrix(), far}) {
            const TestCage cage(transformed(prism(outline, 1, warp), placing));
            const int twisted = twistedFaces(cage);
            const std::string before = snapshot(cage);
            const skGeom::TopoMeshEdge wall = cage.edge(15, 5), end = cage.edge(2, 1);
            const bool cut =
                SubdivMulticut().insertPoints(cage, {{{wall, 0.7}, {end, 0.3}}}, viewAlong(areaVector(wall.face())));
            EXPECT_EQ(twistedFaces(cage), twisted) << warp;
            if (!cut) {
                EXPECT_EQ(snapshot(cage), before) << warp;
            }
            EXPECT_TRUE(isConsistent(cage));

            const TestCage tooth(transformed(prism(outline, 1, warp), placing));
            const skGeom::TopoMeshEdge side = tooth.edge(13, 14);
            ASSERT_TRUE(SubdivMulticut().insertPoints(tooth, {{{side, 0.5}, {tooth.edge(14, 15), 0.5}}},
                                                      viewAlong(areaVector(side.face()))))
                << warp;
            EXPECT_EQ(tooth.mesh().numFaces(), 13);
            EXPECT_EQ(twistedFaces(tooth), twistedFaces(TestCage(transformed(prism(outline, 1, warp), placing))));
        }
    }
}

TEST(Multicut, CutsAWarpedFaceThatItsPlaneMeetsTwiceOnlyInsideIt) {
    // Prisms with their tops strongly warped. Under a tilted eye the plane under the segment may meet a top's outline
    // only twice, while the straight way between the two meetings, seen along the top's normal, runs outside it past a
    // reflex corner: the cut must not take it, and a piece of the top would be a bow-tie if it did. Across a single
    // point of the star the cut stays inside and must be made.
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; ++i)
        star.push_back({(i % 2 ? 1.1 : 3) * std::cos(0.2 * std::numbers::pi * i),
                        (i % 2 ? 1.1 : 3) * std::sin(0.2 * std::numbers::pi * i)});
    std::vector<std::pair<double, double>> zigzag;
    for (int x = 0; x <= 6; ++x) zigzag.push_back({x, x % 2});
    for (int x = 6; x >= 0; --x) zigzag.push_back({x, x % 2 + 1.3});
    struct Case {
        const char* name;
        const std::vector<std::pair<double, double>>& outline;
        /// Each click at a fraction along the edge from one vertex to another.
        std::array<std::tuple<int, int, double>, 2> clicks;
        skLinear::Vector eye;
        bool mustCut;
    };
    const Case cases[] = {
        {"star, top to a wall", star, {{{12, 13, 0.064}, {6, 16, 0.518}}}, {-0.59, 0.39, 0.254}, false},
        {"zigzag, bottom to the top", zigzag, {{{1, 2, 0.661}, {21, 22, 0.121}}}, {-0.888, -0.948, -0.167}, false},
        {"star, across a point", star, {{{11, 12, 0.5}, {12, 13, 0.5}}}, {-0.59, 0.39, 0.254}, true},
    };
    skLinear::AffineMatrix far, small;
    far.translate({1e4, -2e4, 5e3}).rotate(skLinear::Normal(1, 2, 3), 0.7).scale(10, 10, 10);
    small.translate({3, 1, -2}).scale(0.1, 0.1, 0.1);
    for (const Case& c : cases) {
        for (const double warp : {0.6, 0.9}) {
            for (const skLinear::AffineMatrix& placing : {skLinear::AffineMatrix(), far, small}) {
                SCOPED_TRACE(testing::Message() << c.name << ", warp " << warp);
                const TestCage cage(transformed(prism(c.outline, 1, warp), placing));
                const int twisted = twistedFaces(cage);
                const std::string before = snapshot(cage);
                std::list<Click> polyline;
                for (const auto& [from, to, t] : c.clicks) polyline.emplace_back(cage.edge(from, to), t);
                const skLinear::Vector eye = (Point(0, 0, 0) + c.eye) * placing - Point(0, 0, 0) * placing;
                const bool cut = SubdivMulticut().insertPoints(cage, {polyline}, viewAlong(eye));
                EXPECT_TRUE(cut || !c.mustCut);
                EXPECT_EQ(twistedFaces(cage), twisted);
                if (!cut) {
                    EXPECT_EQ(snapshot(cage), before);
                }
                EXPECT_TRUE(isConsistent(cage));
            }
        }
    }
}

TEST(Multicut, CutsPolylinesOnSharedEdgesAndTheirImages) {
    const TestCage cage;
    makePlane(cage, {}, {2, 2}, 1, 1, false, false);
    const auto at = [&](double x, double y) { return clickAt(cage, {x, 0, 0}, {x, y, 0}); };
    SubdivMulticut knife;
    ASSERT_TRUE(knife.insertPoints(cage, {{at(-1, -0.5), at(1, -0.5)}, {at(1, 0.5), at(-1, 1)}}, kFromAbove));
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(7, 3));
    EXPECT_TRUE(vertexAt(cage, {1, 0.5, 0}));
    EXPECT_FALSE(knife.hasOutputs());

    makePlane(cage, {}, {2, 2}, 1, 1, true, false);
    ASSERT_TRUE(knife.insertPoints(cage, {{at(-1, -0.5), at(1, 0.7)}}, kFromAbove));
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(9, 4));
    EXPECT_TRUE(vertexAt(cage, {0, 0.1, 0}));
    EXPECT_TRUE(cage.alg().hasValidSymmetry());
}

TEST(Multicut, KeepsImagesOutOfThePath) {
    // The second cut crosses its image in the middle of a face.
    for (const auto& [columns, xs] : {std::pair<int, std::vector<double>>(6, {0, 1, 2, 3}), {3, {-3, -1, 0, 1, 3}}}) {
        const TestCage cage;
        makePlane(cage, {}, {6, 2}, columns, 1, true, false);
        SubdivMulticut knife;
        int vertex = -1;
        ASSERT_TRUE(knife.insertPoint(cage, {vertexAt(cage, {xs.front(), -1, 0}), 0}, kFromAbove, vertex));
        ASSERT_TRUE(knife.insertPoint(cage, clickAt(cage, {3, 0, 0}, {3, 0.5, 0}), kFromAbove, vertex));
        std::vector<double> found;
        for (const int id : pathOf(knife)) found.push_back(cage.vertex(id).point()[0]);
        EXPECT_THAT(found, testing::Pointwise(testing::DoubleNear(1e-12), xs));
        std::vector<int> edges;
        knife.getAffectedEdges(edges);
        EXPECT_THAT(edges, SizeIs(xs.size() - 1));
    }
}

TEST(Multicut, GivesAnEdgeAsASpline) {
    const TestCage cage(grid(1, 1));
    const auto line = SubdivMulticut().getEdgeSpline(cage, cage.edge(1, 3), skLinear::AffineMatrix().scale(2, 3, 1));
    EXPECT_EQ(Point(line->first->cv), Point(2, 0, 0));
    EXPECT_EQ(Point(line->last->cv), Point(2, 3, 0));
    EXPECT_EQ(std::pair(*line->first->knot, *line->last->knot), std::pair(0.0, 1.0));
}

}  // namespace
}  // namespace skVek
