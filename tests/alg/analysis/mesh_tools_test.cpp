/*
 * Checks tools that work on a whole mesh: projecting curves, selecting regions, measuring the
 * distance to a surface, converting VQ structures and building line meshes. Search structures come
 * from a MeshCache or are built beside the mesh, and they must belong to the same mesh that is
 * passed with them. Projections are read back both as spline lengths and as mesh locations,
 * deviations as a grid of samples held in combs. Line meshes are filled in two passes, counting
 * all batches before copying them.
 */
#include "NurbsFixtures.h"
#include "meshes.h"
#include "section_measures.h"

#include <quillory/LineMesh.h>
#include <quillory/MeshCopyFromVQ.h>
#include <quillory/MeshProject.h>
#include <quillory/MeshSelection.h>
#include <quillory/MeshSrfDeviation.h>
#include <strata/MeshCache.h>
#include <strata/MeshOps.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

using namespace skVek;
using namespace skGeom;
using namespace skLinear;
using testing::ElementsAre;

namespace {

/// Unit cells over [0, size]^2 at z = 0.
CompactMesh sheet(int size) {
    return meshes::grid(size, size, [=](double u, double v) { return Point(size * u, size * v, 0); });
}

// The result refers to the mesh and the points by address, so both, like the cache, must outlive
// it. Every three floats make a point.
template <class Data>
Data projection(const CompactMesh& mesh, MeshCache& cache, const std::vector<float>& points) {
    Data data;
    data.pointCount = static_cast<int>(points.size() / 3);
    data.points = points.data();
    data.mesh = &mesh;
    data.adjacency = cache.getAdjTris(mesh);
    data.tolerance = 1e-4;
    return data;
}

// Walks the two lists in step: location i of a chain, evaluated on the mesh, has to meet control
// point i of the matching spline.
template <class Data>
void expectLocationsOnSplines(const Data& data) {
    ASSERT_EQ(data.locations.size(), data.splines.size());
    auto chain = data.locations.begin();
    for (const auto& spline : data.splines) {
        const nk::Spline curve = nk::flatten(spline.get());
        ASSERT_EQ(curve.count(), std::ssize(*chain));
        for (int i = 0; i < curve.count(); ++i)
            EXPECT_LT(distance((*chain)[i].evaluate(data.mesh->getVertices(), data.mesh->getTriangles()),
                               toPoint(curve.cv(i))),
                      1e-6);
        ++chain;
    }
}

// The result is built from the mesh, the cache and the surface, so it has to be declared after
// them. The scan is moved into the member first, because the cache must be asked about that mesh
// and not about the argument.
struct Deviation {
    Deviation(CompactMesh scan, const nk::Surface& shape, const AffineMatrix& toSurface = {})
        : mesh(std::move(scan)),
          surface(fixtures::record(shape)),
          result(mesh, *cache.getOctree(mesh), *cache.getOctreeTris(mesh), *cache.getAdjTris(mesh),
                 *cache.getAdjVertices(mesh), toSurface, toSurface.inverse(), surface.get()) {}

    int validSamples() const {
        int count = 0;
        for (const auto& comb : result.getCombs())
            for (const DeviationSample& sample : comb) count += sample.valid;
        return count;
    }
    // Gives the number of combs, then the samples in the first one, so there must be at least one
    // comb.
    std::pair<int, int> shape() const {
        return {static_cast<int>(result.getCombs().size()), static_cast<int>(result.getCombs()[0].size())};
    }

    CompactMesh mesh;
    MeshCache cache;
    nk::Owned<nk_surface> surface;
    MeshSrfDeviation result;
};

std::vector<int> cornersOf(const CompactMesh& mesh) {
    // The two pointers form a range: the second is one past the last triangle, and the vector
    // copies all corner indices between them.
    return {mesh.getTriangle(0), mesh.getTriangle(mesh.getNumTriangles())};
}

}  // namespace

TEST(MeshProject, DrawsACurveOntoEveryLayer) {
    // Points above the cube project onto its top and bottom, each with length 1, even when the
    // direction points away from it. A curve that overhangs the cube goes all the way round, 4 * 2
    // = 8. On the sheet the slanted direction shifts every point by 1 in x, the repeated point
    // adds nothing, and the legs are 2 + 1.5 + 2.5 = 6. A single point draws nothing.
    const struct {
        CompactMesh mesh;
        std::vector<float> points;
        Vector direction;
        std::vector<double> lengths;
    } cases[] = {{meshes::cube(), {-0.5, 0.1f, 5, 0.5, 0.1f, 5}, {0, 0, 1}, {1, 1}},
                 {meshes::cube(), {-3, 0.1f, 5, 3, 0.1f, 5}, {0, 0, -1}, {8}},
                 {sheet(6), {1, 1, 1, 1, 1, 1, 1, 3, 1, 2.5, 3, 1, 4, 5, 1}, {1, 0, -1}, {6}},
                 {sheet(6), {1, 1, 1}, {0, 0, 1}, {}}};
    for (const auto& [mesh, points, direction, lengths] : cases) {
        MeshCache cache;
        auto data = projection<MeshProjectCurveData>(mesh, cache, points);
        data.direction = direction;
        meshProjectCurve(data);
        EXPECT_THAT(lengthsOf(data.splines), areNear(lengths, 1e-6));
        expectLocationsOnSplines(data);
    }
}

TEST(MeshProject, FollowsNormalsOntoTheNearestLayer) {
    CompactMesh torus = meshes::torus(3, 1, 90, 45);
    meshComputeNormals(torus);
    std::vector<float> ring;
    for (int k = 0; k <= 25; ++k)
        for (const double value : {3 * std::cos(k % 25 * 0.08 * nk::kPi), 3 * std::sin(k % 25 * 0.08 * nk::kPi), 1.2})
            ring.push_back(static_cast<float>(value));
    // The ring floats 0.2 above the top of the torus. Its 25 sides on a radius of 3 add up to 2 *
    // 25 * 3 * sin(pi / 25); a second layer would add another length.
    const struct {
        CompactMesh mesh;
        std::vector<float> points;
        double length, tolerance;
    } cases[] = {{torus, ring, 150 * std::sin(nk::kPi / 25), 0.1},
                 // Short, and in the middle of triangles, as far from all vertices as can be.
                 {sheet(20), {9.45f, 9.5, 0, 9.5, 9.5, 0.5, 9.5, 9.5, 0, 9.55f, 9.5, 0}, 0.1, 1e-5}};
    for (const auto& [mesh, points, length, tolerance] : cases) {
        MeshCache cache;
        auto data = projection<MeshProjectNormalData>(mesh, cache, points);
        data.octree = cache.getOctree(mesh, 1);
        meshProjectNormal(data);
        EXPECT_THAT(lengthsOf(data.splines), areNear({length}, tolerance));
        expectLocationsOnSplines(data);
    }
}

TEST(MeshSelection, AddsAndSubtractsRegionsOfLikeNormals) {
    CompactMesh cube = meshes::cube();
    const MeshAdjTris adjacency(cube);
    // The steps build on one another. Two faces of the cube have 4 triangles and 6 vertices, but
    // the count is 5, as a triangle of another face has all its corners among those vertices. At
    // 100 degrees the region passes over the right-angled edges and clears everything, while at 0
    // not even the other half of the seed's face joins.
    const struct {
        int seed;
        double degrees;
        bool subtract;
        int triangles, vertices;
    } steps[] = {{-1, 10, false, 0, 0}, {2, 10, false, 2, 4}, {4, 10, false, 5, 6},
                 {6, 10, true, 5, 6},   {2, 100, true, 0, 0}, {2, 0, false, 1, 3}};
    for (const auto& [seed, degrees, subtract, triangles, vertices] : steps) {
        meshSelectNormalAngle(cube, adjacency, {seed, 1, 0, 0}, degrees, subtract);
        EXPECT_EQ(cube.getSelectedTriangles().count(), triangles) << seed;
        EXPECT_EQ(cube.getSelectedVertices().count(), vertices) << seed;
    }
}

TEST(MeshSelection, FloodsOnlyWhatIsConnectedToTheSeed) {
    CompactMesh mesh = sheet(6);
    const MeshAdjTris adjacency(mesh);
    std::vector<float> values(49, 0.5f);
    // The fourth row of seven vertices falls below the others and acts as a barrier. Only the two
    // rows of cells before it are reached, 2 * 6 * 2 = 24 triangles, although the values beyond it
    // are as high as at the seed.
    std::fill_n(values.begin() + 21, 7, 0.49f);
    meshSelectMinRadius(mesh, adjacency, {0, 1, 0, 0}, values.data(), false);
    EXPECT_EQ(mesh.getSelectedTriangles().count(), 24);

    // Ten pixels a cell; the circle holds the nine vertices around (4, 5).
    ProjMatrix toScreen(AffineMatrix().translate({200, 0, 0}).scale(20, 20, 1));
    // This entry divides the result: x = 4 gives (200 + 20 * 4) / 2 = 140 and y = 5 gives 50, the
    // centre of the pick.
    toScreen[3][3] = 2;
    meshSelectPickRadius(mesh, adjacency, {2 * (5 * 6 + 4), 1, 0, 0}, toScreen, 140, 50, 15, false);
    EXPECT_EQ(mesh.getSelectedTriangles().count(), 24 + 8);
}

TEST(MeshSrfDeviation, FindsTheExtremesOverASlope) {
    // The mesh lies 7 below its place and the transform lifts it back. Distances are taken at
    // right angles to the slope: the height 0.1 at x = 0 becomes 0.1 / sqrt(1.04) = 0.09806, and
    // 0.3 at x = 1 becomes 0.29417. The mesh reaches one unit past the plane, so no nearest point
    // falls on its border.
    const auto slope = [](double u, double v) { return Point(3 * u - 1, 3 * v - 1, 0.1 + 0.2 * (3 * u - 1) - 7); };
    Deviation deviation(meshes::grid(30, 30, slope), fixtures::plane(), AffineMatrix().translate({0, 0, 7}));
    ASSERT_TRUE(deviation.result.calculateDeviation(5, 5, false));
    EXPECT_EQ(deviation.validSamples(), 25);
    EXPECT_NEAR(deviation.result.getMinDistance(), 0.0980581, 1e-6);
    EXPECT_NEAR(deviation.result.getMaxDistance(), 0.2941742, 1e-6);
    double uv[2];
    deviation.result.getSrfMinCoord(uv);
    EXPECT_EQ(uv[0], 0);
    deviation.result.getSrfMaxCoord(uv);
    EXPECT_EQ(uv[0], 1);
    EXPECT_NEAR(deviation.result.getCombs()[0][1].surfacePoint[0], 0.25, 1e-9);
}

/// Each search starts from the last sample's place, or from a walk over the mesh where the samples lie farther apart
/// than the triangles; either way every sample finds the place that a search of its own finds.
TEST(MeshSrfDeviation, FindsWhatASearchOfEachSampleFinds) {
    // The samples are 10 / 22, or about 0.45, apart. Twelve cells are wider than that at 0.83,
    // while 150 cells measure only 0.067, so both ways of starting a search are used.
    const struct {
        int cells;
        double height;
        AffineMatrix toSurface;
    } cases[] = {
        {12, 0.3, {}}, {150, 0.3, {}}, {150, 5, {}}, {150, 5, AffineMatrix().translate({-1e4, 2e4, 5e3}).rotateZ(0.7)}};
    for (const auto& [cells, height, toSurface] : cases) {
        const double depth = height;
        const AffineMatrix toMesh = toSurface.inverse();
        const auto wave = [&](double u, double v) {
            const double x = 10 * u, y = 10 * v;
            return Point(x, y, 0.2 * std::sin(x) * std::cos(0.7 * y) - depth) * toMesh;
        };
        Deviation deviation(meshes::grid(cells, cells, wave), fixtures::plane(10, 10), toSurface);
        ASSERT_TRUE(deviation.result.calculateDeviation(23, 23, false));
        const TriangleTree& tree = deviation.cache.getOctreeTris(deviation.mesh)->tree();
        for (const auto& comb : deviation.result.getCombs())
            for (const DeviationSample& sample : comb) {
                // Samples are kept in the surface's coordinates but the tree is in the mesh's, so
                // the point is mapped there and the hit mapped back. The comparison is exact,
                // which needs both searches to end in the same place.
                const auto hit = tree.closest(sample.surfacePoint * toMesh);
                ASSERT_TRUE(hit);
                const Point nearest = hit->coord.evaluate(deviation.mesh.getVertices(), deviation.mesh.getTriangles());
                EXPECT_TRUE(!sample.valid || sample.meshPoint == nearest * toSurface) << cells << " " << height;
            }
    }
}

TEST(MeshSrfDeviation, LaysOutItsGridByArcLength) {
    Deviation deviation(meshes::cube(), fixtures::cylinder(1, 2));
    ASSERT_TRUE(deviation.result.calculateDeviation(3, 13, false));
    EXPECT_EQ(deviation.shape(), std::pair(13, 3));
    // Comb 1 of 13 is a twelfth of a turn round the cylinder, and the sine of 30 degrees is 0.5.
    EXPECT_NEAR(deviation.result.getCombs()[1][2].surfacePoint[1], 0.5, 1e-6);
    ASSERT_TRUE(deviation.result.calculateDeviation(10, false, false));
    EXPECT_EQ(deviation.shape(), std::pair(4, 10));
    ASSERT_TRUE(deviation.result.calculateDeviation(2, false, true));
    EXPECT_EQ(deviation.shape(), std::pair(2, 1));
    // Refused counts leave the grid of the last successful call in place, as the unchanged shape
    // shows.
    EXPECT_FALSE(deviation.result.calculateDeviation(0, 5, false));
    EXPECT_FALSE(deviation.result.calculateDeviation(-3, false, false));
    EXPECT_EQ(deviation.shape(), std::pair(2, 1));
    EXPECT_FALSE(Deviation(meshes::cube(), fixtures::plane(0, 1)).result.calculateDeviation(5, 5, false));
}

TEST(MeshSrfDeviation, RejectsTheBoundaryAndWhatIsNotSelected) {
    Deviation deviation(sheet(4), fixtures::plane(4, 4));
    ASSERT_TRUE(deviation.result.calculateDeviation(5, 5, true));
    // The 25 samples fall on the vertices of the sheet; without the 16 on its border, 9 remain.
    EXPECT_EQ(deviation.validSamples(), 9);
    // Giving the selection a size without setting a bit means that nothing is selected, and the
    // minimum then stays at 1e7. Triangle 10 belongs to the second cell of the second row, away
    // from the border, so its three corners are the 3 valid samples.
    deviation.mesh.getSelectedTriangles().resize(32);
    ASSERT_TRUE(deviation.result.calculateDeviation(5, 5, true));
    EXPECT_EQ(deviation.result.getMinDistance(), 1e7);
    EXPECT_TRUE(deviation.result.getMeshMinCoord().valid());
    deviation.mesh.getSelectedTriangles().set(10);
    ASSERT_TRUE(deviation.result.calculateDeviation(5, 5, true));
    EXPECT_EQ(deviation.validSamples(), 3);
}

TEST(MeshCopyFromVQ, FansFacesAndKeepsWhatEveryPatchHas) {
    const float points[] = {0, 0, 0, 2, 0, 0, 3, 1, 0, 1, 2, 0, -1, 1, 0};
    const float down[] = {0, 0, -2, 0, 0, -2, 0, 0, -2, 0, 0, -2, 0, 0, -2};
    const int indices[] = {0, 1, 2, 3, 4};
    // A polygon of two corners is dropped, and the one of five becomes a fan of three triangles
    // around corner 0, listed from its last triangle to its first.
    const VQ_Polygon entries[] = {{indices, 2}, {indices, 5}};
    const VQ_Vertices vertices{.points = points, .count = 5};
    const VQ_Normals normals{down};
    const VQ_Faces one{.indices = indices, .count = 1};
    const VQ_PolygonList polygons{.entries = entries, .count = 2};
    const VQ_Polygons full{
        .vertices = &vertices, .normals = &normals, .triangles = &one, .quads = &one, .polygons = &polygons};

    const sk::Reference<CompactMesh> kept = meshCopyFromVQ(&full, true);
    EXPECT_THAT(cornersOf(*kept), ElementsAre(0, 1, 2, 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 2, 3, 0, 1, 2));
    // The corners run counterclockwise seen from +z. The given normals have length 2 and point
    // down, but come out with length 1 and on the side that the winding faces: up here, down when
    // the corners are turned.
    EXPECT_EQ(kept->getNormals()[2], 1);
    const sk::Reference<CompactMesh> turned = meshCopyFromVQ(&full, false);
    EXPECT_THAT(cornersOf(*turned), ElementsAre(2, 1, 0, 2, 1, 0, 3, 2, 0, 0, 4, 3, 0, 3, 2, 0, 2, 1));
    EXPECT_EQ(turned->getNormals()[2], -1);

    const VQ_Polygons bare{.vertices = &vertices, .triangles = &one};
    const VQ_Surface last{.polygons = &full, .uvs = points};
    const VQ_Surface gap{.next = &last};
    const VQ_Surface first{.next = &gap, .polygons = &bare, .uvs = points};
    const sk::Reference<CompactMesh> joined = meshCopyFromVQ(&first);
    // The indices of the second patch move up by the 5 vertices of the first. Normals are dropped
    // because the first patch has none, while UVs stay; the link without polygons does not count.
    // Ten floats of UVs precede the second patch, so entry 10 + 3 repeats points[3], which is 2.
    EXPECT_EQ(joined->getTriangle(1)[0], 5);
    EXPECT_EQ(joined->getNormals(), nullptr);
    EXPECT_EQ(joined->getUVs()[10 + 3], 2);
    const VQ_Surface empty;
    EXPECT_EQ(meshCopyFromVQ(&empty), nullptr);
}

TEST(LineMesh, RemembersTheBatchOfEverySegment) {
    CreateLineStrips collector;
    LineStrips batches[3];
    // Neither a single point nor a list of 7 floats makes a strip, so only the third call counts
    // below.
    collector.add({0, 0, 0});
    collector.add({0, 0, 0, 1, 1, 1, 2});
    collector.add({0, 0, 0, 1, 0, 0, 2, 0, 0});
    EXPECT_EQ(collector.getNumStrips(), 1);
    collector.getStrips(batches[0]);
    collector.add({0, 1, 0, 0, 2, 0});
    collector.add({0, 0, 1, 0, 0, 2});
    collector.getStrips(batches[2]);
    // Offsets go on across batches: 3 points were handed out before, so the strips start at points
    // 3 and 5.
    EXPECT_THAT(batches[2].offsets, ElementsAre(3, 5));

    ComputeNurbsLineMesh builder;
    for (const LineStrips& batch : batches) builder.count(batch);
    builder.allocate();
    for (const LineStrips& batch : batches) builder.copy(batch);
    // This copy goes beyond what was counted and must leave the mesh as it is.
    builder.copy(batches[0]);
    const auto lines = builder.getMesh();
    // The strip of three points gives two segments and the others one each. batches[1] was never
    // filled, but it still takes its number, so the later segments belong to 2.
    EXPECT_THAT(lines->getSegmentBatches(), ElementsAre(0, 0, 2, 2));
    EXPECT_THAT(std::vector(lines->getMesh().getLines(), lines->getMesh().getLines() + 8),
                ElementsAre(0, 1, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(lines->getOctree()->getRoot().box.max[2], 2);
    EXPECT_THAT(lines->getOctreeLines()->ofCell[0], ElementsAre(0, 1, 2, 3));
}
