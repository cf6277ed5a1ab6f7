/*
 * Cuts NURBS surfaces, faces and curves with planes and measures what comes back instead of
 * comparing control points. Objects are built as handles that own a kernel record, cut() collects
 * the splines of one plane, and their sorted lengths or radii are matched against values worked
 * out by geometry. The tests with several planes also check the running counts that tell which
 * splines belong to which plane. Where a face comes from a shell, the shell keeps owning it, so
 * its second handle has to be released before the shell goes.
 */
#include "FaceFixtures.h"
#include "section_measures.h"

#include <nk/primitives.h>
#include <quillory/NurbsSections.h>

#include <numeric>

using namespace skVek;
using namespace skLinear;
using namespace fixtures;
using nk::kPi;
using Object = skNK::NKSharedHandle<nk_ob>;

namespace {

Object surface(const nk::Surface& shape) { return Object(nk::toRecord(shape)); }

// The owned face gives up its pointer here, so the shared handle becomes its only owner.
Object face(const nk::Surface& shape) { return Object(wholeFace(shape).release()); }

// Cuts with the fixed tolerance 1e-4. A faceRing of 0 takes each face of the object's ring by
// itself, while 1 cuts the object's own surface and clips it by the trimming of the ring.
SplineList cut(const Object& object, const Plane& plane, int faceRing = 0) {
    SplineList splines;
    NurbsPlaneIntersection()(object, plane, 1e-4, faceRing, splines);
    return splines;
}

/// The radii of splines that must all be whole circles, smallest first.
std::vector<double> radiiOf(const SplineList& splines) {
    // Dividing by a positive constant keeps the order of the sorted lengths. The division means a
    // radius only for a whole circle, hence the check that each spline is closed.
    std::vector<double> radii = lengthsOf(splines);
    for (double& radius : radii) radius /= 2 * kPi;
    for (const auto& spline : splines) EXPECT_TRUE(isClosed(spline, 1e-4));
    return radii;
}

// The corners run counterclockwise in parameter space, not in model units: on plane(10, 10), whose
// domain is 0 to 1, a step of 0.1 is one unit long.
Loop rectangle(double u0, double v0, double u1, double v1) {
    return polygonLoop({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
}

}  // namespace

// Each shape is cut both as a bare surface and as a face, and both must give the same circles. The
// torus has tube radius 1 around a ring of radius 3, so z = 0.5 gives 3 - sqrt(0.75) = 2.134 and 3
// + sqrt(0.75) = 3.866. At z = 1 the plane touches the top and the two circles fall together into
// one of radius 3, which must come once. At z = 1.5 it misses.
TEST(NurbsPlaneIntersection, CutsSurfacesAndTheirFacesIntoWholeCircles) {
    // This centre is far away compared with the radius of 2, so the result must not depend on the
    // shape lying around the origin.
    const nk::Vec3 far{100, 200, 300};
    const struct {
        nk::Surface shape;
        Plane plane;
        // Listed smallest first to match radiiOf. The tilted plane through (0, 0, 2) is 4 / 3 from
        // the centre of the sphere, so its radius is sqrt(4 - 16 / 9) = 2 sqrt(5) / 3.
        std::vector<double> radii;
    } cases[] = {{torus(3, 1), {{0, 0, 0.5}, Normal::z}, {2.133975, 3.866025}},
                 {torus(3, 1), {{}, Normal::y}, {1, 1}},
                 {torus(3, 1), {{1, 0, 0}, Normal::y}, {1, 1}},
                 {torus(3, 1), {{1, 0, 0}, Normal::z}, {2, 4}},
                 {torus(3, 1), {{0, 0, 1}, Normal::z}, {3}},
                 {torus(3, 1), {{0, 0, 1.5}, Normal::z}, {}},
                 {sphere(2), {{}, Normal::y}, {2}},
                 {sphere(2), {{}, {1, 2, 0}}, {2}},
                 {sphere(2), {{0, 0, 2}, {1, 2, 2}}, {2 * std::sqrt(5) / 3}},
                 {sphere(2, far), {toPoint(far), Normal::y}, {2}},
                 {sphere(2, far), {toPoint(far), {1, 2, 3}}, {2}}};
    for (const auto& [shape, plane, radii] : cases)
        for (const Object& object : {surface(shape), face(shape)})
            EXPECT_THAT(radiiOf(cut(object, plane)), areNear(radii, 2e-4)) << "type " << object->id;
}

// One expected length also means one spline, so two sides left apart fail even if their total is
// right.
TEST(NurbsPlaneIntersection, JoinsTheSidesThatLeaveASeamOrAPole) {
    // Both sides of each section start where the plane crosses the seam, or at the apex. The last plane touches the
    // cone along a line.
    const nk::Surface disc = nk::revolved(nk::line({0, 0, 0}, {1, 0, 0}), {}, {0, 0, 1});
    // The apex is at height 1 and the base has radius 1, so a side is sqrt(2) long. The plane y =
    // 0 gives two sides joined at the apex, and x + z = 1 contains just the side that ends at (1,
    // 0, 0).
    const nk::Surface cone = nk::revolved(nk::line({0, 0, 1}, {1, 0, 0}), {}, {0, 0, 1});
    const struct {
        nk::Surface shape;
        Plane plane;
        double length;
    } cases[] = {{disc, {{0.5, 0, 0}, Normal::x}, std::sqrt(3)},
                 {cone, {{}, Normal::y}, 2 * std::sqrt(2)},
                 {cone, {{0, 0, 1}, {1, 0, 1}}, std::sqrt(2)}};
    for (const auto& [shape, plane, length] : cases)
        for (const Object& object : {surface(shape), face(shape)})
            EXPECT_THAT(lengthsOf(cut(object, plane)), areNear({length}, 1e-6)) << "type " << object->id;
}

// At z = 1 the wall of length 3 ends in the middle of the wall of length 2. Joining at that point
// must neither split the second line into 1 and 1 nor link it with the first.
TEST(NurbsPlaneIntersection, KeepsACurveThatAnotherMeetsInItsMiddle) {
    const auto wall = [](const nk::Vec3& from, const nk::Vec3& to) {
        return wholeFace(parallelogram(from, to, from + nk::Vec3{0, 0, 2}));
    };
    const Object tee(shellOf(wall({0, 0, 0}, {0, 3, 0}), wall({-1, 0, 0}, {1, 0, 0})).release());
    // Cutting starts from the first face of the shell, which leads on to the others. The face
    // still belongs to the shell, so this handle is only borrowed and is released at the end;
    // EXPECT rather than ASSERT lets the test get that far after a failure.
    Object first(static_cast<nk_shell*>(tee.get())->first);
    EXPECT_THAT(lengthsOf(cut(first, {{0, 0, 1}, Normal::z})), areNear({2, 3}, 1e-6));
    first.release();
}

// One wall rises from the line y = z = 0 and the other hangs below it, so the plane z = 0 runs
// along an edge of both. The result must cover the union of the two edges once.
TEST(NurbsPlaneIntersection, GivesEdgesThatOverlapInPartOnce) {
    const auto wall = [](double from, double to, double height) {
        return wholeFace(parallelogram({from, 0, 0}, {to, 0, 0}, {from, 0, height}));
    };
    // The first edge spans 0 to 3. With 2 to 5 the union is 5 and not 6; the same edge reversed
    // changes nothing; -1 to 4 swallows the first edge; 1 to 2 lies inside it and adds nothing.
    for (const auto& [from, to, length] : {std::tuple{2, 5, 5}, {5, 2, 5}, {-1, 4, 5}, {1, 2, 3}}) {
        const Object shell(shellOf(wall(0, 3, 1), wall(from, to, -1)).release());
        Object first(static_cast<nk_shell*>(shell.get())->first);
        const std::vector<double> lengths = lengthsOf(cut(first, {{1, 0, 0}, Normal::z}));
        // Only the total is checked, since the covered stretch may come in several pieces.
        EXPECT_NEAR(std::accumulate(lengths.begin(), lengths.end(), 0.0), length, 1e-6) << from << " to " << to;
        first.release();
    }
}

TEST(NurbsPlaneIntersection, ClipsToTheTrimmedRegion) {
    // In model units the hole has its centre at (5, 5) and radius 2.
    const Object holed(
        trimmedFace(plane(10, 10), {rectangle(0, 0, 1, 1), circleLoop({0.5, 0.5}, 0.2, true)}).release());
    // At y = 6 the hole takes sqrt(4 - 1) = 1.732 on each side of x = 5, which leaves two pieces
    // of 3.268.
    EXPECT_THAT(lengthsOf(cut(holed, {{0, 6, 0}, Normal::y})), areNear({3.267949, 3.267949}, 1e-3));
    // At y = 7 the plane only touches the hole, which must not split the line.
    EXPECT_THAT(lengthsOf(cut(holed, {{0, 7, 0}, Normal::y})), areNear({10}, 1e-3));
    // This plane runs along the outer border, which counts as part of the region.
    EXPECT_THAT(lengthsOf(cut(holed, {{0, 10, 0}, Normal::y})), areNear({10}, 1e-3));
    // The default plane contains the whole face, and such a face yields no curve.
    EXPECT_TRUE(cut(holed, {}).empty());

    // Each half has the seam on another side of the domain.
    for (const double start : {0, 2}) {
        // The domain is 4 long around the cylinder, so a rectangle 2 wide is half of it. The plane
        // y = 0 meets the cylinder in two lines of length 3, and in each half both lie on the
        // trimming border, where they must be kept.
        const Object half(trimmedFace(cylinder(1, 3), {rectangle(start, 0, start + 2, 1)}).release());
        EXPECT_THAT(lengthsOf(cut(half, {{1, 0, 0}, Normal::y})), areNear({3, 3}, 1e-6));
    }
}

// Counts hold the index of the last spline after each plane. For the face with the hole, y = 5
// gives two pieces and count 1, y = 6 two more and 3, y = 7 one and 4, y = 2 one and 5. A square
// without a hole gives one spline a plane.
TEST(NurbsArbitrarySections, ClipsEveryPlaneByTheTrimmingOfItsFaces) {
    // The planes cross the hole, touch it and miss it, in no order; each face's trimming is read once for all.
    const Object holed(
        trimmedFace(plane(10, 10), {rectangle(0, 0, 1, 1), circleLoop({0.5, 0.5}, 0.2, true)}).release());
    const Object square(trimmedFace(plane(10, 10), {rectangle(0, 0, 1, 1)}).release());
    const std::list<Plane> planes{
        {{0, 5, 0}, Normal::y}, {{0, 6, 0}, Normal::y}, {{0, 7, 0}, Normal::y}, {{0, 2, 0}, Normal::y}};
    const struct {
        const Object& face;
        sk::vector<int> counts;
        std::vector<double> lengths;
    } cases[] = {{holed, {1, 3, 4, 5}, {3, 3, 3.267949, 3.267949, 10, 10}}, {square, {0, 1, 2, 3}, {10, 10, 10, 10}}};
    for (const auto& [face, counts, lengths] : cases) {
        skUtil::Progress progress;
        SplineList splines;
        sk::vector<int> got;
        NurbsArbitrarySections()(progress, face, planes, 1e-4, 0, splines, &got);
        EXPECT_EQ(got, counts);
        EXPECT_THAT(lengthsOf(splines), areNear(lengths, 1e-3));
    }
}

// The loop is a kite whose corner at (0.4, 0.5) is pulled open by 0.0002 in v, or 0.002 in model
// units, more than the cutting tolerance of 1e-4.
TEST(NurbsPlaneIntersection, StopsAtAGapInALoop) {
    Loop loop = polygonLoop({{0.1, 0.5}, {0.2, 0.1}, {0.4, 0.5}, {0.2, 0.9}});
    loop[1].setCv(1, {0.4, 0.4999, 0});
    loop[2].setCv(0, {0.4, 0.5001, 0});
    const Object gapped(trimmedFace(plane(10, 10), {loop}).release());
    // The line y = 5 enters at the corner x = 1 and would leave exactly through the gap. It must
    // end at x = 4, as if the loop were closed, and not run on to the border of the plane.
    EXPECT_THAT(lengthsOf(cut(gapped, {{0, 5, 0}, Normal::y})), areNear({3}, 1e-6));
}

TEST(NurbsPlaneIntersection, GivesAnEdgeThatTwoFacesShareOnce) {
    // The cone ends on the plane. The sphere goes on through it, across its parameters, so its circle is fitted.
    const Normal axis(-3, 1, 1);
    // The plane is 1.6 from the centre of the sphere, so its section has radius sqrt(4 - 2.56) =
    // 1.2, the same as the rim of the cone.
    const nk::Vec3 centre = nk::toVec(axis * 1.6);
    const nk::Spline side = nk::line(2 * centre, centre + 1.2 * nk::anyPerpendicular(centre));
    const Object shell(shellOf(wholeFace(sphere(2)), wholeFace(nk::revolved(side, {}, centre))).release());
    Object first(static_cast<nk_shell*>(shell.get())->first);
    EXPECT_THAT(radiiOf(cut(first, {toPoint(centre), axis})), areNear({1.2}, 2e-4));
    first.release();
}

// At y = 5 the three faces are 1, 2 and 4 wide. Ring mode 0 cuts all of them. Mode 1 cuts only the
// first face's surface, so the pieces of 1 and 2 in that plane remain and the separate
// parallelogram drops out.
TEST(NurbsPlaneIntersection, WalksTheRingOrClipsOneSurfaceByAllOfIt) {
    const Object shell(shellOf(trimmedFace(plane(10, 10), {rectangle(0, 0, 0.1, 1)}),
                               trimmedFace(plane(10, 10), {rectangle(0.2, 0, 0.4, 1)}),
                               wholeFace(parallelogram({20, 0, 0}, {24, 0, 0}, {20, 10, 0})))
                           .release());
    const Plane across({0, 5, 0}, Normal::y);
    Object first(static_cast<nk_shell*>(shell.get())->first);
    EXPECT_THAT(lengthsOf(cut(first, across, 0)), areNear({1, 2, 4}, 1e-6));
    EXPECT_THAT(lengthsOf(cut(first, across, 1)), areNear({1, 2}, 1e-6));
    first.release();
    // Neither a shell itself nor an empty handle is cut; a caller has to pass a face of the shell.
    EXPECT_TRUE(cut(shell, across).empty());
    EXPECT_TRUE(cut({}, across).empty());
}

// A count is the index of the last spline so far, so it is -1 until a plane hits. On a sphere of
// radius 2, the planes -3, -1, 1, 3 and 5 give -1, 0, 1, 1, 1.
TEST(NurbsXYZSections, CountsTheSplinesAfterEachPlane) {
    // Equal ends give one plane whatever the spacing is. With different ends, spacing 0 gives two
    // planes and a negative one gives none. In floating point 0.7 / 0.1 comes out just below 7, so
    // cutting off the fraction would lose the eighth plane.
    const struct {
        double from, to, spacing;
        sk::vector<int> counts;
    } cases[] = {{-1.5, 1.5, 1, {0, 1, 2, 3}},
                 {-3, 5, 2, {-1, 0, 1, 1, 1}},
                 {0.25, 0.25, -1, {0}},
                 {-1, 1, 0, {0, 1}},
                 {-1, 1, -1, {}},
                 {0, 0.7, 0.1, {0, 1, 2, 3, 4, 5, 6, 7}}};
    const AffineMatrix zToX = AffineMatrix().rotate(Normal::z, Normal::x);
    for (const auto& [from, to, spacing, expected] : cases)
        for (const bool frameIsObject : {true, false}) {
            skUtil::Progress progress;
            SplineList splines;
            // The old entry must be replaced, not appended to.
            sk::vector<int> counts{99};
            NurbsXYZSections()(progress, surface(sphere(2)), {{0, 0, from}, {0, 0, to}}, {1, 1, spacing}, 1e-4, 0,
                               frameIsObject, zToX, nullptr, nullptr, &splines, nullptr, nullptr, &counts);
            ASSERT_EQ(counts, expected);
            EXPECT_EQ(progress.get(), 1);
            if (spacing != 1) continue;
            EXPECT_THAT(radiiOf(splines), areNear({1.322876, 1.322876, 1.936492, 1.936492}, 2e-4));
            // A turned sphere gives the same radii, so a coordinate has to tell the frames apart:
            // in the object's frame the first section has constant z, otherwise the matrix has
            // carried that z to x.
            EXPECT_NEAR(nk::flatten(splines.front().get()).point(0.3)[frameIsObject ? 2 : 0], from, 1e-4);
        }
}

// The sphere is centred on the point given to the sections, so each plane cuts a great circle of
// radius 2. A step of pi / 4 gives 8 of them in a turn. Zero, negative steps and steps longer than
// a turn, such as 7, give nothing.
TEST(NurbsRadialSections, SweepsAWholeTurn) {
    for (const auto& [step, planes] : {std::pair{kPi / 4, 8u}, {2 * kPi / 25, 24u}, {0, 0u}, {-1, 0u}, {7, 0u}}) {
        SplineList splines;
        NurbsRadialSections()(face(sphere(2, {1, 1, 1})), {1, 1, 1}, step, 1e-4, 0, nullptr, nullptr, &splines);
        EXPECT_THAT(radiiOf(splines), areNear(std::vector(planes, 2.0), 2e-4)) << step;
    }
}

// A curve that lies in the plane counts as having no crossings, like one that misses it. Each
// point found must be on the plane and also be the curve's point at the parameter returned with
// it.
TEST(CurvePlaneIntersection, GivesCrossingsWithTheirParameters) {
    const struct {
        nk::Spline curve;
        Plane plane;
        std::size_t crossings;
    } cases[] = {{circle(2), {{1, 50, 60}, Normal::x}, 2},
                 {circle(2), {}, 0},
                 {circle(2), {{3, 0, 0}, Normal::x}, 0},
                 {nk::line({0, 0, -1}, {0, 0, 3}), {}, 1}};
    for (const auto& [curve, plane, crossings] : cases) {
        sk::list<sk::pair<Point, double>> found;
        CurvePlaneIntersection()(skNK::NKSharedHandle<nk_curve>(nk::toCurve(curve)), plane, found);
        EXPECT_EQ(found.size(), crossings);
        for (const auto& [point, t] : found) {
            EXPECT_NEAR(plane.signedDistance(point), 0, 1e-9);
            EXPECT_TRUE(isNear(curve.point(t), nk::toVec(point), 1e-9));
        }
    }
}
