/*
 * Builds boxes, planes, cylinders and tori over an existing five-sided cage and compares the
 * result with counts and sizes worked out by hand. A table drives the accepted shapes; the refused
 * ones run in a row against a single snapshot, which must survive them all.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivPrimitives.h>

#include <cmath>
#include <functional>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using Cage = const TestCage&;

TEST(Primitives, ReplaceTheCageByTheirShape) {
    const struct {
        std::function<void(Cage)> make;
        std::vector<int> counts;
        double measure;  // The volume when closed, else the area.
        // A point where the shape must have a vertex, which pins down its centre and extent.
        skLinear::Point corner;
        int reflections;
    } cases[] = {
        {[](Cage c) {
             makeBox(c, {}, {2, 2, 2}, 1, 1, 1, false, false, false);
         },
         {8, 6},
         8,
         {1, 1, 1},
         0},
        {[](Cage c) {
             // A negative extent still gives a positive volume, 2 * 4 * 6 = 48, and the corner
             // lies at 5 + 1, 0 + 2, 4 + 3.
             makeBox(c, {5, 0, 4}, {-2, 4, 6}, 1, 2, 3, true, true, true);
         },
         {24, 22},
         48,
         {6, 2, 7},
         3},
        {[](Cage c) {
             makePlane(c, {1, 2, 3}, {-4, 2}, 4, 3, true, true);
         },
         {20, 12},
         8,
         {3, 3, 3},
         2},
        {[](Cage c) {
             // Twelve faces are the sides alone, 6 * 2, so the measure is an area: hexagon
             // perimeter 6 times height 4.
             makeCylinder(c, {0, 0, 1}, 1, 4, true, 6, 2, true, true, true, true, 3);
         },
         {18, 12},
         24,
         {1, 0, 3},
         4},
        {[](Cage c) { makeCylinder(c, {}, 1, 2, false, 3, 1, true, false, false, false, 0); },
         {6, 3},
         6 * std::sqrt(3),
         {0, 1, 1},
         1},
        {[](Cage c) {
             // The tube's section is a square of area 2, and each of 8 segments holds 3 * 2 *
             // sin(45°), in all 24 * sqrt(2).
             makeTorus(c, {1, 0, 0}, 3, 1, 8, 4, true, false, true, true, 8);
         },
         {32, 32},
         24 * std::sqrt(2),
         {4, 0, 1},
         3},
    };
    for (const auto& shape : cases) {
        SCOPED_TRACE(&shape - cases);
        const TestCage cage(polygon(5));
        shape.make(cage);
        EXPECT_TRUE(isConsistent(cage));
        EXPECT_EQ(vertsAndFaces(cage), shape.counts);
        EXPECT_NEAR(isClosed(cage) ? volume(cage) : area(cage), shape.measure, 1e-9);
        // Adds to the measure only for open shapes, which are compared by area.
        EXPECT_GT(volume(cage), 0);
        EXPECT_TRUE(vertexAt(cage, shape.corner));
        EXPECT_EQ(cage.alg().symmetryCount(), shape.reflections);
        EXPECT_EQ(cage.alg().hasValidSymmetry(), shape.reflections > 0);
    }
}

TEST(Primitives, LeaveTheCageWhenRefused) {
    const TestCage cage(polygon(5));
    const std::string before = snapshot(cage);
    makeBox(cage, {}, {2, 0, 2}, 1, 1, 1, false, false, false);
    makeBox(cage, {}, {2, 2, 2}, 1, 1, 0, false, false, false);
    // The face count would be far beyond the range of a 32-bit int.
    makeBox(cage, {}, {2, 2, 2}, 1 << 30, 1 << 30, 1, false, false, false);
    makePlane(cage, {NAN, 0, 0}, {1, 1}, 1, 1, false, false);
    makeCylinder(cage, {}, -1, 1, false, 4, 1, false, false, false, false, 0);
    makeCylinder(cage, {}, 1, 1, false, 2, 1, false, false, false, false, 0);
    // Five sides cannot mirror onto themselves across both axes.
    makeCylinder(cage, {}, 1, 1, false, 5, 1, true, true, false, false, 0);
    makeTorus(cage, {}, 3, 1, 8, 2, false, false, false, false, 0);
    // Eight segments do not divide into 3 equal sectors.
    makeTorus(cage, {}, 3, 1, 8, 4, false, false, false, true, 3);
    EXPECT_EQ(snapshot(cage), before);
    EXPECT_TRUE(isConsistent(cage));
}

}  // namespace
