/*
 * Checks the C++ layer over the morphels kernel: outcomes, geometry types, reference views, edit
 * runners, save and load, settings and streams. Surfaces are cheap handles that share an instance
 * until an edit, and a RefTracker names the handles, locks and reference lists that have to follow
 * an edit to its new instance. Most tests build small grids, run one operation and compare outcome
 * codes and counts. Longer loops try random edits and damaged text.
 */
#include <gmock/gmock.h>
#include <morphels/diagnostics.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "morphel/DebugStreams.h"
#include "morphel/Edits.h"
#include "morphel/FnExtrude.h"
#include "morphel/FnSaveLoad.h"
#include "morphel/FnSymmetry.h"
#include "morphel/Queries.h"
#include "morphel/Runner.h"
#include "morphel/SimpleMesh.h"
#include "morphel/SurfaceSettings.h"

namespace morphel {
namespace {

using testing::ElementsAre;
using Indices = std::vector<std::uint32_t>;
using Refs = std::vector<ChainIndexRef>;

// Builds the surfaces the tests work on. Symmetric ones are made by writing a grid as text,
// changing its reflections entry and loading it again.
class Binding : public testing::Test {
protected:
    /// Unit squares. Vertex (x, y) is number y * (columns + 1) + x, face (x, y) is y * columns + x.
    static Surface grid(const ChainGroup& in, std::uint32_t columns, std::uint32_t rows) {
        std::vector<HPoint> points;
        std::vector<Indices> faces;
        for (std::uint32_t y = 0, v = 0; y <= rows; ++y) {
            for (std::uint32_t x = 0; x <= columns; ++x, ++v) {
                points.emplace_back(x, y, 0, 1);
                // The loops run one past the last face to place the closing points, hence the
                // test. In grid(2, 1), v = 1 gives the face 1, 2, 5, 4.
                if (x < columns && y < rows) faces.push_back({v, v + 1, v + columns + 2, v + columns + 1});
            }
        }
        Surface surface;
        SimpleMesh::constructFromFaces(points, faces, in, surface, VersionTag::current());
        return surface;
    }
    Surface grid(std::uint32_t columns, std::uint32_t rows) const { return grid(group, columns, rows); }
    // The temporary group is gone when this returns, so the handle names a surface that no longer
    // exists.
    static Surface deadSurface() { return grid(ChainGroup(nullptr), 1, 1); }
    static ChainIndexRef edge(const Surface& s, std::uint32_t a, std::uint32_t b) {
        return FnTopology::getSharedEdge(VertRef(s, a), VertRef(s, b));
    }
    static std::string text(const Surface& surface) {
        std::string saved;
        saveMorphelSurface(surface, StreamHolder::fromString(&saved).stream());
        return saved;
    }
    Surface load(std::string saved) const {
        return loadMorphelSurface(group, StreamHolder::fromString(&saved).stream()).second;
    }
    Surface mirrored(const Surface& surface, const std::string& x) const {
        std::string saved = text(surface);
        // The 13 characters replaced are exactly "reflections 0". `x` is where the mirror plane
        // crosses the x axis and has to halve the grid, as "2" does for four columns.
        return load(saved.replace(saved.find("reflections 0"), 13, "reflections 1 0 2 " + x + " 0 0 1 0 0"));
    }

    ChainGroup group{this};
};

TEST(Outcome, MergesAndCombinesCodes) {
    // The two results differ where 1 meets 6 or 29: merge gives 29 and combineOutcomes 16. Two
    // different failures such as 6 and 14 give 16 either way, equal ones keep their code.
    const struct {
        std::uint8_t a, b, merged, combined;
    } cases[] = {{24, 14, 14, 14}, {3, 24, 3, 3},   {1, 3, 1, 1}, {6, 14, 16, 16},
                 {1, 6, 29, 16},   {29, 1, 29, 16}, {6, 6, 6, 6}};
    for (const auto& [a, b, merged, combined] : cases) {
        Outcome outcome(a);
        outcome.merge(Outcome(b));
        EXPECT_EQ(outcome.code, merged);
        EXPECT_EQ(combineOutcomes(Outcome(a), Outcome(b)).code, combined);
    }
    Outcome outcome(1);
    outcome.merge(Outcome(1));
    outcome.merge(Outcome(6));
    // The first outcome and both merged ones count as children, even though two of them are equal.
    EXPECT_EQ(morphels_ExtOutcome_childOutcomeCount(outcome.ext.get()), 3u);
    EXPECT_TRUE(outcome.isFailure());
}

TEST(Geometry, KeepsCartesianCoordinatesAndFrames) {
    // A zero vector falls back to the x axis. A negative weight turns the direction round, since 2
    // / -2 = -1.
    EXPECT_EQ(unitDirection({0, 0, 0, 5}), HPoint(1, 0, 0, 0));
    EXPECT_EQ(unitDirection({2, 0, 0, -2}), HPoint(-1, 0, 0, 0));
    HPoint point(2, 4, 6, 2);
    // The coordinates are divided by the old weight first, (2, 4, 6) / 2 = (1, 2, 3), so the point
    // keeps its place when the weight changes.
    setHomogeneousWeight(point, 0);
    EXPECT_EQ(point, HPoint(1, 2, 3, 0));
    // The equation is scaled to a unit normal: 2z + 4 = 0 becomes z + 2 = 0, so the origin is at z
    // = -2 and d is 2.
    EXPECT_EQ(HPoint(Plane(0, 0, 2, 4).origin), HPoint(0, 0, -2, 1));
    EXPECT_EQ(Plane(0, 0, 2, 4).d, 2);
    EXPECT_EQ(HPoint(Plane(-1, 0, 0, 0).normal), HPoint(-1, 0, 0, 0));
    EXPECT_EQ(HPoint(Plane(0, 0, 0, 0).axisU), HPoint());
}

TEST_F(Binding, ViewsGoChainByChainWithDeadOnesLast) {
    const Surface c = grid(1, 1);
    const Surface a = grid(1, 1);
    // Mixes two live surfaces and a dead one. Vertex 7 does not exist on `a`, which has 4
    // vertices, yet the view keeps it because it sorts by chain and does not check elements.
    const Refs refs{VertRef(a, 7), VertRef(deadSurface(), 0), EdgeRef(a, 3), FaceRef(c, 0), VertRef(a, 2)};
    const SortedRefView<> view(refs);
    std::vector<std::size_t> order;
    for (auto it = view.begin(); it != view.end(); ++it) order.push_back(it.recordIndex());
    // `c` comes before `a`, and references to one chain keep their order from the list.
    EXPECT_THAT(order, ElementsAre(3, 0, 2, 4, 1));
    ChainRun run = view.begin();
    // The first run belongs to `c`, which has a face but no vertex here. The next gives the
    // vertices 7 and 2 of `a`, and the one after skips the dead reference and reaches the end.
    EXPECT_EQ(TypelessContainerRef::fromRefVertIndices(run).size(), 0u);
    view.nextLiveChainRun(run);
    const TypelessContainerRef verts = TypelessContainerRef::fromRefVertIndices(run);
    EXPECT_EQ(verts.size(), 2u);
    EXPECT_EQ(verts.elements<std::uint32_t>()[1], 2u);
    view.nextLiveChainRun(run);
    EXPECT_TRUE(run == view.end());
}

TEST_F(Binding, RunnersRefuseFaultyInputAndLeaveTheSurface) {
    Surface s = grid(2, 1);
    Surface other = grid(1, 1);
    // Shares the instance with `s`. The comparison at the end fails if any of the refused calls
    // changed `s` or gave it a new instance.
    const Surface original = s;
    const Refs good{edge(s, 1, 4)};
    // The tracker has to name the surface that the references lie on: an empty one and one with
    // another surface are both refused.
    EXPECT_EQ(FnCrease::creaseSym(good, RefTracker()).code, 41);
    EXPECT_EQ(FnCrease::creaseSym(good, RefTracker({&other})).code, 30);
    EXPECT_EQ(FnCrease::creaseSym({}, RefTracker({&s})).code, 30);
    EXPECT_EQ(FnCrease::creaseSym(Refs{good[0], FaceRef(s, 0)}, RefTracker({&s})).code, 26);
    EXPECT_EQ(FnCrease::creaseSym(Refs{EdgeRef(s, 99)}, RefTracker({&s})).code, 14);
    EXPECT_EQ(FnCrease::creaseSym(Refs{EdgeRef(deadSurface(), 0)}, RefTracker({TrackedRef()})).code, 21);
    EXPECT_EQ(FnCrease::uncreaseSym(good, RefTracker({&s})).code, 3);
    // One grip but no target point: the two lists must have the same length.
    EXPECT_EQ(FnGrip::moveGripSym(Refs{GripRef(s, 0)}, {}, RefTracker({&s})).code, 27);
    EXPECT_EQ(FnRepair::makeSubd(s, RefTracker()).code, 3);
    EXPECT_EQ(FnSymmetry::removeSymmetry(s, 0, RefTracker()).code, 6);
    EXPECT_EQ(FnSplit(other).getSurface(s, 1, RefTracker()).code, 6);
    EXPECT_EQ(FnSplit(Surface()).getSurface(s, 0, RefTracker()).code, 34);
    EXPECT_EQ(combineSurfaces({s, s}, RefTracker({&s}), 1).code, 6);
    EXPECT_EQ(combineSurfaces({s, deadSurface()}, RefTracker({&s}), 1).code, 21);
    EXPECT_EQ(s, original);
}

TEST_F(Binding, AnEditMovesTrackedReferencesToANewInstance) {
    Surface s = grid(3, 1);
    const Surface original = s;
    SurfaceLock lock(s);
    // The dead reference stands between live ones to show that the update passes over it and still
    // handles those behind it.
    std::vector<FaceRef> faces{{s, 0}, {deadSurface(), 0}, {s, 1}, {s, 2}};
    std::vector<SurfPos> positions{{s, 1, 0.25, 0.5}, {s, 2, 0.25, 0.5}};
    // Lock and lists are tracked with the surface. `original` is not, so it stays on the old
    // instance with its 3 faces.
    ASSERT_EQ(FnDelete::deleteTopology(Refs{FaceRef(s, 1)}, RefTracker({&s, &lock, faces, positions})).code, 1);
    EXPECT_EQ(SurfaceLock(original).faceCount(), 3u);
    EXPECT_EQ(lock.chain, s);
    EXPECT_EQ(lock.faceCount(), 2u);
    // The reference to the deleted face is dropped and the dead one stays. Face 2 keeps its
    // number, since deleting leaves a gap.
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_FALSE(faces[1].chain.exists());
    EXPECT_EQ(faces[2], FaceRef(s, 2));

    AppendLog log;
    ASSERT_EQ(FnRemap::compressIndices(s, RefTracker({&log, faces, positions})).code, 1);
    // Compression closes the gap, so face 2 becomes face 1 and the remaining position moves with
    // it.
    EXPECT_EQ(faces[2], FaceRef(s, 1));
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].position.element(), TopoIndex(FaceIndex(1)));
    Surface target;
    EXPECT_FALSE(TopoTopoMap(log.historyFor(s, target)).empty());
    EXPECT_FALSE(morphels_CFnRemap_suggestCompression(SurfaceLock(s).surface));
    // Nothing is left to compress, which is reported by a code of its own and not as an edit.
    EXPECT_EQ(FnRemap::compressIndices(s, RefTracker()).code, 3);
}

TEST_F(Binding, NestedScopesEditOneInstanceAfterAnAppend) {
    const ChainGroup elsewhere(nullptr);
    Surface a = grid(2, 1);
    const Surface b = grid(elsewhere, 1, 1);
    Refs refs{edge(b, 0, 1)};
    std::vector<BoundaryIsoSeg> segments{{1, 2, 3, 0, b, refs[0].element.index}};
    AppendLog log;
    // Kept as a variable so that the append and the crease run in one scope; the crease then edits
    // the instance that the append made.
    RefTracker scope({&a, &log, refs});
    ASSERT_EQ(combineSurfaces({a, b}, scope, 1).code, 1);
    Outcome outcome;
    remapBoundaryIsoSegs(outcome, TypelessContainerRef::lend(segments), log.links);
    const Surface combined = a;
    // `a` has 6 vertices, so the vertices 0 and 1 of `b` become 6 and 7.
    EXPECT_EQ(refs[0], edge(a, 6, 7));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(ChainIndexRef(EdgeRef(segments[0].chain, segments[0].index)), refs[0]);
    ASSERT_EQ(FnCrease::creaseSym(refs, std::move(scope)).code, 1);
    // Both edits ran inside `scope`, so the crease did not start another instance.
    EXPECT_EQ(a, combined);
    EXPECT_TRUE(morphels_FnCrease_isCreased_EdgeI(SurfaceLock(a).surface, refs[0].element.index));
    Indices offsets;
    EXPECT_EQ(collectAppendOffsets(log.links, b, offsets).code, 1);
    // The appended elements are numbered after those of `a`: 7 edges, 2 faces and 6 vertices. The
    // 14 is twice the edges.
    EXPECT_THAT(offsets, ElementsAre(7, 2, 14, 6, 6));
    EXPECT_EQ(SurfaceLock(b).faceCount(), 1u);

    const FnSplit split(a);
    Surface part = group.createChain();
    ASSERT_EQ(split.surfaceCount(), 2u);
    // Vertex 7 came from `b`, so its part is the appended square. Its vertices are numbered from 0
    // again, and the crease is found on the edge 0-1.
    ASSERT_EQ(split.getSurface(part, split.partOf(VertIndex(7)), RefTracker()).code, 1);
    EXPECT_EQ(SurfaceLock(part).vertsEndIndex(), 4u);
    EXPECT_TRUE(morphels_FnCrease_isCreased_EdgeI(SurfaceLock(part).surface, edge(part, 0, 1).element.index));
}

TEST_F(Binding, DeletingDissolvesEdgesAndVertices) {
    const Surface start = grid(2, 2);
    // The grid starts with 4 faces and 9 vertices. An inner edge merges the two faces beside it,
    // an inner vertex all those around it, so removing vertex 4 leaves 1 face and 8 vertices. The
    // border edge 0-1 has nothing to merge and changes no count, but still succeeds.
    const struct {
        Refs refs;
        std::uint32_t faces, verts;
    } cases[] = {
        {{edge(start, 1, 4)}, 3, 9},
        {{edge(start, 0, 1)}, 4, 9},
        {{edge(start, 1, 4), edge(start, 4, 7), VertRef(start, 1), VertRef(start, 4), VertRef(start, 7)}, 2, 6},
        {{VertRef(start, 4)}, 1, 8},
        {{VertRef(start, 1)}, 3, 8},
        {{GripRef(start, 0)}, 4, 8},
        {{FaceRef(start, 0), VertRef(start, 0)}, 3, 8},
    };
    for (const auto& [refs, faces, verts] : cases) {
        Surface s = start;
        EXPECT_TRUE(FnDelete::deleteTopology(refs, RefTracker({&s})).isSuccess());
        const SurfaceLock lock(s);
        EXPECT_EQ(lock.faceCount(), faces);
        EXPECT_EQ(lock.vertCount(), verts);
        EXPECT_TRUE(lock.isManifold());
    }
}

TEST_F(Binding, SymmetryFollowsEditsAndTransforms) {
    Surface s = mirrored(grid(4, 1), "2");
    const auto isValid = [&] { return morphels_CFnSymmetry_hasValidSymmetry(SurfaceLock(s).surface); };
    FnDelete::deleteTopology(Refs{FaceRef(s, 0)}, RefTracker({&s}));
    // The mirrored face 3 goes together with face 0.
    EXPECT_EQ(SurfaceLock(s).faceCount(), 2u);
    // Maps (x, y, z) to (-2y, 2x + 1, 2z), so the mirror plane x = 2 becomes y = 5.
    const double turn[4][4] = {{0, -2, 0, 0}, {2, 0, 0, 1}, {0, 0, 2, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(FnGrip::transform(s, turn, RefTracker(), false).code, 1);
    FnGrip::moveGripSym(Refs{GripRef(s, 1)}, {{0, 1, 3, 1}}, RefTracker({&s}));
    // Vertex 3 is the mirror image of vertex 1. Moving vertex 1 to y = 1 sends it to 2 * 5 - 1 =
    // 9, with the same z.
    EXPECT_EQ(SurfaceLock(s).vertPointAt(VertIndex(3)), HPoint(0, 9, 3, 1));
    s = load(text(s));
    EXPECT_TRUE(isValid());
    // A shear does not keep mirror images, so the symmetry turns invalid. It can still be frozen,
    // which leaves an ordinary surface.
    const double shear[4][4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    FnGrip::transform(s, shear, RefTracker(), false);
    EXPECT_FALSE(isValid());
    EXPECT_EQ(FnSymmetry::freezeReflections(s, RefTracker()).code, 1);
    EXPECT_EQ(SurfaceLock(s).reflectionCount(), 0u);
}

TEST_F(Binding, RandomModellingKeepsSymmetryFarFromTheOrigin) {
    const std::string groups[] = {"1 0 2 2 0 0 1 0 0", "2 0 2 2 0 0 1 0 0 0 2 0 2 0 0 1 0", "1 1 4 2 2 0 0 0 1"};
    // A rotation with a long shift. Coordinates around 1e5 carry larger rounding errors, which the
    // search for mirror images has to put up with.
    const double placement[4][4] = {
        {0.36, 0.48, -0.8, 1e5}, {-0.8, 0.6, 0, -2e5}, {0.48, 0.64, 0.6, 3e5}, {0, 0, 0, 1}};
    constexpr TopoType kTypes[] = {TopoType::Face, TopoType::Edge, TopoType::Vert};
    for (unsigned seed = 0; seed < 60; ++seed) {
        std::mt19937 random(seed);
        std::string saved = text(grid(4, 4));
        Surface s = load(saved.replace(saved.find("reflections 0"), 13, "reflections " + groups[seed % 3]));
        FnGrip::transform(s, placement, RefTracker(), false);
        for (int step = 0; step < 25; ++step) {
            const SurfaceLock before(s);
            const unsigned edit = random() % 6;
            // Edits 0 to 2 delete faces, edges or vertices; 3 and 5 extrude edges and 4 extrudes
            // faces.
            const TopoType type = edit < 3 ? kTypes[edit] : kTypes[edit % 2];
            Refs refs;
            for (int i = 0; i < 3; ++i)
                if (const TopoIndex pick(random() % before.endIndex(type), type); before.exists(pick))
                    refs.emplace_back(s, pick);
            FnExtrude extrusion(0, 0);
            if (edit < 3) {
                FnDelete::deleteTopology(refs, RefTracker({&s}));
            } else if (type == TopoType::Face) {
                extrusion.extrudeFacesSym(refs, RefTracker({&s}), 1);
            } else {
                // The bool serves as a count: the first edge if there is one, otherwise none.
                extrusion.extrudeEdgesSym(RefArray(refs).first(!refs.empty()), RefTracker({&s}), 1);
            }
            // Also happens after deletions, when the extrusion holds nothing to offset.
            if (random() % 2) extrusion.offsetExtrusionSym(s, {0.3, 0.2, 0.7, 0}, RefTracker(), 1, {}, 0, false);
            const SurfaceLock after(s);
            // Deleting faces may leave a pinched vertex, so edit 0 is excused. The step is then
            // undone through `before`, whose lock still holds the old instance.
            ASSERT_TRUE(after.isManifold() || edit == 0) << seed << ' ' << step << ' ' << edit;
            ASSERT_TRUE(morphels_CFnSymmetry_hasValidSymmetry(after.surface)) << seed << ' ' << step << ' ' << edit;
            if (!after.isManifold()) s = before.chain;
        }
    }
}

TEST_F(Binding, BuildsNonManifoldSurfacesButNoImproperOnes) {
    // All points coincide: whether a surface builds depends on the indices alone.
    const std::vector<HPoint> points(6, HPoint(true));
    // Faces that share just a vertex, run the same way along an edge, or meet three at an edge
    // still build. A face with two corners, a repeated neighbour or index 6 among six points does
    // not.
    const struct {
        std::vector<Indices> faces;
        bool builds;
    } cases[] = {{{{0, 1, 2}, {0, 3, 4}}, true},
                 {{{0, 1, 2}, {0, 1, 3}}, true},
                 {{{0, 1, 2}, {1, 0, 3}, {1, 0, 4}}, true},
                 {{{0, 1}}, false},
                 {{{0, 1, 1, 2}}, false},
                 {{{0, 1, 6}}, false}};
    for (const auto& [faces, builds] : cases) {
        Surface s;
        EXPECT_EQ(SimpleMesh::constructFromFaces(points, faces, group, s, {}).isSuccess(), builds);
        EXPECT_EQ(s.exists(), builds);
        EXPECT_FALSE(SurfaceLock(s).isManifold());
    }
}

TEST_F(Binding, DamagedTextNeverLoadsAsAnUnsoundSurface) {
    const std::string good = text(mirrored(grid(2, 1), "1"));
    EXPECT_EQ(text(load(good)), good);
    // The last character stays out of both checks, so a text that lacks nothing else is not
    // expected to fail.
    for (std::size_t i = 0; i + 1 < good.size(); ++i) {
        EXPECT_FALSE(load(good.substr(0, i)).exists()) << i;
        for (const char* damage : {"", "0", "5", "-1", " ", "4000000000", "nan"}) {
            // Damage may also yield another valid surface. That is accepted if its own text loads
            // again.
            const Surface s = load(std::string(good).replace(i, 1, damage));
            EXPECT_TRUE(!s.exists() || load(text(s)).exists()) << i << damage;
        }
    }
}

TEST_F(Binding, SavesTheSurfacesThatExistAndReportsTheOthers) {
    const std::string path = testing::TempDir() + "binding.mxs";
    FnSaveLoad file;
    std::vector<Surface> loaded;
    EXPECT_EQ(file.loadAllMorphels(loaded, false).code, 16);
    // A path below a plain file cannot be opened.
    EXPECT_EQ(FnSaveLoad::openFile(FnSaveLoad::kRead, path + "/none", group, file).code, 20);
    ASSERT_EQ(FnSaveLoad::openFile(FnSaveLoad::kWrite, path, group, file).code, 1);
    // The dead surface is reported in the code, but the two live ones are written around it.
    EXPECT_EQ(file.saveMorphel({grid(1, 1), deadSurface(), grid(2, 1)}, 1).code, 29);
    ASSERT_EQ(FnSaveLoad::openFile(FnSaveLoad::kRead, path, group, file).code, 1);
    EXPECT_EQ(file.loadAllMorphels(loaded, false).code, 1);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(SurfaceLock(loaded[1]).faceCount(), 2u);
    // The first call read up to the end, so a second finds nothing more.
    EXPECT_EQ(file.loadAllMorphels(loaded, false).code, 24);
    // Lets go of the file before it is removed, as some systems refuse to delete an open one.
    file = {};
    std::remove(path.c_str());
}

TEST_F(Binding, SettingsAreCheckedAndAreNoEdit) {
    const Surface original = grid(1, 1);
    // Another instance of the same surface, so that a setting written through one can be read
    // through others.
    const Surface s = original.instance();
    SurfaceSettings settings(SurfaceLock(s), true);
    // Values outside the range are refused without touching the settings; 21 is one such value for
    // the smoothness.
    EXPECT_EQ(settings.setCapContinuity(2).code, 6);
    EXPECT_EQ(settings.setStarSmoothness(21).code, 6);
    EXPECT_EQ(settings.setEndConditions(1).code, 5);
    EXPECT_EQ(settings.setFastPreviewExtraction(true).code, 1);
    EXPECT_TRUE(SurfaceSettings(SurfaceLock(s.instance()), false).fastPreviewExtraction());
    // An edit would have parted `s` from the surface it came from.
    EXPECT_TRUE(s.isSameSurface(original));
    EXPECT_EQ(SurfaceSettings(SurfaceLock(), true).setCapContinuity(1).code, 21);
}

TEST(Streams, BothAdaptorsKeepOneCursor) {
    std::string text;
    std::stringstream standard;
    StringWrapper overText(&text);
    EditSeekStreamWrapper overStream(&standard);
    // Both adaptors pass through the same steps, so they can stand in for each other behind
    // StreamWrapper.
    for (StreamWrapper* stream : std::initializer_list<StreamWrapper*>{&overText, &overStream}) {
        std::uint8_t bytes[10] = {1, 2, 3, 4};
        stream->writeBytes(bytes, 4);
        stream->seekInternal(1);
        // Overwrites the second byte and leaves the cursor on the third, which the next read
        // returns. The size stays 4.
        stream->writeByte(9);
        EXPECT_EQ(stream->size(), 4u);
        EXPECT_EQ(stream->readByte(), 3);
        stream->readBytes(bytes, 1);
        // The end is reported as soon as the cursor reaches it. A standard stream sets eof after a
        // read beyond the end, so the adaptor has to look ahead.
        EXPECT_TRUE(stream->eof() && !stream->fail());
        stream->seekInternal(0);
        // Asks for more than is there: the four bytes arrive, the rest of the array keeps its
        // zeros, and the read counts as failed until the error is cleared.
        stream->readBytes(bytes, 10);
        EXPECT_THAT(bytes, ElementsAre(1, 9, 3, 4, 0, 0, 0, 0, 0, 0));
        EXPECT_TRUE(stream->fail());
        stream->clearError();
        EXPECT_EQ(stream->cursorPosition(), 4u);
    }
}

TEST(DebugStreams, DeliverEachFlushOnce) {
    // Static because the callback captures nothing; cleared first so that a repeated run starts
    // empty.
    static std::vector<std::string> delivered;
    delivered.clear();
    debug::DebugBuf buffer([](const char* text) { delivered.push_back(text); });
    // The second flush has no new text and makes no call, and the last word stays in the buffer
    // since nothing flushes it.
    std::ostream(&buffer) << "abc" << std::flush << std::flush << "unflushed";
    EXPECT_THAT(delivered, ElementsAre("abc"));
}

}  // namespace
}  // namespace morphel
