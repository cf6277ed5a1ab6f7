/*
 * Checks how meshes are cut by planes and how the pieces are chained. The section classes turn
 * crossed triangles into Segments, whose ids carry the number of the plane, and either return
 * these as they are or merge them into splines by joining ends that lie close together. Merging is
 * tested first on segments made by hand, then the cuts on shapes whose section lengths follow from
 * geometry. The last test repeats the cuts on several threads that share one mesh.
 */
#include "meshes.h"
#include "section_measures.h"

#include <nk/flatten.h>
#include <quillory/MergeSegments.h>
#include <quillory/MeshSections.h>
#include <quillory/MeshTriangles.h>

#include <numeric>
#include <thread>

using namespace skVek;
using namespace skGeom;
using namespace skLinear;
using testing::ElementsAre;

namespace {

Segment segment(const Point& a, const Point& b, int startId = 0, int endId = 0) {
    Segment result(a, b);
    result.setIds(startId, endId);
    return result;
}

struct Merged {
    std::vector<std::deque<int>> ids;
    SplineList splines;
};

Merged merge(const std::deque<Segment>& segments, float tolerance,
             const MergeSegments::VertexMergeVeto* veto = nullptr) {
    Merged merged;
    std::deque<std::deque<int>*> ids;
    MergeSegments()(merged.splines, ids, veto, segments, tolerance);
    // The id sequences come back as raw pointers that the caller owns; the temporary unique_ptr
    // frees each one after it has been copied.
    for (std::deque<int>* sequence : ids) merged.ids.push_back(*std::unique_ptr<std::deque<int>>(sequence));
    return merged;
}

// The box lies at 7 to 8 in x and y, clear of the cube, so only the planes across z give segments.
// A spacing of 0.5 puts three of them at -0.5, 0 and 0.5. The box and the spacing are measured in
// the frame if there is one.
std::deque<Segment> cutCubeAlongZ(float spacing, const AffineMatrix* frameToMesh = nullptr) {
    skUtil::Progress progress;
    std::deque<Segment> segments;
    const AffineMatrix toMesh = frameToMesh ? *frameToMesh : AffineMatrix();
    MeshXYZSections()(progress, meshes::cube(), {}, BoundingBox(Point(7, 7, -0.5), Point(8, 8, 0.5)), {1, 1, spacing},
                      1e-6, 1e-4f, !frameToMesh, toMesh, toMesh.inverse(), nullptr, nullptr, &segments);
    EXPECT_EQ(progress.get(), 1);
    return segments;
}

}  // namespace

TEST(MergeSegments, GrowsAtBothEndsRoundAcuteCornersAndDropsRepeats) {
    // The chain runs from x = -1 through 0 and 1 to (0, 0.1, 0). Where two ends meet, the id
    // already in the chain stays: 2 is kept rather than 4, and 1 rather than 7. The third segment
    // is the first one reversed, so its ids 5 and 6 do not appear.
    const Merged merged = merge({segment({0, 0, 0}, {1, 0, 0}, 1, 2), segment({0, 0.1, 0}, {1, 0, 0}, 3, 4),
                                 segment({1, 0, 0}, {0, 0, 0}, 5, 6), segment({0, 0, 0}, {-1, 0, 0}, 7, 8)},
                                1e-4f);
    EXPECT_THAT(merged.ids, ElementsAre(ElementsAre(8, 1, 2, 3)));
    EXPECT_EQ(nk::flatten(merged.splines.front().get()).startPoint().x, -1);
}

TEST(MergeSegments, JoinsWithinTheBoxAndBelowTwiceTheToleranceSquared) {
    // Two limits apply. The first gap is 0.0156 long but within 0.01 on each axis, so it joins,
    // while 0.011 on one axis does not. At a tolerance of 5 the square decides: 2.9 squared is
    // 8.41, below 2 * 5 = 10, but 3.3 squared is 10.89.
    const struct {
        Vector gap;
        float tolerance;
        std::size_t chains;
    } cases[] = {
        {{0.009, 0.009, 0.009}, 0.01f, 1}, {{0.011, 0, 0}, 0.01f, 2}, {{2.9, 0, 0}, 5, 1}, {{3.3, 0, 0}, 5, 2}};
    for (const auto& [gap, tolerance, chains] : cases)
        EXPECT_EQ(merge({segment({-50, 0, 0}, {}), segment(Point(gap), {50, 0, 0})}, tolerance).splines.size(), chains);
}

TEST(MergeSegments, AbsorbsSegmentsWithoutLength) {
    // Enough of them at one place to take minutes if each were chained in turn.
    std::deque<Segment> segments(30000, segment({1, 0, 0}, {1, 0, 0}, 5, 5));
    // The empty segments all sit on the end with id 2, so a single id 5 in the result would show
    // that one of them had been chained.
    segments.push_front(segment({0, 0, 0}, {1, 0, 0}, 1, 2));
    EXPECT_THAT(merge(segments, 1e-4f).ids, ElementsAre(ElementsAre(1, 2)));
}

TEST(MergeSegments, ClosesAnEndAtTheFirstVeto) {
    struct SameId : MergeSegments::VertexMergeVeto {
        bool mayMerge(int a, int b) const override { return a == b; }
    } veto;
    // The second segment touches the end at (1, 0, 0), but its id 2 differs from 1 and is vetoed.
    // The third is within the tolerance and has the matching id 1, yet it is not tried in its
    // place, so three splines remain.
    const Merged merged = merge({segment({0, 0, 0}, {1, 0, 0}, 0, 1), segment({1, 0, 0}, {1, 1, 0}, 2, 3),
                                 segment({1.001, 0, 0}, {2, 0, 0}, 1, 4)},
                                0.01f, &veto);
    EXPECT_EQ(merged.splines.size(), 3u);
}

TEST(MeshMergeSegments, JoinsOnlyTrianglesThatShareAVertex) {
    const CompactMesh cube = meshes::cube();
    for (const auto& [triangle, expected] : {std::pair{1, 1u}, {2, 2u}}) {
        SplineList splines;
        std::deque<std::deque<MeshCoord>> chains;
        const MeshMergeSegments merger(cube);
        // Both segments meet exactly at (1, 0, 0), so only their triangles can keep them apart.
        // The segment ids pick entries of the coordinate list: 0 stands for triangle 0, and 1 for
        // the triangle of the case.
        merger(splines, chains, {segment({0, 0, 0}, {1, 0, 0}, 0, 0), segment({1, 0, 0}, {2, 0, 0}, 1, 1)},
               {{0, 1, 0, 0}, {triangle, 1, 0, 0}}, 1e-4);
        EXPECT_EQ(splines.size(), expected);
        EXPECT_EQ(chains.back().back().triangle, triangle);
    }
}

TEST(MeshTriLineIntersect2D, ClipsASegmentToATriangle) {
    const float vertices[] = {0, 0, 4, 0, 0, 4, 8, 0};
    // The line y = 1 enters the first triangle at x = 0 and leaves it at x = 3, where x + y = 4,
    // whichever way the corners run. Touching only the corner (4, 0) gives nothing. Vertices 0, 1
    // and 3 are in line; a segment along them yields the whole extent from 0 to 8 instead of its
    // own part, and one across them yields nothing.
    const struct {
        int triangle[3];
        std::array<float, 4> segment;
        std::vector<float> inside;
    } cases[] = {{{0, 1, 2}, {-1, 1, 9, 1}, {0, 1, 3, 1}}, {{2, 1, 0}, {-1, 1, 9, 1}, {0, 1, 3, 1}},
                 {{0, 1, 2}, {1, 1, 2, 1}, {1, 1, 2, 1}},  {{0, 1, 2}, {3, 3, 5, 1}, {}},
                 {{0, 1, 2}, {3, -1, 5, 1}, {}},           {{0, 1, 3}, {1, 0, 2, 0}, {0, 0, 8, 0}},
                 {{0, 1, 3}, {1, -1, 1, 1}, {}},           {{0, 0, 0}, {-1, 0, 1, 0}, {}}};
    for (const auto& [triangle, line, inside] : cases) {
        std::vector<float> found(4);
        if (!MeshTriLineIntersect2D(&line[0], &line[2]).intersect(vertices, triangle, &found[0], &found[2]))
            found.clear();
        EXPECT_THAT(found, testing::Pointwise(testing::FloatNear(1e-6f), inside));
    }
}

TEST(MeshArbitrarySections, GivesOneClosedLoop) {
    // The cube has edges of length 2. Across its diagonal the section is a hexagon with sides of
    // sqrt(2), and along x = y a rectangle of 2 by 2 * sqrt(2). The octahedron is cut exactly
    // along four of its edges.
    const struct {
        CompactMesh mesh;
        Plane plane;
        double length;
    } cases[] = {{meshes::cube(), {{}, {1, 1, 1}}, 6 * std::sqrt(2)},
                 {meshes::octahedron(), {}, 4 * std::sqrt(2)},
                 {meshes::cube(), {{}, {1, -1, 0}}, 4 + 4 * std::sqrt(2)}};
    for (const auto& [mesh, plane, length] : cases) {
        skUtil::Progress progress;
        SplineList splines;
        MeshArbitrarySections()(progress, mesh, {}, {plane}, 1e-6, 1e-4f, splines);
        ASSERT_THAT(lengthsOf(splines), areNear({length}, 1e-5));
        EXPECT_TRUE(isClosed(splines.front()));
    }
}

TEST(MeshArbitrarySections, MovesTheVerticesAndNumbersThePlanes) {
    skUtil::Progress progress;
    // The deque starts with one element to show that results are appended. The cube is moved up to
    // z from 4 to 6, so plane 0 misses it and plane 1 holds its top face.
    std::deque<Segment> segments(1);
    const AffineMatrixFlt up(AffineMatrix().translate({0, 0, 5}));
    MeshArbitrarySections()(progress, meshes::cube(), up, {Plane(), Plane({0, 0, 6}, Normal::z)}, 1e-6, 0, segments);
    // Two triangles lie in the plane, and four more have an edge in it.
    ASSERT_EQ(segments.size(), 1u + 6 + 4);
    for (std::size_t i = 1; i < segments.size(); ++i)
        EXPECT_TRUE(segments[i].startId == 1 && segments[i].endId == 1 && segments[i].end[2] == 6);
    MeshArbitrarySections()(progress, CompactMesh(), up, {Plane()}, 1e-6, 0, segments);
    EXPECT_EQ(segments.size(), 11u);
}

TEST(MeshArbitrarySections, GivesNothingForTrianglesWithoutArea) {
    // The third triangle is the only one with a result: it is flattened to a line within the plane
    // and gives its three sides. All 60000 of these segments cover the same unit length, so they
    // merge into one spline.
    const struct {
        std::vector<float> corners;
        std::size_t segments;
    } cases[] = {{{0.5, 0.5, 0, 0.5, 0.5, 0, 0.5, 0.5, 0}, 0},
                 {{0, 0, -1, 0, 0, -1, 0, 0, 1}, 0},
                 {{0, 0, 0, 0, 0, 0, 1, 0, 0}, 3},
                 {{0, 0, -1, 0, 0, 1, 0, 0, 1}, 0}};
    for (const auto& [corners, count] : cases) {
        // As many copies as a careless export may hold, all in one place.
        const int copies = 20000;
        std::vector<float> vertices;
        for (int i = 0; i < copies; ++i) vertices.insert(vertices.end(), corners.begin(), corners.end());
        std::vector<int> triangles(vertices.size() / 3);
        std::iota(triangles.begin(), triangles.end(), 0);
        const CompactMesh mesh = meshes::fromArrays(vertices, triangles);
        skUtil::Progress progress;
        std::deque<Segment> segments;
        SplineList splines;
        MeshArbitrarySections()(progress, mesh, {}, {Plane()}, 1e-6, 1e-4f, segments);
        MeshArbitrarySections()(progress, mesh, {}, {Plane()}, 1e-6, 1e-4f, splines);
        EXPECT_EQ(segments.size(), copies * count);
        EXPECT_EQ(splines.size(), count ? 1u : 0u);
    }
}

TEST(MeshXYZSections, NumbersThePlanesOfAFrame) {
    // The frame's z axis runs along the mesh's x axis at half scale from 0.25, so z = -0.5, 0 and
    // 0.5 lie at x = 0, 0.25 and 0.5. Each plane crosses 8 side triangles, and the two runs add up
    // to 16 for each number.
    const AffineMatrix frame = AffineMatrix().setFrame({0.25, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0, 0});
    std::vector<int> counts(3);
    for (const Segment& cut : cutCubeAlongZ(0.5f)) {
        ++counts.at(cut.startId);
        EXPECT_EQ(cut.start[2], 0.5f * cut.endId - 0.5f);
    }
    for (const Segment& cut : cutCubeAlongZ(0.5f, &frame)) {
        ++counts.at(cut.startId);
        EXPECT_NEAR(cut.start[0], 0.25 * cut.endId, 1e-6);
    }
    EXPECT_THAT(counts, ElementsAre(16, 16, 16));
    for (const float spacing : {0.0f, -0.5f, 1e-40f, std::nanf("")})
        EXPECT_TRUE(cutCubeAlongZ(spacing).empty()) << spacing;
}

TEST(MeshXYZSections, ChainsAsOneMergeOfItsSegments) {
    // Planes far apart are chained one by one, planes too close to tell apart all together, and so are the planes of a
    // far frame whose positions round to the same floats.
    const CompactMesh torus = meshes::torus(3, 1, 60, 40);
    // In the last case floats near 1e4 are about 1e-3 apart, so at a spacing of 3e-4 several
    // planes share one position.
    const struct {
        float spacing;
        double from, to, far;
        float tolerance;
    } cases[] = {{0.3f, -3.9, 3.9, 0, 1e-3f}, {1e-3f, -0.01, 0.01, 0, 1e-3f}, {3e-4f, 3.45, 3.55, 1e4, 1e-5f}};
    for (const auto& [spacing, from, to, far, tolerance] : cases) {
        skUtil::Progress progress;
        const BoundingBox box(Point(far + from, -4, -1), Point(far + to, 4, 1));
        const AffineMatrix toMesh = AffineMatrix().translate({-far, 0, 0});
        const AffineMatrix fromMesh = toMesh.inverse();
        SplineList chained, merged;
        std::deque<Segment> segments;
        MeshXYZSections()(progress, torus, {}, box, {spacing, 0, 0}, 1e-6, tolerance, far == 0, toMesh, fromMesh,
                          &chained, nullptr, nullptr);
        MeshXYZSections()(progress, torus, {}, box, {spacing, 0, 0}, 1e-6, tolerance, far == 0, toMesh, fromMesh,
                          &segments, nullptr, nullptr);
        MergeSegments()(merged, segments, tolerance);
        ASSERT_EQ(chained.size(), merged.size()) << spacing;
        for (auto a = chained.begin(), b = merged.begin(); a != chained.end(); ++a, ++b)
            EXPECT_EQ(nk::flatten(a->get()).coefs, nk::flatten(b->get()).coefs) << spacing;
    }
}

TEST(MeshRadialSections, SweepsAWholeTurn) {
    const CompactMesh torus = meshes::torus(3, 1, 60, 40);
    const double ring = 80 * std::sin(std::numbers::pi / 40);
    // Every plane through the axis cuts the tube twice. Steps of a third of a turn give three
    // different planes and 6 loops; quarter turns give only two, since half a turn leads back to
    // the same plane, and so 4 loops. A step above a whole turn, zero or a negative step gives
    // none.
    const std::pair<double, std::size_t> cases[] = {
        {2 * std::numbers::pi / 3, 6}, {std::numbers::pi / 2, 4}, {7, 0}, {0, 0}, {-1, 0}};
    for (const auto& [step, loops] : cases) {
        SplineList splines;
        MeshRadialSections()(torus, {}, {}, step, 1e-6, 1e-4f, nullptr, nullptr, &splines);
        EXPECT_THAT(lengthsOf(splines), areNear(std::vector(loops, ring), 1e-4)) << step;
    }
}

TEST(Threads, CutOneMeshIntoSectionsAtOnce) {
    const CompactMesh torus = meshes::torus(3, 1, 60, 40);
    // One number serves as the spacing in x, the height of a plane and the angle of a step, so
    // each host makes cuts of its own.
    const auto sweep = [&](float spacing) {
        skUtil::Progress progress;
        SplineList splines;
        MeshXYZSections()(progress, torus, {}, BoundingBox(Point(-3.9, -4, -1), Point(4, 4, 1)), {spacing, 0, 0}, 1e-6,
                          1e-4f, true, {}, {}, &splines, nullptr, nullptr);
        MeshArbitrarySections()(progress, torus, {}, {Plane({0, 0, spacing}, Normal::z)}, 1e-6, 1e-4f, splines);
        MeshRadialSections()(torus, {}, {}, spacing, 1e-6, 1e-4f, nullptr, nullptr, &splines);
        return lengthsOf(splines);
    };
    std::vector<std::thread> hosts;
    for (const float spacing : {0.4f, 0.7f})
        hosts.emplace_back([&sweep, spacing, alone = sweep(spacing)] {
            EXPECT_FALSE(alone.empty());
            for (int round = 0; round < 10; ++round) EXPECT_EQ(sweep(spacing), alone);
        });
    for (std::thread& host : hosts) host.join();
}
