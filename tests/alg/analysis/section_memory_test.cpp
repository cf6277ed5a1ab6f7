/*
 * Stores sections in memories, hands these to a merge and checks which pieces it joins. The
 * helpers build a memory either from mesh segments or from ready splines, and merged() draws the
 * result out, joined across memories or memory by memory. Drawing splines out uses them up, so the
 * tests copy a merge before comparing both ways.
 */
#include "NurbsFixtures.h"
#include "meshes.h"
#include "section_measures.h"

#include <quillory/MeshSections.h>
#include <quillory/XSectionMerge.h>

using namespace skVek;
using namespace skGeom;
using namespace skLinear;

namespace {

/// The section z = 0.25 of the cube's half on one side of x = 0.
XSectionMem* halfCube(float side) {
    // Three walls of a box, open at x = 0. Their section is 1 + 2 + 1 = 4 long, and two such
    // halves with opposite sides close into a loop of 8.
    const Point corners[] = {{0, -1, 0}, {side, -1, 0}, {side, 1, 0}, {0, 1, 0}};
    // The parameter u takes the values 0, 1/3, 2/3 and 1, so rounding 3u picks the corner; v runs
    // from the bottom at -1 to the top at 1.
    const CompactMesh walls =
        meshes::grid(3, 1, [&](double u, double v) { return corners[std::lround(3 * u)] + Vector(0, 0, 2 * v - 1); });
    auto* memory = new XSectionMem(XSectionMem::MESH);
    // The sections are written straight into the memory's own segments, which have to be filled
    // before the setup call below.
    std::deque<Segment>* segments = memory->getSegmentsPtr(XSectionMem::Z);
    skUtil::Progress progress;
    MeshXYZSections()(progress, walls, {}, BoundingBox({0, 0, 0.25f}, 0), {1, 1, 1}, 1e-6, 0, true, {}, {}, nullptr,
                      nullptr, segments);
    memory->meshSetupSegments(XSectionMem::Z, segments, 0.25, 1, 1);
    return memory;
}

/// Lines of lengths 1, 2 and 4 that follow each other.
XSectionMem* threeLines(const sk::vector<int>& counts, bool tessellate) {
    SplineList lines;
    // Each line runs from x = length to twice that, so they cover 1 to 2, 2 to 4 and 4 to 8 and
    // meet end to end.
    for (const double length : {1, 2, 4})
        lines.emplace_back(nk::toRecord(fixtures::polyline({{length, 0, 0}, {2 * length, 0, 0}})));
    auto* memory = new XSectionMem(XSectionMem::NURBS);
    memory->nurbsSetupSplinesArbitrary(lines, {}, counts, 1e-3, tessellate);
    return memory;
}

std::vector<double> merged(XSectionMerge& merge, int slot, bool acrossMemories) {
    skUtil::Progress progress;
    SplineList splines;
    if (acrossMemories)
        merge.mergeSegments(progress, slot, splines, 1e-4);
    else
        merge.createSplinesUnmerged(progress, slot, splines, 1e-4);
    EXPECT_EQ(progress.get(), 1);
    return lengthsOf(splines);
}

}  // namespace

TEST(XSectionMerge, JoinsAcrossMemoriesAndConsumesOnlyItsOwnCopy) {
    XSectionMerge merge;
    merge.addXSecMemItem(halfCube(-1));
    merge.addXSecMemItem(halfCube(1));
    // Copied before anything is drawn out: emptying one merge must leave the other full.
    XSectionMerge copy = merge;
    EXPECT_THAT(merged(merge, XSectionMem::Z, true), areNear({8}, 1e-6));
    EXPECT_THAT(merged(copy, XSectionMem::Z, false), areNear({4, 4}, 1e-6));
    EXPECT_TRUE(merged(merge, XSectionMem::Z, false).empty());
    EXPECT_TRUE(merged(copy, XSectionMem::Z, true).empty());
}

TEST(XSectionMerge, JoinsOnlySplinesOfTheSamePlane) {
    const struct {
        sk::vector<int> counts;
        std::vector<double> lengths;
    } cases[] = {{{-1, -1, 1, 2}, {3, 4}}, {{0, 0, 1, 2}, {1, 2, 4}}, {{0, 1}, {1, 6}}, {{}, {7}}};
    for (const auto& [counts, lengths] : cases)
        for (const bool tessellate : {false, true}) {
            XSectionMerge merge;
            merge.addXSecMemItem(threeLines(counts, tessellate));
            XSectionMerge copy;
            // Assignment has to copy the contents as construction does.
            copy = merge;
            EXPECT_THAT(merged(merge, XSectionMem::ARB, true), areNear(lengths, 1e-6));
            EXPECT_THAT(merged(copy, XSectionMem::ARB, false), areNear({1, 2, 4}, 1e-6));
        }
}

TEST(XSectionGeom, SnapsABoxOutward) {
    Range3d box({0.1, -0.1, 0.1}, {0.9, 0.5, 0.9});
    // Input and output are the same box. With a step of 0.5, x grows from 0.1 to 0.9 into 0 to 1;
    // the upper y is already on the grid and stays; a step of 0 leaves z alone.
    XSectionGeom::makeCenteredBbox(box, {0.5, 0.5, 0}, box);
    EXPECT_EQ(box, Range3d({0, -0.5, 0.1}, {1, 0.5, 0.9}));
}
