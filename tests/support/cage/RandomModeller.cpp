/*
 * Drives the cage tools through a random sequence of edits and checks the cage after each call.
 * `run` saves an undo state and a snapshot, then picks a step; the step draws its arguments and
 * passes each edit to `attempt`, which tests consistency, refusals and symmetry. What happens
 * follows from the sequence of choices, so adding, removing or reordering a draw changes what a
 * given sequence does. The cage, the saved states and the history live through the whole run, even
 * when a new cage is started.
 */
#include "RandomModeller.h"

#include <morphels/chain.h>
#include <morphels/queries.h>
#include <quillory/SubdivAppend.h>
#include <quillory/SubdivAppendQuad.h>
#include <quillory/SubdivBevel.h>
#include <quillory/SubdivBridge.h>
#include <quillory/SubdivCompress.h>
#include <quillory/SubdivCopy.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivDelete.h>
#include <quillory/SubdivDeleteSymmetry.h>
#include <quillory/SubdivDeleteValence2Verts.h>
#include <quillory/SubdivExtrudeCurves.h>
#include <quillory/SubdivExtrudeEdges.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivFillHole.h>
#include <quillory/SubdivInsertEdge.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivMulticut.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivSplit.h>
#include <quillory/SubdivSymmetry.h>
#include <quillory/SubdivThicken.h>
#include <quillory/SubdivTransform.h>
#include <quillory/SubdivUnweld.h>
#include <quillory/SubdivWeld.h>
#include <quillory/TopoMeshEdgeChain.h>

#include <cmath>

#include "CageMeasures.h"

namespace fixtures {

using namespace skVek;
using namespace skGeom;
using skLinear::Point;
using skLinear::Vector;
using DataCage = skVom::SubdivControlCage;

namespace {

/// Whether each vertex lies opposite its image in a mirror, or on one circle with it round an axis.
testing::AssertionResult imagesAreInPlace(const TestCage& cage) {
    // The tolerance follows the farthest vertex, as coordinates far from the origin carry larger
    // rounding errors: 1e-4 for a cage within 10 units, 1 for one that reaches 1e5.
    double size = 10;
    for (const TopoMeshVertex vertex : cage.mesh().vertices()) size = std::max(size, Vector(vertex.point()).length());
    for (int i = 0; i < cage.alg().symmetryCount(); ++i) {
        morphels_Plane plane;
        morphels_ChainLock* lock = morphels_acquireChainLock(cage.alg().getConstSurface().get(), 0);
        morphels_CFnSymmetry_getReflectionPlane(morphels_ChainLock_surface(lock), i, &plane);
        const bool isMirror = morphels_CFnSymmetry_getReflectionType(morphels_ChainLock_surface(lock), i) == 0;
        morphels_destroyChainLock(lock);
        const Point origin(plane.origin.x, plane.origin.y, plane.origin.z);
        const Vector normal(plane.normal.x, plane.normal.y, plane.normal.z);
        for (const TopoMeshVertex vertex : cage.mesh().vertices()) {
            const TopoMeshVertex image = getSymmetricVert(cage, vertex, i);
            if (!image) continue;
            const Vector a = vertex.point() - origin;
            const Vector b = image.point() - origin;
            // A mirror must take a exactly to b: with normal x, (2, 1, 0) to (-2, 1, 0). For an
            // axis only the height along it and the distance from the origin are compared, which
            // puts both on one circle; the angle between them is not checked.
            const double error = isMirror ? (a - normal * (2 * dot(a, normal)) - b).length()
                                          : std::abs(dot(a - b, normal)) + std::abs(a.length() - b.length());
            // Written as a negated comparison so that a NaN error fails too.
            if (!(error < 1e-5 * size))
                return testing::AssertionFailure() << "reflection " << i << " is off by " << error;
        }
    }
    return testing::AssertionSuccess();
}

class Modeller {
public:
    // The choices are kept by reference: they must outlive the modeller, and it draws from the
    // caller's own sequence.
    Modeller(const Choices& choices, SymmetryCheck check) : mRandom(choices), mCheck(check) {}

    void run(const std::vector<Polygons>& realCages, int steps) {
        static constexpr void (Modeller::*kSteps[])() = {
            &Modeller::extrude,    &Modeller::move,           &Modeller::crease, &Modeller::erase,
            &Modeller::insertEdge, &Modeller::insertLoop,     &Modeller::cut,    &Modeller::weld,
            &Modeller::unweld,     &Modeller::bevel,          &Modeller::fill,   &Modeller::combine,
            &Modeller::reshape,    &Modeller::changeSymmetry, &Modeller::bridge, &Modeller::undo};
        // Stops at the first failure, so that later steps do not pile further reports on a cage
        // that is already wrong.
        for (int i = 0; i < steps && !testing::Test::HasFailure(); ++i) {
            const int faces = mCage.mesh().numFaces();
            if (faces == 0 || faces > 600) start(realCages);
            // Saved after any new start and before the step, so `undo` has at least one state to
            // choose from.
            mStates.emplace_back(mCage.alg().createUndoState(), snapshot(mCage));
            (this->*kSteps[below(std::size(kSteps))])();
        }
    }

private:
    // From 0 to limit - 1; the limit must not be 0.
    int below(std::size_t limit) { return static_cast<int>(mRandom() % limit); }
    bool coin() { return below(2) == 0; }
    /// Often a round value, so that points coincide.
    double fraction() { return below(4) == 0 ? below(5) / 4.0 : (1 + below(999)) / 1000.0; }
    // Each component lies in -0.5..0.5. The braces matter: they fix the order of the three draws,
    // which parentheses would leave to the compiler.
    Vector vector() { return Vector{fraction() - 0.5, fraction() - 0.5, fraction() - 0.5}; }
    SubdivInsertEdgeInsertType insertType() { return coin() ? kDefault : kAlternate; }

    /// Now and then whatever an arbitrary id names, which may be nothing.
    template <class Handle, class Range>
    Handle pick(const Range& range, Handle (DataCage::*byId)(int) const) {
        std::vector<Handle> all;
        for (const Handle handle : range) all.push_back(handle);
        // The id runs from 0 to twice the count, so about half of these name a position past the
        // end of the range. With an empty range, id 0 is asked for. Callers must therefore expect
        // a null handle.
        if (all.empty() || below(30) == 0) return (mCage.data().*byId)(below(2 * all.size() + 1));
        return all[below(all.size())];
    }
    TopoMeshFace face() { return pick(mCage.mesh().faces(), &DataCage::getFace); }
    TopoMeshEdge edge() { return pick(mCage.mesh().edges(), &DataCage::getEdge); }
    TopoMeshEdge borderEdge() { return pick(borderEdges(mCage), &DataCage::getEdge); }
    TopoMeshVertex vertex() { return pick(mCage.mesh().vertices(), &DataCage::getVert); }

    // One to eight picks, leaning towards one or two. The same element may come up twice, and some
    // handles may be null.
    template <class Handle>
    std::vector<Handle> some(Handle (Modeller::*one)()) {
        std::vector<Handle> handles(1 + below(coin() ? 2 : 8));
        for (Handle& handle : handles) handle = (this->*one)();
        return handles;
    }
    std::vector<TopoMeshEdge> edges() { return coin() ? some(&Modeller::edge) : chainThrough(edge()); }

    // What a step promises about a valid symmetry: to keep it, or that it may be lost without this
    // counting as a failure.
    enum Symmetry { kKept, kMayBreak };

    /// Runs one call, which returns false or nothing, and checks the cage after it.
    template <class Call>
    bool attempt(const char* name, Call call, Symmetry symmetry = kKept) {
        // Taken before the call, to hold a refusal to its promise of leaving the cage as it was
        // and to tell a symmetry that broke from one that was not there.
        const std::string before = snapshot(mCage);
        const bool wasSymmetric = mCage.alg().hasValidSymmetry();
        bool done = true;
        // A call that returns nothing has no way to refuse, so it counts as done.
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
        } else {
            done = call();
        }
        // Extended before the checks, so that the trace of a failure ends with the call that
        // caused it; " !weldAll" marks a refusal.
        mHistory += std::string(done ? " " : " !") + name;
        SCOPED_TRACE(mHistory);
        EXPECT_TRUE(isConsistent(mCage));
        EXPECT_TRUE(done || snapshot(mCage) == before) << "a refusal changed the cage";
        EXPECT_TRUE(std::isfinite(area(mCage)));
        if (mCage.alg().hasValidSymmetry()) {
            // While the symmetry is reported as valid, the geometry has to bear it out, whatever
            // the step promised.
            EXPECT_TRUE(imagesAreInPlace(mCage));
        } else if (mCheck == SymmetryCheck::kMustSurvive && symmetry == kKept && mCage.mesh().numFaces() > 0) {
            EXPECT_FALSE(wasSymmetric) << "the symmetry broke";
        }
        return done;
    }

    void makePrimitive(const TestCage& cage) {
        // Drawn into arrays first, because the order in which function arguments are evaluated is
        // unspecified and the same choices must give the same primitive. Other steps do likewise.
        const bool mirror[] = {coin(), coin(), below(4) == 0};
        const int counts[] = {1 + below(3), 1 + below(3), 1 + below(2)};
        // An order of 2 to 4 with 2 * order segments round the axis keeps the segment count a
        // multiple of the order, as a radial symmetry needs.
        const int order = 2 + below(3);
        const bool radial = coin();
        switch (below(4)) {
            case 0:
                return makeBox(cage, {}, {3, 2, 2}, counts[0], counts[1], counts[2], mirror[0], mirror[1], mirror[2]);
            case 1:
                return makePlane(cage, {}, {4, 3}, 1 + counts[0], 1 + counts[1], mirror[0], mirror[1]);
            case 2:
                return makeCylinder(cage, {}, 1, 2, false, 2 * order, counts[0], mirror[0], mirror[1], mirror[2],
                                    radial, order);
            default:
                return makeTorus(cage, {}, 3, 1, 2 * order, 2 + counts[0], mirror[0], mirror[1], mirror[2], radial,
                                 order);
        }
    }

    void start(const std::vector<Polygons>& realCages) {
        // Without real cages the second draw is skipped, so the same choices lead elsewhere
        // depending on whether any were given.
        if (realCages.empty() || below(4) > 0) {
            makePrimitive(mCage);
        } else {
            mCage.alg().resetControlCageToMesh(topoMeshOf(realCages[below(realCages.size())]).get());
        }
        // Now and then far from the origin and turned, where tolerances must follow the cage.
        if (below(3) == 0) {
            const double far = std::pow(10.0, below(6));
            skLinear::AffineMatrix motion;
            // Adding z keeps the axis away from zero: its z component lies in 0.5..1.5. The shift
            // reaches up to 50000 along each axis, at 10^5 times 0.5.
            motion.rotate(vector() + Vector::z, 0.1 + fraction()).translate(vector() * far);
            SubdivTransform().transform(mCage, motion, true);
            // Noted by hand, since this transform does not go through `attempt`.
            mHistory += " far";
        }
    }

    void extrude() {
        const bool welded = below(4) > 0;
        // One at a time, elements that meet their images on a seam come out in an order that has no mirror image.
        const Symmetry symmetry = welded ? kKept : kMayBreak;
        if (coin()) {
            SubdivExtrudeFaces tool;
            tool.weldAdjacentFaces(welded);
            attempt(
                "extrudeFaces", [&] { tool.extrude(mCage, some(&Modeller::face)); }, symmetry);
            // The same tool object goes on to move what it has just extruded, so it has to outlive
            // the first call. The offset is tried after a refused extrusion too.
            if (below(4) > 0) attempt("offset", [&] { tool.offset(vector(), 1); });
            return;
        }
        std::vector<int> ids;
        for (const TopoMeshEdge edge : some(&Modeller::borderEdge)) ids.push_back(DataCage::getId(edge));
        SubdivExtrudeEdges tool;
        tool.weldAdjacentEdges(welded);
        attempt(
            "extrudeEdges", [&] { tool.extrude(mCage, ids); }, symmetry);
        if (below(4) > 0) attempt("offset", [&] { tool.offset(vector(), 1); });
    }

    void move() {
        const TopoMeshVertex moved = vertex();
        // The pick may be null; the target is then a point near the origin, so that the tool still
        // meets the null handle.
        attempt("move", [&] { SubdivMoveCV::moveCV(mCage, {{moved, (moved ? moved.point() : Point()) + vector()}}); });
        attempt("relax", [&] { return subdivRelax(mCage, {}, {}, face(), 0.5); });
    }

    void crease() {
        attempt("crease", [&] { return SubdivCrease().toggleCrease(mCage, edges()); });
    }

    void erase() {
        // Three bits, at least one of them set: 1 for vertices, 2 for edges, 4 for faces. With 5,
        // vertices and faces go together.
        const int kinds = 1 + below(7);
        const auto vertices = kinds & 1 ? some(&Modeller::vertex) : std::vector<TopoMeshVertex>();
        const auto doomedEdges = kinds & 2 ? edges() : std::vector<TopoMeshEdge>();
        const auto faces = kinds & 4 ? some(&Modeller::face) : std::vector<TopoMeshFace>();
        attempt("delete", [&] {
            // The check has to run first, on the cage as it still is, and the deletion must then
            // report the same result. Only kNonManifold counts as a refusal, upon which `attempt`
            // demands an unchanged cage.
            const SubdivDeletionResult foreseen = subdivDeleteCheck(mCage, vertices, doomedEdges, faces);
            EXPECT_EQ(subdivDelete(mCage, vertices, doomedEdges, faces), foreseen);
            return foreseen != SubdivDeletionResult::kNonManifold;
        });
        if (coin()) attempt("valence2", [&] { return SubdivDeleteValence2Verts().deleteValence2Verts(mCage); });
    }

    void insertEdge() {
        SubdivInsertEdge tool;
        const std::vector<TopoMeshEdge> path = edges();
        // A quarter of the offsets are negative, outside the usual 0 to 1.
        const double offset = fraction() * (below(4) == 0 ? -1 : 1);
        const bool flags[] = {coin(), coin()};
        tool.setParams(mCage, path, offset, insertType(), flags[0], flags[1]);
        attempt("insertEdge", [&] { return tool.insert(); });
        // Slides with the tool that made the insertion, and also after a refusal.
        if (coin()) attempt("slide", [&] { tool.slide(offset / 2); });
    }

    void insertLoop() {
        SubdivInsertEdgeLoop tool;
        const TopoMeshEdge rung = edge();
        const double offset = fraction();
        const bool edgeFlow = coin();
        // A null rung has no start vertex to ask for, so any vertex stands in, which may be null
        // as well.
        tool.setParams(mCage, rung, rung ? rung.vertex() : vertex(), offset, insertType(), edgeFlow);
        attempt("insertLoop", [&] { return tool.insertLoop(); });
        if (coin()) attempt("slideLoop", [&] { tool.slideLoop(offset / 2); });
    }

    void cut() {
        // One knife and one `id` serve all the clicks and the slide, so a later click works with
        // the state that the earlier ones left.
        SubdivMulticut knife;
        const skLinear::ProjMatrix view = viewAlong(coin() ? Vector::z : vector());
        int id = -1;
        for (int i = 0; i < 3; ++i) {
            const std::pair click{below(4) == 0 ? TopoMeshEntity(vertex()) : TopoMeshEntity(edge()), fraction()};
            attempt("click", [&] { return knife.insertPoint(mCage, click, view, id); });
        }
        if (coin()) attempt("slideClick", [&] { return knife.slideToVertex(id, fraction(), view); });
        std::list<std::pair<TopoMeshEntity, double>> polyline;
        for (const TopoMeshEdge crossed : some(&Modeller::edge)) polyline.emplace_back(crossed, fraction());
        if (coin()) attempt("polyline", [&] { return knife.insertPoints(mCage, {polyline}, view); });
    }

    void weld() {
        const int mode = below(3);
        const auto weldThese = [&](const char* name, const auto& elements, double tolerance) {
            // Passes `mJoining` as it stands at the time: welding must keep the symmetry until a
            // step has added parts that a reflection may not map.
            attempt(
                name, [&] { return SubdivWeld().weld(mCage, elements, mode, tolerance); }, mJoining);
        };
        std::vector<TopoMeshVertex> all;
        switch (below(4)) {
            case 0:
                // The test guards the two vertex lookups, as the pick may be null.
                if (const TopoMeshEdge e = edge()) weldThese("collapse", std::vector{e.vertex(), e.endVertex()}, 1);
                return;
            case 1:
                return weldThese("weldVertices", some(&Modeller::vertex), 1);
            case 2:
                return weldThese("weldEdges", std::vector{borderEdge(), borderEdge()}, 0);
            default:
                for (const TopoMeshVertex vertex : mCage.mesh().vertices()) all.push_back(vertex);
                // The small tolerance joins little more than coincident points; the large one can
                // also pull in close neighbours.
                return weldThese("weldAll", all, coin() ? 1e-6 : 0.1);
        }
    }

    void unweld() {
        // Every result but kFailed counts as done.
        attempt("unweld", [&] { return subdivUnweld(mCage, edges()) != SubdivUnweldResult::kFailed; });
    }

    void bevel() {
        const std::vector<TopoMeshEdge> chosen = edges();
        // The first value stays within 0..0.5, the second within 0..1.
        const double values[] = {fraction() / 2, fraction()};
        const int segments = 1 + below(4);
        attempt("bevel", [&] { return SubdivBevel().bevel(mCage, chosen, values[0], segments, coin(), values[1]); });
    }

    void bridge() {
        SubdivBridge tool;
        tool.setDivisions(1 + below(3));
        if (below(4) == 0) tool.setTwist(fraction());
        if (coin()) {
            const TopoMeshFace ends[] = {face(), face()};
            attempt(
                "bridgeFaces", [&] { return tool.bridgeFacesToFaces(mCage, {ends[0]}, {ends[1]}); }, kMayBreak);
            return;
        }
        const bool whole = coin();
        // `whole` is drawn once for both sides, so a chain is bridged to a chain and a single edge
        // to a single edge.
        const auto side = [&] { return whole ? chainThrough(borderEdge()) : std::vector{borderEdge()}; };
        const std::vector<TopoMeshEdge> sides[] = {side(), side()};
        attempt(
            "bridgeEdges", [&] { return tool.bridgeEdgesToEdges(mCage, sides[0], sides[1]); }, kMayBreak);
    }

    void fill() {
        const TopoMeshEdge rim = borderEdge();
        // A null rim must take this branch, since the other reads the rim's vertices. It also
        // tries the tool on a null edge.
        if (!rim || coin()) {
            attempt("fill", [&] { return SubdivFillHole().fillHole(mCage, {rim}, below(2)); });
            return;
        }
        const std::vector corners{rim.vertex().point(), rim.endVertex().point(), rim.midpoint() + vector()};
        attempt(
            "appendQuad", [&] { return SubdivAppendQuad().appendQuad(mCage, corners).status == 0; }, kMayBreak);
    }

    void combine() {
        // Set before the edit and not set back later, even if the edit is refused or undone: from
        // here on welds are no longer held to keep the symmetry.
        mJoining = kMayBreak;
        const TestCage other;
        makePrimitive(other);
        // Lifts the second cage by 3 to 6 along z. It is built and moved outside `attempt`, which
        // only watches `mCage`.
        SubdivTransform().transform(other, skLinear::AffineMatrix().translate({0, 0, 3.0 + below(4)}), true);
        switch (below(4)) {
            case 0:
                attempt(
                    "append", [&] { SubdivAppend().append(mCage, other); }, kMayBreak);
                return;
            case 1:
                attempt(
                    "copy", [&] { return SubdivCopy().copy(other, mCage); }, kMayBreak);
                return;
            case 2:
                attempt(
                    "extrudeCurve",
                    [&] {
                        const auto line = SubdivMulticut().getEdgeSpline(mCage, edge(), {});
                        return SubdivExtrudeCurves().extrude(mCage, line.get(), {0, 0, 1}, 1, below(5), {}, 0.01);
                    },
                    kMayBreak);
                return;
            default:
                SubdivSplit split(mCage);
                // The part number may equal the count, one past the last part. The lambda returns
                // nothing, so this always counts as done.
                attempt(
                    "split", [&] { split.assingPartToSubdiv(below(split.disconnectedPartsCount() + 1), mCage); },
                    kMayBreak);
        }
    }

    void reshape() {
        SubdivCompress compress;
        compress.setInput(mCage);
        std::map<int, int> maps[3];
        skLinear::AffineMatrix motion;
        // Half of the motions include a scale of -1 in x, a reflection that turns the cage inside
        // out.
        motion.translate(vector()).rotate(vector(), 1).scale(coin() ? -1 : 1, 1, 1);
        // From -0.5 to 0.5, so the thickness may take either sign or be zero.
        const double thickness = fraction() - 0.5;
        switch (below(3)) {
            case 0:
                attempt("compress", [&] { return compress.compress(maps[0], maps[1], maps[2]); });
                return;
            case 1:
                attempt("transform", [&] { SubdivTransform().transform(mCage, motion, coin()); });
                return;
            default:
                attempt("thicken", [&] { return SubdivThicken().thicken(mCage, thickness, coin()); });
        }
    }

    void changeSymmetry() {
        // The cage may have fewer reflections than the index asks for, so the calls below also
        // meet one that is not there.
        const int index = below(2);
        const TopoMeshFace pair[] = {face(), face()};
        if (attempt("mirror", [&] { return SubdivSymmetry().symmetry(mCage, pair[0], pair[1]); })) mJoining = kMayBreak;
        attempt("placePlane", [&] {
            return transformSymmPlane(mCage, {Point(vector()), vector() + Vector::x}, index);
        });
        // Read before the deletion, so that the last call can put the same layer back.
        SubdivSymmetry::Layer layer = getSubdivSymmetryLayer(mCage, index);
        attempt(
            "deleteSymmetry", [&] { return SubdivDeleteSymmetry().deleteSymmetry(mCage, index); }, kMayBreak);
        attempt("layer", [&] { return SubdivSymmetry().symmetry(mCage, layer); });
    }

    void undo() {
        // Any earlier state may come up, as well as the one saved just before this step. States
        // are not dropped after an undo, so a later undo can also jump forward again.
        const auto& [state, expected] = mStates[below(mStates.size())];
        // A plain reference for the lambda, as older C++ standards do not let it capture a
        // structured binding.
        SubdivState& chosen = *state;
        attempt(
            "undo", [&] { mCage.alg().resetToState(chosen); }, kMayBreak);
        // Text equality with the snapshot saved beside the state: the reset must bring back
        // everything that the snapshot records.
        EXPECT_TRUE(snapshot(mCage) == expected) << mHistory;
    }

    const Choices& mRandom;
    SymmetryCheck mCheck;
    // Const, yet edited by every step: the tools take a const cage and change what it refers to.
    const TestCage mCage;
    // Grows by one pair a step, an undo state with the snapshot taken at the same moment.
    std::vector<std::pair<std::unique_ptr<SubdivState>, std::string>> mStates;
    /// Once there may be parts that a reflection does not map, joining parts may break it.
    Symmetry mJoining = kKept;
    /// The calls so far, the refused ones marked.
    std::string mHistory;
};

}  // namespace

skLinear::ProjMatrix viewAlong(const Vector& direction) {
    return skLinear::ProjMatrix(skLinear::AffineMatrix().rotate(direction, skLinear::Normal::z));
}

// The result has at least one element: a null edge comes back as a single null handle. If the
// first kind of chain cannot be built, the other is tried from the same list.
std::vector<TopoMeshEdge> chainThrough(TopoMeshEdge edge) {
    std::list<TopoMeshEdge> chain{edge};
    if (edge && !buildTopoMeshEdgeChain(edge, true, chain)) buildTopoMeshEdgeChain(edge, false, chain);
    return {chain.begin(), chain.end()};
}

// Each call starts with an empty cage and history, so runs share nothing but the choices.
void modelAtRandom(const Choices& choices, const std::vector<Polygons>& realCages, int steps, SymmetryCheck check) {
    Modeller(choices, check).run(realCages, steps);
}

}  // namespace fixtures
