/*
 * Checks by counts how a selection grows from one mesh element or spline node to its neighbours,
 * and by exact order how tagged points are chained. The grids number their vertices row by row, so
 * expected counts follow from the ids. Growth starts from an empty set each time.
 */
#include <gmock/gmock.h>
#include <nk/NKSharedHandle.h>
#include <nk/build.h>
#include <quillory/AddAdjacent.h>
#include <quillory/SortVertices.h>

#include "TestCage.h"

namespace skVek {
namespace {

using namespace fixtures;
using namespace skGeom;

// Element appears only in the body, so callers must name it. The set counts a neighbour reached by
// two ways once.
template <class Element, class... From>
std::size_t grown(From... from) {
    std::set<Element> selection;
    addAdjacent(from..., selection);
    return selection.size();
}

TEST(AddAdjacent, GrowsOnAMesh) {
    const TestCage cage(grid(3, 3));
    EXPECT_EQ(grown<TopoMeshFace>(cage.edge(0, 1)), 1u);
    EXPECT_EQ(grown<TopoMeshFace>(cage.edge(5, 6)), 2u);
    EXPECT_EQ(grown<TopoMeshEdge>(cage.edge(0, 1)), 4u);
    // Vertices 5 and 6 have four edges each and share one: 4 + 4 - 1 = 7.
    EXPECT_EQ(grown<TopoMeshEdge>(cage.edge(5, 6)), 7u);
    EXPECT_EQ(grown<TopoMeshFace>(cage.face(4)), 9u);
    EXPECT_EQ(grown<TopoMeshFace>(cage.vertex(5)), 4u);
    EXPECT_EQ(grown<TopoMeshVertex>(cage.vertex(5)), 9u);
    EXPECT_EQ(grown<TopoMeshVertex>(TopoMeshVertex()), 0u);
}

TEST(AddAdjacent, GrowsOverControlPointsOnly) {
    const skNK::NKSharedHandle curve(nk_bld_bs_kn(3, nullptr, nullptr, 0, 3, 1, 0, NK_OPEN, false));
    EXPECT_EQ(grown<nk_cnode*>(curve.get(), curve->first), 2u);
    EXPECT_EQ(grown<nk_cnode*>(curve.get(), curve->first->next), 3u);
    EXPECT_EQ(grown<nk_cnode*>(curve.get(), curve->last->next->next), 2u);

    // A corner, a side and an inner node give blocks of 2 x 2, 3 x 2 and 3 x 3.
    const skNK::NKSharedHandle surface(nk_bld_srf(3, 0, 3, 2, 1, 1, 0, 0, NK_OPEN, NK_OPEN));
    EXPECT_EQ(grown<nk_snode*>(surface.get(), surface->first), 4u);
    EXPECT_EQ(grown<nk_snode*>(surface.get(), surface->first->nextU), 6u);
    EXPECT_EQ(grown<nk_snode*>(surface.get(), surface->first->nextV), 6u);
    EXPECT_EQ(grown<nk_snode*>(surface.get(), surface->first->nextU->nextV), 9u);
}

// In the third case gaps of 1, 2 and 3 make the pairs 10-11, 3-5 and 17-20; then 5 joins 10 and 11
// joins 17.
TEST(SortVertices, ChainsTheClosestPairsFirst) {
    const struct {
        std::vector<skLinear::Point> points;
        std::vector<int> order;
    } cases[] = {
        {{{3, 0, 0}, {0, 0, 0}}, {0, 1}},
        {{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, {3, 0, 2, 1}},
        // Three pairs, which then join at either end of the oldest.
        {{{10, 0, 0}, {11, 0, 0}, {5, 0, 0}, {3, 0, 0}, {20, 0, 0}, {17, 0, 0}}, {3, 2, 0, 1, 5, 4}},
    };
    for (const auto& [points, order] : cases) {
        std::vector<std::pair<int, skLinear::Point>> tagged, expected;
        for (const skLinear::Point& point : points) tagged.emplace_back(static_cast<int>(tagged.size()), point);
        for (const int tag : order) expected.push_back(tagged[tag]);
        sortVertices(tagged);
        EXPECT_EQ(tagged, expected);
    }
}

}  // namespace
}  // namespace skVek
