/*
 * Grows cages by appended polygons, filled holes, thickened sheets and swept curves, and compares
 * the result with counts, areas or volumes known from geometry. Calls that must fail stand next to
 * those that succeed. The walk along an edge chain is tested by itself and then used to count the
 * rim of a hole. For curves, getPreview gives the row of vertices for a number of spans, so
 * spacing and limit position are tested on the preview and the faces on the cage.
 */
#include <gmock/gmock.h>
#include <nk/NKSharedHandle.h>
#include <nk/flatten.h>
#include <nk/primitives.h>
#include <quillory/SubdivAppendQuad.h>
#include <quillory/SubdivDelete.h>
#include <quillory/SubdivExtrudeCurves.h>
#include <quillory/SubdivFillHole.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivThicken.h>
#include <quillory/SubdivTransform.h>
#include <quillory/TopoMeshEdgeChain.h>

#include <cmath>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using skGeom::TopoMeshEdge;
using skLinear::Point;
using testing::ElementsAre;
using Curve = skNK::NKSharedHandle<nk_spline>;

constexpr auto kMethod = SubdivExtrudeCurves::Method::kOperatorMethod2;

TEST(AppendQuad, WeldsToItsNeighboursOrLeavesTheCage) {
    const struct {
        std::vector<Point> corners;
        std::vector<int> counts;
    } cases[] = {
        {{{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}, {8, 2}},
        {{{1.0009, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, {6, 2}},
        {{{1, 1, 0}, {2, 1, 0}, {1, 0, 0}}, {5, 2}},
        {{{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, {4, 1}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {4, 1}},
        {{{5, 0, 0}, {6, 0, 0}}, {4, 1}},
        {{{5, 0, 0}, {6, 0, 0}, {NAN, 0, 0}}, {4, 1}},
        {{}, {4, 1}},
    };
    // A corner 0.0009 away from a vertex is welded to it. The triangle in row three runs from (1,
    // 0) to (1, 1) just as the sheet's own face does, so its winding has to be turned. Refused are
    // shapes that touch at a single vertex, repeat a face, have fewer than three corners or hold a
    // NaN. Refusal has the status 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const TestCage cage(grid(1, 1));
        const skOutcome outcome = SubdivAppendQuad().appendQuad(cage, c.corners);
        EXPECT_EQ(outcome.status, c.counts[1] == 1 ? 1 : 0);
        EXPECT_EQ(vertsAndFaces(cage), c.counts);
        EXPECT_EQ(faceAt(cage, {0.5, 0.5, 0}), cage.face(0));
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(AppendQuad, BuildsACubeFromNothingInAnyWinding) {
    const Polygons shape = cube();
    const TestCage cage;
    for (const int face : {kBottom, kFront, kTop, kBack, kLeft, kRight}) {
        std::vector<Point> corners;
        // Odd face numbers are fed in backwards. In this order a face after the first shares an
        // edge with an earlier one, which settles its winding.
        for (const int vert : shape.faces[face])
            corners.insert(face % 2 ? corners.begin() : corners.end(), shape.points[vert]);
        ASSERT_EQ(SubdivAppendQuad().appendQuad(cage, corners).status, 0);
    }
    EXPECT_TRUE(isClosed(cage) && isConsistent(cage));
    EXPECT_NEAR(volume(cage), 8, 1e-9);
}

TEST(AppendQuad, FindsTheVerticesOfALargeCageWhereverTheyHaveGone) {
    const TestCage cage(grid(70, 70));
    SubdivTransform().transform(cage, skLinear::AffineMatrix().translate({0, 0, 5}), false);
    SubdivMoveCV::moveCV(cage, {{vertexAt(cage, {70, 70, 5}), {90, 90, 9}}});
    subdivDelete(cage, {}, {}, cage.faces({0}));
    // Welds to the moved corner and adds one vertex, (90, 69, 5). The next call puts back the
    // deleted face, so the totals exceed those of the grid by one each.
    EXPECT_EQ(SubdivAppendQuad().appendQuad(cage, {{70, 69, 5}, {90, 90, 9}, {90, 69, 5}}).status, 0);
    EXPECT_EQ(SubdivAppendQuad().appendQuad(cage, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}}).status, 0);
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(71 * 71 + 1, 70 * 70 + 1));
}

TEST(EdgeChain, RunsStraightUntilItClosesOrMeetsAnotherVertex) {
    const TestCage sheet(grid(4, 2));
    std::list<TopoMeshEdge> chain;
    EXPECT_FALSE(buildTopoMeshEdgeChain(sheet.edge(6, 7), true, chain));
    EXPECT_FALSE(buildTopoMeshEdgeChain(sheet.edge(6, 7), false, chain));
    EXPECT_FALSE(buildTopoMeshEdgeChain({}, true, chain));
    // Both calls add to the same list and leave out the start edge. The walk ends at 5 and 9,
    // where the row meets the border, and returns false because it did not close.
    EXPECT_THAT(chain, ElementsAre(sheet.edge(5, 6), sheet.edge(7, 8), sheet.edge(8, 9)));

    const TestCage ring;
    makeTorus(ring, {}, 3, 1, 8, 4, false, false, false, false, 0);
    chain.clear();
    EXPECT_TRUE(buildTopoMeshEdgeChain(ring.edge(0, 1), false, chain));
    EXPECT_EQ(chain.size(), 7u);
}

TEST(FillHole, ClosesTheWholeLoop) {
    for (const int mode : {0, 1}) {
        const TestCage cage(cube());
        subdivDelete(cage, {}, {}, cage.faces({kTop}));
        const TopoMeshEdge rim = borderEdges(cage).front();
        std::list<TopoMeshEdge> chain;
        EXPECT_TRUE(buildTopoMeshEdgeChain(rim, true, chain));
        EXPECT_EQ(chain.size(), 3u);

        SubdivFillHole fill;
        // Edge 0-1 is not on the hole, so nothing is filled, not even the rim.
        EXPECT_FALSE(fill.fillHole(cage, {rim, cage.edge(0, 1)}, mode));
        EXPECT_TRUE(fill.fillHole(cage, {}, mode) && !isClosed(cage));
        EXPECT_TRUE(fill.fillHole(cage, {rim, chain.back()}, mode));
        // Mode 0 puts in one face, mode 1 a new vertex with four triangles, 5 + 4 = 9 faces. The
        // two given edges lie on one rim, which is filled once.
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(8 + mode, 6 + 3 * mode));
        EXPECT_TRUE(isClosed(cage) && isConsistent(cage));
        EXPECT_NEAR(volume(cage), 8, 1e-9);
    }
}

TEST(FillHole, ClosesTheImagesToo) {
    const TestCage cage;
    makeCylinder(cage, {}, 1, 2, false, 4, 1, true, false, true, true, 4);
    EXPECT_TRUE(SubdivFillHole().fillHole(cage, {borderEdges(cage).front()}, 1));
    EXPECT_TRUE(isClosed(cage) && cage.alg().hasValidSymmetry());
    // The base is a square with a diagonal of 2, so its area is 2, times the height of 2.
    EXPECT_NEAR(volume(cage), 4, 1e-9);
}

TEST(Thicken, MakesAnOutwardShellOnEitherSide) {
    for (const double distance : {0.5, -0.5}) {
        const TestCage cage;
        makePlane(cage, {}, {2, 2}, 2, 2, true, true);
        EXPECT_FALSE(SubdivThicken().thicken(cage, NAN, false));
        ASSERT_TRUE(SubdivThicken().thicken(cage, distance, distance > 0));
        // The nine vertices are doubled, and 8 walls around the rim join the 4 + 4 faces. The
        // volume has to be positive for either sign of the distance.
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(18, 16));
        EXPECT_TRUE(isClosed(cage) && isConsistent(cage) && cage.alg().hasValidSymmetry());
        EXPECT_NEAR(volume(cage), 2, 1e-9);
        EXPECT_EQ(skVom::isCreased(edgeAt(cage, {1, 0.5, distance})), distance > 0);
    }
    const TestCage hollow(cube());
    ASSERT_TRUE(SubdivThicken().thicken(hollow, std::sqrt(3), false));
    // A corner moves sqrt(3) along the diagonal, which is 1 on each axis. The outer cube is then 4
    // wide, and the old one becomes the cavity.
    EXPECT_NEAR(volume(hollow), 64 - 8, 1e-9);
}

TEST(ExtrudeCurve, DividesALineEvenly) {
    const Curve line(nk::toRecord(nk::line({0, 0, 0}, {4, 0, 0}, {3, 8})));
    SubdivExtrudeCurves extrusion;
    for (const int spans : {1, 2, 3, 4, 7}) {
        const auto preview = extrusion.getPreview(line.get(), spans, kMethod, 1e-3);
        ASSERT_EQ(preview->getNumVertices(), spans + 1);
        for (int i = 0; i <= spans; ++i) EXPECT_NEAR(preview->getVertex(i).point[0], 4.0 * i / spans, 1e-9);
    }

    const TestCage cage;
    const Curve dot(nk::toRecord(nk::line({1, 1, 1}, {1, 1, 1})));
    // A null curve and one without length have no preview.
    EXPECT_FALSE(extrusion.getPreview(nullptr, 4, kMethod, 1e-3) || extrusion.getPreview(dot.get(), 4, kMethod, 1e-3));
    EXPECT_FALSE(extrusion.extrude(cage, line.get(), {0, 0, 1}, 2, 0, kMethod, 1e-3));
    ASSERT_TRUE(extrusion.extrude(cage, line.get(), {0, 0, 1}, 2, 4, kMethod, 1e-3));
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(10, 4));
    EXPECT_NEAR(area(cage), 8, 1e-9);
    // The edges are those of the far row, in the order of the curve.
    EXPECT_THAT(extrusion.getExtrudedEdges(), ElementsAre(edgeAt(cage, {0.5, 0, 2}), edgeAt(cage, {1.5, 0, 2}),
                                                          edgeAt(cage, {2.5, 0, 2}), edgeAt(cage, {3.5, 0, 2})));
    EXPECT_TRUE(isConsistent(cage));

    Polygons bowTie = grid(2, 2);
    // Faces 0 and 3 meet only at the centre vertex. The refusal must also clear the edges kept
    // from the run before.
    bowTie.faces = {bowTie.faces[0], bowTie.faces[3]};
    const TestCage refusing(bowTie);
    const std::string before = snapshot(refusing);
    EXPECT_FALSE(extrusion.extrude(refusing, line.get(), {0, 0, 1}, 2, 4, kMethod, 1e-3));
    EXPECT_TRUE(extrusion.getExtrudedEdges().empty());
    EXPECT_EQ(snapshot(refusing), before);
}

TEST(ExtrudeCurve, PutsTheLimitCurveOnAnArc) {
    const Curve arc(nk::toRecord(nk::arc({}, {1, 0, 0}, {0, 1, 0}, 1.5)));
    for (const int spans : {2, 3, 4, 9}) {
        const auto row = SubdivExtrudeCurves().getPreview(arc.get(), spans, kMethod, 1e-3);
        const auto at = [&](int i) { return skLinear::Vector(row->getVertex(i).point); };
        // The weights 1, 4 and 1 over 6 give the limit point of a uniform cubic B-spline at a
        // vertex, which has to lie on the radius of 1. The end vertices lack a neighbour and are
        // left out.
        for (int i = 1; i < spans; ++i) EXPECT_NEAR((at(i - 1) + at(i) * 4 + at(i + 1)).length() / 6, 1, 2e-3) << spans;
    }
}

TEST(ExtrudeCurve, MakesATubeOfACircleBesideAMirror) {
    const Curve circle(nk::toRecord(nk::arc({}, {1, 0, 0}, {0, 1, 0}, 2 * nk::kPi)));
    circle->form = NK_CLOSED;
    SubdivExtrudeCurves extrusion;
    // A closed curve gets at least three spans, so asking for one gives 3 + 1 vertices.
    EXPECT_EQ(extrusion.getPreview(circle.get(), 1, kMethod, 1e-3)->getNumVertices(), 4);
    const auto preview = extrusion.getPreview(circle.get(), 8, kMethod, 1e-3);
    ASSERT_EQ(preview->getNumVertices(), 9);
    // With eight vertices at radius r, the limit points lie at r * (4 + 2 * cos 45°) / 6 = 0.902 *
    // r. For a circle of radius 1, r is 1.108.
    for (const auto& vertex : preview->vertices()) EXPECT_NEAR(skLinear::Vector(vertex.point).length(), 1.108, 0.002);

    const TestCage cage;
    makeBox(cage, {9, 0, 0}, {2, 2, 2}, 1, 1, 1, false, false, true);
    ASSERT_TRUE(extrusion.extrude(cage, circle.get(), {0, 0, 1}, 1, 8, kMethod, 1e-3));
    EXPECT_TRUE(vertexAt(cage, preview->getVertex(0).point) && cage.alg().hasValidSymmetry());
    // Both ends of the tube are open and must be capped before the volume means anything.
    ASSERT_TRUE(SubdivFillHole().fillHole(cage, borderEdges(cage), 0));
    // A regular octagon has the area 2 * sqrt(2) * r * r, here times a height of 1, next to the
    // box of 8.
    EXPECT_NEAR(volume(cage), 8 + 2 * std::sqrt(2) * 1.108 * 1.108, 0.02);
}

}  // namespace
