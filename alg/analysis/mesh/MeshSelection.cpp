/*
 * Grows a region of triangles from a seed and adds it to, or takes it from, the mesh's triangle
 * selection. A flood spreads through shared vertices and asks a test object about each triangle it
 * reaches; the entry points differ in that test: a value per vertex, a circle on the screen, or an
 * angle to the seed's normal. Afterwards the vertex and triangle selections are brought into line
 * with each other. A seed that is not on the mesh leaves the selection as it was.
 */
#include <quillory/MeshSelection.h>

#include <strata/MeshOps.h>
#include <strata/MeshSelect.h>
#include <strata/TriangleIntersect.h>

namespace skVek {

using namespace skLinear;
using namespace skGeom;

namespace {

/// Says whether the flood may enter a triangle.
class TriangleTest {
public:
    virtual bool test(int triangle) = 0;

protected:
    // Protected and not virtual, so a test cannot be deleted through this base; the tests here
    // live as temporaries for the length of one call.
    ~TriangleTest() = default;
};

/// Passes the triangles whose three vertices pass, deciding each vertex once.
class VertexTest : public TriangleTest {
public:
    bool test(int triangle) final {
        const int* corners = mMesh.getTriangle(triangle);
        return std::all_of(corners, corners + 3, [this](int vertex) {
            // `mark` is true just the first time, so a vertex shared by several triangles is
            // judged once and later answered from `mPassed`. A failing corner ends the check,
            // leaving the corners after it undecided until another triangle asks.
            if (mVisited.mark(vertex) && passes(vertex)) mPassed.set(vertex);
            return mPassed.test(vertex);
        });
    }

protected:
    explicit VertexTest(const CompactMesh& mesh) : mMesh(mesh), mVisited(mesh.getNumVertices()), mPassed(mVisited) {}
    ~VertexTest() = default;

    const CompactMesh& mMesh;

private:
    virtual bool passes(int vertex) const = 0;

    BitVector mVisited;
    BitVector mPassed;
};

class MinRadiusTest final : public VertexTest {
public:
    MinRadiusTest(const CompactMesh& mesh, const float* values) : VertexTest(mesh), mValues(values) {}

private:
    bool passes(int vertex) const override { return mValues[vertex] >= 0.5f; }

    const float* mValues;
};

class PickRadiusTest final : public VertexTest {
public:
    PickRadiusTest(const CompactMesh& mesh, const ProjMatrix& projection, int x, int y, double radius)
        : VertexTest(mesh), mProjection(projection) {
        for (int k = 0; k < kCorners; ++k) {
            // The circle is replaced by 16 points on it, starting at (x, y + radius). Edge middles
            // lie slightly inside: for a radius of 100, about 98.1 from the centre.
            const double turn = 2 * std::numbers::pi * k / kCorners;
            Point2(x + radius * std::sin(turn), y + radius * std::cos(turn)).copyTo(mPolygon + 2 * k);
        }
    }

private:
    static constexpr int kCorners = 16;

    bool passes(int vertex) const override {
        const PointFlt p(pointAt(mMesh.getVertices(), vertex));
        const auto column = [&](int j) {
            return mProjection[0][j] * p[0] + mProjection[1][j] * p[1] + mProjection[2][j] * p[2] + mProjection[3][j];
        };
        // Dividing by the fourth component completes the perspective projection. The result has to
        // be in the same units as the picked x and y. Depth is not looked at, so hidden vertices
        // can pass too.
        const float onScreen[] = {column(0) / column(3), column(1) / column(3)};
        return pointPolygonIntersect2D(onScreen, mPolygon, kCorners);
    }

    ProjMatrixFlt mProjection;
    float mPolygon[2 * kCorners];
};

class NormalAngleTest final : public TriangleTest {
public:
    NormalAngleTest(const float* normals, int seed, double limit)
        : mNormals(normals), mSeedNormal(vectorAt(normals, seed)), mLimit(limit) {}

    // Compares with the seed's normal and not with the neighbour's, so the region cannot creep
    // round a gentle bend one small angle at a time.
    bool test(int triangle) override { return angle(mSeedNormal, vectorAt(mNormals, triangle)) < mLimit; }

private:
    const float* mNormals;
    Normal mSeedNormal;
    double mLimit;
};

bool liesOn(const CompactMesh& mesh, const MeshCoord& seed) {
    return seed.valid() && seed.triangle < mesh.getNumTriangles();
}

BitVector flood(const CompactMesh& mesh, const MeshAdjTris& adjacency, int seed, TriangleTest& test) {
    BitVector region(mesh.getNumTriangles());
    BitVector visited = region;
    // The seed enters the region without being tested.
    visited.set(seed);
    for (std::vector<int> pending{seed}; !pending.empty();) {
        const int triangle = pending.back();
        pending.pop_back();
        region.set(triangle);
        // Triangles that touch at a single corner count as neighbours. Each is marked before it is
        // tested, so one that fails is not tested again from another side.
        for (const int vertex : std::span(mesh.getTriangle(triangle), 3))
            for (const int neighbour : adjacency.around(vertex))
                if (visited.mark(neighbour) && test.test(neighbour)) pending.push_back(neighbour);
    }
    return region;
}

void selectRegion(CompactMesh& mesh, const MeshAdjTris& adjacency, const MeshCoord& seed, bool subtract,
                  TriangleTest&& test) {
    MeshSelect select(mesh, adjacency);
    // Selects the corners of the selected triangles, then the triangles with all three corners
    // selected. This fills one-triangle holes whose corners all belong to the region.
    const auto close = [&] {
        select.selectVerticesFromTriangles();
        select.selectTrianglesFromVertices(3);
    };
    BitVector& selection = mesh.getSelectedTriangles();
    // The mesh's own selection now holds the flooded region, because `close` works on that; the
    // earlier selection waits in `kept`.
    BitVector kept = std::exchange(selection, flood(mesh, adjacency, seed.triangle, test));
    if (subtract) {
        // Closing the region before subtracting takes out its filled holes as well, where the bare
        // flood would leave them selected.
        close();
        kept.subtract(selection);
    } else {
        kept |= selection;
    }
    selection = std::move(kept);
    close();
}

}  // namespace

void meshSelectMinRadius(CompactMesh& mesh, const MeshAdjTris& adjacency, const MeshCoord& seed, const float* values,
                         bool subtract) {
    if (liesOn(mesh, seed)) selectRegion(mesh, adjacency, seed, subtract, MinRadiusTest(mesh, values));
}

void meshSelectNormalAngle(CompactMesh& mesh, const MeshAdjTris& adjacency, const MeshCoord& seed, double degrees,
                           bool subtract) {
    if (!liesOn(mesh, seed)) return;
    // The normals must exist before the test is built, since it copies the seed's normal and keeps
    // the pointer.
    if (!mesh.getTriangleNormals()) meshComputeTriangleNormals(mesh);
    selectRegion(mesh, adjacency, seed, subtract,
                 NormalAngleTest(mesh.getTriangleNormals(), seed.triangle, toRadians(degrees)));
}

void meshSelectPickRadius(CompactMesh& mesh, const MeshAdjTris& adjacency, const MeshCoord& seed,
                          const ProjMatrix& projection, int x, int y, double radius, bool subtract) {
    if (liesOn(mesh, seed))
        selectRegion(mesh, adjacency, seed, subtract, PickRadiusTest(mesh, projection, x, y, radius));
}

}  // namespace skVek
