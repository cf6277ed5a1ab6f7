// Local operations on a sheet of 30 x 30 and of 500 x 500 faces. The large one should cost at most three times as much.

#include <benchmark/benchmark.h>
#include <quillory/SubdivAppendQuad.h>
#include <quillory/SubdivBevel.h>
#include <quillory/SubdivBridge.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivInsertEdge.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMulticut.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivWeld.h>

#include <map>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using skGeom::TopoMeshEdge;

/// A sheet of unit squares with two mirrors, on which one face and its images stand out as cubes. Their walls are
/// closed strips, whose length does not grow with the sheet.
struct Sheet {
    explicit Sheet(int side) {
        makePlane(cage, {}, {1.0 * side, 1.0 * side}, side, side, true, true);
        SubdivExtrudeFaces extrusion;
        // This is the square from (5, 5) to (6, 6). Raised by 1, it gives the cube a top at z = 1,
        // a rim edge centred on (5.5, 5, 1) and an upright edge centred on (5, 5, 0.5).
        extrusion.extrude(cage, {faceAt(cage, {5.5, 5.5, 0})});
        extrusion.offset({0, 0, 1}, 1);
        rimId = skVom::SubdivControlCage::getId(edgeAt(cage, {5.5, 5, 1}));
        postId = skVom::SubdivControlCage::getId(edgeAt(cage, {5, 5, 0.5}));
        flatId = skVom::SubdivControlCage::getId(edgeAt(cage, {8.5, 8, 0}));
        // Taken last, so that an undo returns to the sheet with its cubes and not to the bare
        // plane.
        start = cage.alg().createUndoState();
    }

    // The edges are kept as ids and looked up on each call, in whatever state the cage then has.
    TopoMeshEdge rim() const { return cage.data().getEdge(rimId); }
    TopoMeshEdge post() const { return cage.data().getEdge(postId); }
    TopoMeshEdge flat() const { return cage.data().getEdge(flatId); }
    void undo() const { cage.alg().resetToState(*start); }

    TestCage cage;
    int rimId, postId, flatId;
    std::unique_ptr<SubdivState> start;
};

// Each size is built once and shared by all the benchmarks that ask for it, so the undo clears
// what the previous one left behind. A map keeps its elements in place, so the reference holds
// when another size is added.
const Sheet& sheetOf(const benchmark::State& state) {
    static std::map<int, Sheet> sheets;
    const int side = static_cast<int>(state.range(0));
    const Sheet& sheet = sheets.try_emplace(side, side).first->second;
    sheet.undo();
    return sheet;
}

/// Times `slide(offset)` for one mouse event after another; `position` must follow the offset.
template <class Slide, class Position>
void drag(benchmark::State& state, Slide slide, Position position) {
    double offset = 0.25;
    // The calls get 0.75, 0.25, 0.75 and so on, so that each event really moves something. The
    // check after the loop uses the last value and is not timed.
    for (auto _ : state) slide(offset = 1 - offset);
    if (std::abs(position() - offset) > 1e-9) state.SkipWithError("the vertices did not follow");
}

void slide(benchmark::State& state) {
    const Sheet& sheet = sheetOf(state);
    // Measured before the insertion changes the mesh. The new edge lies parallel to the rim on
    // unit squares, so the distance between the two middles equals the offset.
    const skLinear::Point middle = sheet.rim().midpoint();
    SubdivInsertEdge tool;
    if (!tool.setParams(sheet.cage, {sheet.rim()}, 0.5, kDefault, true, false) || !tool.insert())
        return state.SkipWithError("nothing was inserted");
    drag(
        state, [&](double offset) { tool.slide(offset); },
        [&] { return distance(tool.getNewEdges().front().midpoint(), middle); });
}

void slideLoop(benchmark::State& state) {
    const Sheet& sheet = sheetOf(state);
    // Picks the direction that starts at z = 0. The post is one unit high, so a loop at offset
    // 0.75 from its foot also has z = 0.75, which the check relies on.
    const TopoMeshEdge up = sheet.post().vertex().point()[2] == 0 ? sheet.post() : sheet.post().twin();
    SubdivInsertEdgeLoop tool;
    if (!tool.setParams(sheet.cage, up, up.vertex(), 0.5, kDefault, false) || !tool.insertLoop())
        return state.SkipWithError("nothing was inserted");
    drag(
        state, [&](double offset) { tool.slideLoop(offset); },
        [&] { return tool.getNewEdges().front().midpoint()[2]; });
}

void offset(benchmark::State& state) {
    const Sheet& sheet = sheetOf(state);
    const skGeom::TopoMeshFace face = sheet.flat().face();
    SubdivExtrudeFaces tool;
    tool.extrude(sheet.cage, {face});
    const auto height = [&] { return face.edge().midpoint()[2]; };
    drag(
        state,
        [&](double target) {
            // The tool takes a step, not a height: going from 0.25 to 0.75 passes 0.5. Reading the
            // present height each time also keeps rounding errors from adding up.
            tool.offset({0, 0, 1}, target - height());
        },
        height);
}

/// Times an edit and its undo.
template <bool (*edit)(const Sheet&)>
void editAndUndo(benchmark::State& state) {
    const Sheet& sheet = sheetOf(state);
    for (auto _ : state) {
        if (!edit(sheet)) state.SkipWithError("the edit was refused");
        // Every pass must start from the same mesh, or edits would pile up and the times would
        // drift.
        sheet.undo();
    }
}

bool insertEdge(const Sheet& sheet) {
    SubdivInsertEdge tool;
    // When the parameters are refused, `insert` is not called and the edit counts as refused.
    return tool.setParams(sheet.cage, {sheet.rim()}, 0.3, kDefault, true, true) && tool.insert();
}

bool insertLoop(const Sheet& sheet) {
    SubdivInsertEdgeLoop tool;
    return tool.setParams(sheet.cage, sheet.post(), sheet.post().vertex(), 0.3, kDefault, true) && tool.insertLoop();
}

bool cut(const Sheet& sheet) {
    // Two steps of `next` reach the opposite side of a square, and the twin enters the square
    // beyond. The cut thus crosses two squares, from one edge to the edge two rows away.
    const TopoMeshEdge across = sheet.flat().next().next().twin().next().next();
    SubdivMulticut knife;
    int vertex = -1;
    return knife.insertPoint(sheet.cage, {sheet.flat(), 0.3}, {}, vertex) &&
           knife.insertPoint(sheet.cage, {across, 0.4}, {}, vertex);
}

bool bevel(const Sheet& sheet) {
    // The rim and the post meet at the cube's corner (5, 5, 1), so the bevel has to deal with a
    // shared vertex as well as two edges.
    return SubdivBevel().bevel(sheet.cage, {sheet.rim(), sheet.post()}, 0.2, 3, false, 1);
}
bool crease(const Sheet& sheet) { return SubdivCrease().crease(sheet.cage, {sheet.rim()}); }

bool bridge(const Sheet& sheet) {
    const TopoMeshEdge rim = sheet.rim();
    // The rim lies between the top and a wall. The top's centre has z = 1 and the wall's has z =
    // 0.5, which tells them apart.
    const skGeom::TopoMeshFace top = centreOf(rim.face())[2] == 1 ? rim.face() : rim.twin().face();
    return SubdivBridge().bridgeFacesToFaces(sheet.cage, {top}, {sheet.flat().face()});
}

/// Welds a quad to the border, at the sheet's first face.
bool appendQuad(const Sheet& sheet) {
    const skLinear::Point a = sheet.cage.vertex(0).point();
    const skLinear::Point b = sheet.cage.vertex(1).point();
    const skLinear::Vector outward(0, -1, 0);
    // The shared side runs from b to a and the far side back from a to b. With a at (0, 0, 0) and
    // b at (1, 0, 0), the new corners are (0, -1, 0) and (1, -1, 0).
    return SubdivAppendQuad().appendQuad(sheet.cage, {b, a, a + outward, b + outward}).status == 0;
}

/// Closes a sheet of `count` x `count` loose squares. The time for each vertex should hardly grow with their number.
void weldAll(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Polygons loose;
    // The remainder gives the column and the quotient the row: with a count of 40, square 83 goes
    // to (3, 2).
    for (int i = 0; i < count * count; ++i) loose.add(grid(1, 1), skLinear::Vector(i % count, i / count, 0));
    const TestCage cage(loose);
    const auto start = cage.alg().createUndoState();
    for (auto _ : state) {
        // A weld uses up the loose vertices, so the mesh is reset and the list collected again
        // before each pass, outside the timing.
        state.PauseTiming();
        cage.alg().resetToState(*start);
        std::vector<skGeom::TopoMeshVertex> vertices;
        for (const skGeom::TopoMeshVertex vertex : cage.mesh().vertices()) vertices.push_back(vertex);
        state.ResumeTiming();
        SubdivWeld().weld(cage, vertices, 0, 1e-6);
    }
    // Each square brings four corners of its own: for a count of 40, 6400 vertices must shrink to
    // 41 x 41 = 1681.
    if (cage.mesh().numVertices() != (count + 1) * (count + 1)) state.SkipWithError("the sheet is not closed");
    // Counts the vertices before welding, so that the rates for 6400 and 102400 of them can be
    // compared.
    state.SetItemsProcessed(state.iterations() * 4 * count * count);
}

void onBothSheets(benchmark::internal::Benchmark* b) { b->Arg(30)->Arg(500)->Unit(benchmark::kMicrosecond); }

BENCHMARK(slide)->Name("cage/slide")->Apply(onBothSheets);
BENCHMARK(slideLoop)->Name("cage/slideLoop")->Apply(onBothSheets);
BENCHMARK(offset)->Name("cage/offset")->Apply(onBothSheets);
BENCHMARK(editAndUndo<insertEdge>)->Name("cage/insertEdge")->Apply(onBothSheets);
BENCHMARK(editAndUndo<insertLoop>)->Name("cage/insertLoop")->Apply(onBothSheets);
BENCHMARK(editAndUndo<cut>)->Name("cage/cut")->Apply(onBothSheets);
BENCHMARK(editAndUndo<bevel>)->Name("cage/bevel")->Apply(onBothSheets);
BENCHMARK(editAndUndo<crease>)->Name("cage/crease")->Apply(onBothSheets);
BENCHMARK(editAndUndo<bridge>)->Name("cage/bridge")->Apply(onBothSheets);
BENCHMARK(editAndUndo<appendQuad>)->Name("cage/appendQuad")->Apply(onBothSheets);
BENCHMARK(weldAll)->Name("cage/weldAll")->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace
