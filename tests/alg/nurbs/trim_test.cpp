/*
 * Cuts faces of planes, cylinders and spheres by curves in the (u, v) plane and checks what is
 * left against areas worked out by hand. Most trimming tests go through Trimmed, which runs the
 * algorithm, attaches the surface, refits the edges and keeps the selected and unselected faces as
 * two rings until it is destroyed. areasOf then measures a ring in the parameter plane and
 * meshedArea measures it in space, so a loop that is right in (u, v) but badly meshed still shows.
 * The later tests call the splitting, merging, repair and clean-up functions directly on faces
 * built from loops.
 */
#include <gmock/gmock.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/split_face.h>
#include <quillory/NKFaceMisc.h>
#include <quillory/ShellBoundaries.h>
#include <quillory/StitchSurfaces.h>
#include <quillory/TrimSurfaceAlg.h>
#include <quillory/mo_trim_face.h>
#include <quillory/ms_misc.h>
#include <quillory/tessKelpie.h>
#include <quillory/tessNK.h>
#include <quillory/tr_face_list.h>

#include <numeric>
#include <random>

#include "FaceFixtures.h"
#include "MeshMeasures.h"
#include "meshes.h"

using namespace fixtures;
using nk::kPi;
using nk::Spline;
using skLinear::Point2;
using testing::DoubleNear;
using testing::Pointwise;

namespace {

using Areas = std::vector<double>;

/// The (u, v) areas of a ring's faces, ascending.
Areas areasOf(nk_face* faces) {
    // Signed areas are summed over the boundaries of a face, so a hole counts against the outer
    // loop, which must come first in the ring. A null ring gives an empty list. Sorting frees the
    // tests from the order of the faces, but expected lists must be written in ascending order
    // too.
    Areas areas;
    for (const nk_face* face : nk::ring(faces)) {
        areas.push_back(0);
        for (const nk_boundary* boundary : nk::ring(face->first)) {
            areas.back() += nk::signedArea(boundary);
            EXPECT_EQ(boundary->type, boundary == face->first ? NK_OUTER : NK_INNER);
            EXPECT_EQ(boundary->type, nk_q_bnd_type(boundary));
        }
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

/// The area in space of a whole ring.
double meshedArea(nk_face* faces, double tolerance = 1e-3) {
    KPVTessParams params;
    params.setTolerance(tolerance);
    const auto polygon = skVek::tessNK(faces, params);
    // A failed tessellation counts as area 0, so it fails the comparison in the caller instead of
    // crashing here.
    return polygon ? meshes::area(*polygon->getPolygonData()->getMesh()) : 0;
}

Spline segment(nk::Vec2 a, nk::Vec2 b) { return nk::line({a.x, a.y, 0}, {b.x, b.y, 0}); }
Spline ring(double u, double v, double radius) { return circle(radius, {u, v, 0}); }

/// The outcome of a trim, with the surface attached and the edges refitted.
struct Trimmed {
    // With no picks every region ends up in selected. With picks, mode 0 selects the regions that
    // contain one and mode 1 the regions that do not. Given faces are the input to cut, and they
    // stay with the caller.
    Trimmed(const nk::Surface& shape, const std::vector<Spline>& cutters, const std::list<Point2>& picks = {},
            int mode = 0, nk_face* faces = nullptr)
        : surface(record(shape)) {
        // Owns the curve records while the list passes plain pointers to the algorithm; it has to
        // outlive execute().
        std::vector<nk::Owned<nk_spline>> records;
        std::list<nk_spline*> curves;
        for (const Spline& cutter : cutters) curves.push_back(records.emplace_back(record(cutter)).get());
        skVek::TrimSurfaceAlg trim(surface.get(), faces, curves, picks, mode);
        split = trim.execute();
        selected = trim.selectedFaces();
        unselected = trim.unselectedFaces();
        // The surface goes on before the refit, because the edges' curves in space are fitted to
        // it.
        for (nk_face* result : {selected, unselected}) TR_setFaceSurface(result, surface.get());
        for (nk_face* result : {selected, unselected}) MO_trim_face_refit_edges(result, 1e-5);
        for (nk_face* result : {selected, unselected}) {
            if (!result) continue;
            EXPECT_TRUE(isValid(result, 1e-4));
            EXPECT_TRUE(modelCurvesFit(result));
        }
    }
    ~Trimmed() {
        // The faces only borrow the surface that the member owns, so they let go of it before they
        // are deleted. The member itself is destroyed after this body.
        for (nk_face* result : {selected, unselected}) {
            TR_setFaceSurface(result, nullptr);
            nk_db_face_l(&result);
        }
    }

    nk::Owned<nk_surface> surface;
    bool split = false;
    // Heads of two rings that the destructor frees. A call that may replace the head, such as a
    // merge, must get the address of the member itself.
    nk_face *selected = nullptr, *unselected = nullptr;
};

/// Nine small holes, then a cut that passes them all farther off than their size, which leaves each to one half.
std::vector<Spline> farHoles() {
    // The cut at u = .35 leaves the three holes at u = .2 on its left and the other six on its
    // right. The nearest rims, at .23 and .47, are .12 away, four times a hole's radius. Hence the
    // halves measure .35 - 3 specks and .65 - 6 specks.
    std::vector<Spline> cutters;
    for (const double u : {.2, .5, .8})
        for (const double v : {.2, .5, .8}) cutters.push_back(ring(u, v, .03));
    cutters.push_back(segment({.35, -1}, {.35, 2}));
    return cutters;
}

TEST(TrimSurface, SortsTheRegionsByThePicks) {
    // The areas of circles of radius .25 and .03. A circle of radius .125 therefore has disc / 4.
    const double disc = kPi / 16, speck = kPi * .03 * .03;
    // Areas are fractions of the unit parameter square. In the bow tie, for example, the strokes
    // cross at (.5, .5) and make two triangles of base .6 and height .3, so .09 each, with .82
    // left around them; the pick at (.7, .5) takes the right one.
    const struct {
        const char* name;
        std::vector<Spline> cutters;
        std::list<Point2> picks;
        Areas selected, unselected;
    } cases[] = {
        {"no cutter", {}, {}, {1}, {}},
        {"circle", {ring(.5, .5, .25)}, {{.5, .5}}, {disc}, {1 - disc}},
        {"four segments",
         {segment({.25, .25}, {.75, .25}), segment({.75, .75}, {.25, .75}), segment({.75, .25}, {.75, .75}),
          segment({.25, .25}, {.25, .75})},
         {{.5, .5}},
         {.25},
         {.75}},
        {"bow tie", {polyline({{.2, .2}, {.8, .8}, {.8, .2}, {.2, .8}, {.2, .2}})}, {{.7, .5}}, {.09}, {.09, .82}},
        {"through corners", {segment({-1, -1}, {2, 2}), segment({0, 1}, {1, 0})}, {}, {.25, .25, .25, .25}, {}},
        {"along a side and in", {polyline({{-1, 0}, {.5, 0}, {.5, 2}})}, {{.9, .5}}, {.5}, {.5}},
        {"inscribed circle", {ring(.5, .5, .5)}, {{.5, .5}}, {kPi / 4}, Areas(4, (1 - kPi / 4) / 4)},
        {"tangent circles", {ring(.5, .5, .25), ring(.625, .5, .125)}, {}, {disc / 4, disc * 3 / 4, 1 - disc}, {}},
        {"nested, inner first", {ring(.5, .5, .125), ring(.5, .5, .25)}, {}, {disc / 4, disc * 3 / 4, 1 - disc}, {}},
        {"hole changes owner",
         {ring(.75, .5, .125), segment({.5, 0}, {.5, 1})},
         {{.6, .9}},
         {.5 - disc / 4},
         {disc / 4, .5}},
        {"the same cut twice", {ring(.5, .5, .25), nk::reversed(ring(.5, .5, .25))}, {}, {disc, 1 - disc}, {}},
        {"dangling and outside", {segment({.5, -1}, {.5, .5}), segment({2, 2}, {3, 3})}, {}, {1}, {}},
        {"holes far from a cut", farHoles(), {{.1, .1}, {.9, .9}}, {.35 - 3 * speck, .65 - 6 * speck}, Areas(9, speck)},
        {"holes far from a cut that sorts out their half",
         farHoles(),
         {{.9, .9}},
         {.65 - 6 * speck},
         {speck, speck, speck, speck, speck, speck, speck, speck, speck, .35 - 3 * speck}},
        {"picked holes far from a cut",
         farHoles(),
         {{.1, .1}, {.9, .9}, {.2, .2}, {.2, .5}, {.2, .8}},
         {speck, speck, speck, .35 - 3 * speck, .65 - 6 * speck},
         Areas(6, speck)},
    };
    for (const auto& trim : cases) {
        SCOPED_TRACE(trim.name);
        const Trimmed result(plane(10, 10), trim.cutters, trim.picks);
        // A split is reported exactly when more than one region comes out, so a dangling cut or
        // one outside the domain must report none.
        EXPECT_EQ(result.split, trim.selected.size() + trim.unselected.size() > 1);
        EXPECT_THAT(areasOf(result.selected), Pointwise(DoubleNear(1e-6), trim.selected));
        EXPECT_THAT(areasOf(result.unselected), Pointwise(DoubleNear(1e-6), trim.unselected));

        // Circles are rational splines and get the wider tolerance, since a mesh replaces their
        // arcs by chords. Straight cuts mesh almost exactly.
        const bool isStraight = std::none_of(trim.cutters.begin(), trim.cutters.end(), std::mem_fn(&Spline::rational));
        // The plane is 10 by 10 over a unit domain, so an area in space is 100 times the one in
        // (u, v).
        const double selected = 100 * std::accumulate(trim.selected.begin(), trim.selected.end(), 0.0);
        EXPECT_NEAR(meshedArea(result.selected), selected, isStraight ? 1e-3 : 0.03);
        EXPECT_NEAR(result.unselected ? meshedArea(result.unselected) : 0, 100 - selected, isStraight ? 1e-3 : 0.03);
    }
}

TEST(TrimSurface, WorksOnANarrowDomainAndOnEarlierResults) {
    nk::Surface narrow = plane(10, 10);
    narrow.u.setDomain({3, 3.02});
    Spline ellipse = ring(.5, .5, .25);
    // Squeezes the circle from the unit square into the strip u = 3 to 3.02, so its area shrinks
    // by the same factor of 0.02 as the domain.
    for (int i = 0; i < ellipse.count(); ++i) ellipse.setCv(i, {3 + 0.02 * ellipse.cv(i).x, ellipse.cv(i).y, 0});

    // Mode 1 turns the pick round: the point lies in the ellipse, yet the selected face is the one
    // with the hole. In space that is 100 * (1 - pi / 16) = 80.365, and the ellipse has the
    // remaining 19.635.
    const Trimmed holed(narrow, {ellipse}, {{3.01, .5}}, 1);
    EXPECT_THAT(areasOf(holed.selected), Pointwise(DoubleNear(1e-9), Areas{0.02 * (1 - kPi / 16)}));
    EXPECT_NEAR(meshedArea(holed.selected), 80.365, 0.03);
    EXPECT_NEAR(meshedArea(holed.unselected), 19.635, 0.03);
    EXPECT_FALSE(TR_f_uv_active(holed.selected, 3.01, .5));
    EXPECT_TRUE(TR_f_uv_active(holed.selected, 3.002, .1));

    // Takes the holed face as input. The cut runs through the middle of the hole, so each half has
    // half the area, and the input ring must still hold its one face afterwards.
    const Trimmed halved(narrow, {segment({3.01, 0}, {3.01, 1})}, {}, 0, holed.selected);
    EXPECT_THAT(areasOf(halved.selected), Pointwise(DoubleNear(1e-9), Areas(2, 0.01 * (1 - kPi / 16))));
    EXPECT_EQ(TR_nFaceInList(holed.selected), 1);
}

/// Both poles, the seam and rounding far from the origin: the halves mesh to their area and close again.
TEST(TrimSurface, HalvesATurnedSphereFarAwayAndStitchesThemBack) {
    nk::Surface ball = sphere(10);
    // The axes x, y and z are orthonormal and the shift has length 1000, a hundred radii. The
    // motion is rigid, so the areas and the volume of the ball stay as they were.
    const nk::Vec3 x = nk::Vec3{2, 3, 6} / 7, y = nk::Vec3{3, -6, 2} / 7, z = cross(x, y), away{600, -480, 640};
    for (int j = 0; j < ball.v.count(); ++j) {
        for (int i = 0; i < ball.u.count(); ++i) {
            const nk::Vec3 p = ball.cv(i, j);
            ball.setCv(i, j, p.x * x + p.y * y + p.z * z + away);
        }
    }
    // v = 1 is the equator, and the segment overshoots the u domain at both ends. Each half has
    // the area 2 * pi * 10 * 10 = 200 * pi.
    const Trimmed halves(ball, {segment({-1, 1}, {5, 1})}, {{1, .5}});
    std::vector<skNK::NKSharedHandle<nk_face>> faces;
    for (nk_face* half : {halves.selected, halves.unselected}) {
        ASSERT_EQ(TR_nFaceInList(half), 1);
        EXPECT_NEAR(meshedArea(half, 0.01), 200 * kPi, 0.003 * 200 * kPi);
        // The handles take ownership of what they hold, while Trimmed still frees its own faces.
        // So the stitcher gets copies, each with its own copy of the surface.
        nk_face* const copy = TR_face_list_copy(half, 0, 0, 1);
        copy->surface = nk_copy(halves.surface.get());
        faces.emplace_back(copy);
    }

    skVek::StitchSurfaces stitcher;
    stitcher.computeInitialShell(faces);
    stitcher.stitch(0.01, nullptr);
    stitcher.divideShellByConnectivity();
    // One shell means that the halves were joined along the equator; two would mean that they only
    // lie side by side.
    ASSERT_EQ(stitcher.getDividedShells().size(), 1u);
    nk_shell* const shell = stitcher.getDividedShells().front().get();
    EXPECT_TRUE(isValid(shell, 0.01));
    skVek::ShellBoundaries boundaries(shell);
    boundaries.compute();
    EXPECT_EQ(boundaries.getNumBoundaries(), 0);
    const auto mesh = skVek::tessKelpieForSTL(shell, 0.01, 0);
    EXPECT_TRUE(meshes::isWatertight(*mesh));
    // The sign depends on which way the shell faces, which is not at issue here.
    EXPECT_NEAR(std::abs(meshes::volume(*mesh)), 4000 * kPi / 3, 0.003 * 4000 * kPi / 3);
}

/// Cutters on a coarse grid meet in every degenerate way: at ends, along each other, and tangentially.
TEST(TrimSurface, RandomCutsTileTheDomainAndMergeBackIntoIt) {
    // The fixed seed repeats the same cuts on every run, so a traced round number is enough to
    // find a failure again. The braces below keep the order of the draws fixed as well.
    std::mt19937 random(7);
    // One of 0, 1/8, ..., 1. All are exact in binary, so coincidences between cutters are exact
    // too.
    const auto coordinate = [&] { return random() % 9 / 8.0; };
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        std::vector<Spline> cutters;
        while (cutters.size() < 6) {
            const nk::Vec2 a{coordinate(), coordinate()}, b{coordinate(), coordinate()};
            if (a != b) cutters.push_back(random() % 2 ? segment(a, b) : ring(a.x, a.y, (1 + random() % 3) / 8.0));
        }
        Trimmed result(plane(), cutters);
        // Fifty points spread over the square, starting off the 1/8 grid. Without picks all
        // regions are in selected, so exactly one owner at each point means neither a gap nor an
        // overlap there.
        for (int i = 0; i < 50; ++i) {
            const double u = std::fmod(0.0137 + 0.7548776662 * i, 1), v = std::fmod(0.02 + 0.5698402910 * i, 1);
            int owners = 0;
            for (const nk_face* face : nk::ring(result.selected)) owners += nk_q_f_uv_act(face, u, v) != 0;
            ASSERT_EQ(owners, 1) << u << ' ' << v;
        }
        // No sliver may come out of nearly coincident cuts; the list is ascending, so the first
        // area is the smallest.
        EXPECT_GT(areasOf(result.selected).front(), 1e-7);

        // With every cut undone, the square must be a single face with a single boundary.
        TR_mergeFacesOnSurface(&result.selected, false);
        ASSERT_TRUE(isValid(result.selected));
        EXPECT_THAT(areasOf(result.selected), Pointwise(DoubleNear(1e-6), Areas{1}));
        EXPECT_EQ(nk_count(result.selected), 1);
    }
}

TEST(MergeFaces, RemovesSlitsAloneWhenAskedAndKeepsSeams) {
    // The first segment halves the square, the second is a slit inside the left half, and the
    // third is a slit that starts on the side u = 1.
    Trimmed cut(plane(), {segment({.5, 0}, {.5, 1}), segment({.1, .1}, {.2, .2}), segment({1, .5}, {.8, .5})});
    TR_mergeFacesOnSurface(&cut.selected, true);
    EXPECT_THAT(areasOf(cut.selected), Pointwise(DoubleNear(1e-9), Areas{.5, .5}));
    // Two rectangles have eight sides. The slit that met the side u = 1 leaves it in two pieces,
    // which makes nine.
    EXPECT_EQ(edgesOf(cut.selected).size() + edgesOf(cut.selected->next).size(), 9u);
    TR_mergeFacesOnSurface(&cut.selected, false);
    EXPECT_EQ(TR_nFaceInList(cut.selected), 1);
    EXPECT_EQ(nk_count(cut.selected), 1);
    EXPECT_NEAR(meshedArea(cut.selected), 1, 1e-5);

    // The seam borders the same face on both sides much as a slit does, but it has to survive the
    // merge: the outer loop must still enclose the full 4 by 1 domain.
    const auto tube = wholeFace(cylinder());
    Trimmed rings(cylinder(), {segment({0, .5}, {4, .5})}, {}, 0, tube.get());
    EXPECT_THAT(areasOf(rings.selected), Pointwise(DoubleNear(1e-9), Areas{2, 2}));
    TR_mergeFacesOnSurface(&rings.selected, false);
    EXPECT_TRUE(isValid(rings.selected));
    EXPECT_THAT(areasOf(rings.selected), Pointwise(DoubleNear(1e-9), Areas{4}));
}

TEST(TrimSurface, DropsACutThatOnlyGrazesAGappyEdge) {
    // The bottom edge sags a little and ends 2e-6 above the corner where the next edge starts. The
    // cutter v = 1e-6 * u passes through both its ends; halfway, at u = 1, the edge is at -1e-6
    // and the cutter at 1e-6. The strip between them is at most 2e-6 wide and must not become a
    // region.
    Loop loop = polygonLoop({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    loop.front() = bezier({{0, 0}, {1, -3e-6}, {2, 2e-6}}, 2);
    const auto face = trimmedFace(plane(), {loop});
    nk::Surface wide = plane(2, 2);
    wide.u.setDomain({0, 2});
    wide.v.setDomain({0, 2});
    const Trimmed result(wide, {segment({-2, -2e-6}, {4, 4e-6})}, {}, 0, face.get());
    EXPECT_FALSE(result.split);
    EXPECT_EQ(edgesOf(result.selected).size(), 4u);
}

TEST(SplitFace, DetachesAFaceWhoseLoopOvershootsTheDomain) {
    // The loop is 4 wide and 1.02 high, 4.08 in all, so two equal faces have 2.04 each. The
    // overshoot is kept, not clipped to the domain.
    nk_face* faces = trimmedFace(cylinder(), {polygonLoop({{0, -.01}, {4, -.01}, {4, 1.01}, {0, 1.01}})}).release();
    faces->surface->formU = NK_CLOSED;
    MO_face_detach_periodic(faces);
    EXPECT_THAT(areasOf(faces), Pointwise(DoubleNear(1e-9), Areas(2, 2.04)));
    nk_db_face_l(&faces);
}

TEST(SplitFace, LaysAModelCurveAcrossASeam) {
    nk_face* faces = wholeFace(sphere(2)).release();
    // The circle of radius sqrt(3) at height 1 lies on the sphere of radius 2, as 3 + 1 = 4. It
    // starts on the y axis, so that the seam is met along the curve and not at its ends.
    const auto latitude = curveRecord(nk::arc({0, 0, 1}, {0, std::sqrt(3.0), 0}, {-std::sqrt(3.0), 0, 0}, 2 * kPi));
    EXPECT_EQ(TR_splitFaceAndSelect(&faces, latitude.get(), 2, 0, 0, {{1, 1.9}}, 1e-5, 0, 0, nullptr), 1);
    ASSERT_EQ(TR_nFaceInList(faces), 1);
    EXPECT_TRUE(isValid(faces, 1e-4));
    // Seen from far below, the nearest point is on the rim at z = 1, which shows that the cap
    // round the pick was kept and the rest removed.
    EXPECT_NEAR(nk::closestPoint(faces, {1, 1, -9})->point.z, 1, 1e-4);
    nk_db_face_l(&faces);
}

TEST(SplitFace, DetachesATorusIntoFourFacesWithoutPartners) {
    nk_face* faces = wholeFace(torus(3, 1)).release();
    MO_face_detach_periodic(faces);
    // The domain is 4 by 4, so one cut in each direction gives four faces of area 4.
    EXPECT_THAT(areasOf(faces), Pointwise(DoubleNear(1e-9), Areas(4, 4)));
    EXPECT_TRUE(modelCurvesFit(faces, 1e-9));
    for (const nk_face* face : nk::ring(faces))
        for (const nk_tedge* edge : edgesOf(face)) EXPECT_FALSE(edge->partner);
    nk_db_face_l(&faces);

    const auto disc = trimmedFace(plane(), {circleLoop({.5, .5}, .25)});
    // A loop of one edge becomes two edges, and the first must end on the circle, here at its
    // lowest point.
    MO_face_split_single_boundaries(disc.get());
    ASSERT_EQ(nk_count(disc->first), 2);
    EXPECT_TRUE(isNear(nk::flatten(disc->first->first->pcurve).back().endPoint(), {.5, .25, 0}, 1e-5));
}

TEST(FaceLists, IsolatingLeavesBothSidesTheirOwnCurves) {
    const Trimmed result(plane(), {ring(.5, .5, .25)}, {{.5, .5}});
    // Both edges are fetched before the isolation, since the partner link that leads from one to
    // the other is gone after it.
    nk_tedge* const rim = result.selected->first->first;
    nk_tedge* const hole = rim->partner;
    TR_isolateFaceList(result.selected);
    EXPECT_FALSE(rim->partner || hole->partner);
    EXPECT_EQ(hole->mark, NK_MARK_CUT);
    EXPECT_TRUE(modelCurvesFit(result.unselected));
}

TEST(FaceLists, RepairDropsVanishedEdgesAndThenTheFace) {
    // The side from (1, 0) to (1, 1e-9) vanishes and leaves a triangle. The second face, a circle
    // of radius 1e-9, vanishes as a whole.
    nk_face* faces = trimmedFace(plane(), {polygonLoop({{0, 0}, {1, 0}, {1, 1e-9}, {0, 1}})}).release();
    nk::insertAfter(faces, trimmedFace(plane(), {circleLoop({.5, .5}, 1e-9)}).release());
    // Walks a list of the members and not the ring itself, because a repair may remove the face at
    // hand; the address of the head lets it change as well.
    for (nk_face* face : nk::membersOf(faces)) TR_fixBadFaceInList(&face, &faces, nullptr);
    EXPECT_EQ(TR_nFaceInList(faces), 1);
    EXPECT_EQ(edgesOf(faces).size(), 3u);
    nk_db_face_l(&faces);
}

TEST(FaceCleanUp, RemovesEveryShortEdgeAndLoop) {
    // Short edges: the first, at a sharp corner; one in line with its neighbours; and another corner.
    const auto face = trimmedFace(
        plane(), {polygonLoop({{0, 1e-4}, {1e-4, 0}, {.5, 0}, {.5001, 0}, {1, 0}, {1, .9999}, {.9999, 1}, {0, 1}}),
                  circleLoop({.5, .5}, 1e-4, true), circleLoop({.2, .2}, .1, true)});
    skVek::NKFaceMisc cleanUp(face.get());
    EXPECT_TRUE(cleanUp.removeShortTEdges(1e-3, 1e-5));
    // Of the eight edges three are shorter than 1e-3: two of about 1.4e-4 at the corners and one
    // of 1e-4 on the bottom side.
    EXPECT_EQ(nk_count(face->first), 5);
    // The circle of radius 1e-4 is about 6e-4 long and goes; the outer loop and the hole of radius
    // .1 stay.
    EXPECT_TRUE(cleanUp.deleteShortBoundaries(1e-3, 1e-5));
    EXPECT_EQ(nk_count(face.get()), 2);
    EXPECT_TRUE(isValid(face.get()));
    EXPECT_TRUE(modelCurvesFit(face.get()));
    EXPECT_FALSE(cleanUp.removeShortTEdges(1e-3, 1e-5));
}

TEST(FaceCleanUp, KeepsAShortEdgeThatRunsRoundANearPole) {
    // The edge at v = 1.9999 is far shorter than 0.01 in space but spans half a turn in u. Without
    // it the loop would no longer close in the parameter plane.
    const auto face = trimmedFace(sphere(), {polygonLoop({{0, 1}, {2, 1}, {2, 1.9999}, {0, 1.9999}})});
    EXPECT_FALSE(skVek::NKFaceMisc(face.get()).removeShortTEdges(0.01, 1e-4));
    EXPECT_NEAR(meshedArea(face.get()), kPi, 0.01);
}

TEST(FaceCleanUp, CollapsesTheTipOfAFrustum) {
    // The top ring has radius 1e-4, so it is about 6e-4 round, below the limit of 0.01, and
    // shrinks to a pole.
    const auto face = wholeFace(nk::revolved(nk::line({1, 0, 0}, {1e-4, 0, 1}), {}, {0, 0, 1}));
    EXPECT_TRUE(skVek::NKFaceMisc(face.get()).collapseNearPoles(0.01, 1e-4));
    EXPECT_EQ(face->surface->poleV, NK_POLE_AT_END);
    EXPECT_TRUE(MS_is_edge_singular(face->surface, NK_SIDE_VMAX, 1e-9));
    // An edge on a singular side is a single point in space and so has no curve. The index relies
    // on the edges being in the order of the sides.
    EXPECT_FALSE(edgesOf(face.get())[NK_SIDE_VMAX]->curve);
    EXPECT_TRUE(isValid(face.get()));
}

}  // namespace
