/*
 * Builds new surfaces from primitives or a polygon, and edits existing ones by filling holes,
 * thickening and appending. New shapes go through buildSurface, which edits a fresh chain without
 * a scope, while edits of existing surfaces use the runners from Runner.h together with a
 * RefTracker. appendBuiltFace joins both paths: it builds a face in a chain of its own, then
 * appendFaces merges that chain with the others and reports the appends to the scope. The helpers
 * in the unnamed namespace that say so throw an Outcome, so they must be called where a throw is
 * expected.
 */
#include "morphel/FnBuild.h"

#include <morphels/build.h>
#include <morphels/edits.h>

#include "morphel/Runner.h"

namespace morphel {
namespace {

using AppendData = UniqueHandle<morphels_AppendData, morphels_destroyAppendData>;

/// Runs `build` on a new, empty surface, which nobody else holds and so needs no instance.
Outcome buildSurface(Surface& surface, const ChainGroup& group, VersionTag version,
                     const std::function<std::uint8_t(morphels_Op*)>& build) {
    if (Outcome made = group.createVersionedSurface(surface, version); made.isFailure()) return made;
    SurfaceEdit edit(surface);
    edit.relock();
    // The callback has to report failure through its code. An exception would leave before the
    // finalize call and before the surface is cleared.
    const Outcome outcome(build(edit.topologyOp()));
    // Preparation is for a successful build and comes before finalize, whereas finalize runs after
    // a failed build too.
    if (outcome.isSuccess()) morphels_FnRepair_prepareForDocument(edit.topologyOp());
    morphels_TopologyManip_finalize(edit.topologyOp());
    // The chain already exists by now, so the caller's handle is cleared to keep a half-built
    // shape from getting out.
    if (outcome.isFailure()) surface = {};
    return outcome;
}

// The record type is deduced from both the record and the kernel function, so a box record paired
// with the plane builder does not compile.
template <class Record>
Outcome buildPrimitive(Surface& surface, const ChainGroup& group, const Record& record,
                       morphels_Code (*build)(morphels_Op*, const Record*)) {
    return buildSurface(surface, group, VersionTag::current(), [&](morphels_Op* op) { return build(op, &record); });
}

/// Throws its failure.
Surface buildFace(const std::vector<HPoint>& points, const ChainGroup& group, VersionTag version) {
    // Two points are refused here, before a chain is created; three are the least that pass.
    if (points.size() < 3) throw Outcome(Outcome::kInvalidArgument);
    const std::vector<morphels_Point> corners(points.begin(), points.end());
    Surface surface;
    const Outcome outcome = buildSurface(surface, group, version, [&](morphels_Op* op) {
        // The kernel answers with a face index rather than a code, so kNone has to be translated
        // into a failure for buildSurface.
        const std::uint32_t face = morphels_FnBuild_buildFace_points(op, corners.data(), corners.size(), 0.0, true);
        return face == kNone ? Outcome::kFailure : Outcome::kSuccess;
    });
    if (outcome.isFailure()) throw outcome;
    return surface;
}

/// Throws its failure.
Outcome appendFaces(const std::vector<Surface>& surfaces, double tolerance, RefTracker& scope, Surface& result) {
    // The locks are declared first and therefore released last, after the edit and the append data
    // are gone. The raw pointers in `locked` depend on them.
    std::vector<SurfaceLock> locks;
    std::vector<const morphels_Surface*> locked;
    for (const Surface& surface : surfaces) {
        locks.emplace_back(surface).requireLocked();
        locked.push_back(locks.back().surface);
    }
    // The kernel chooses which surface receives the others and returns its index in the list. That
    // chain is the one edited below.
    std::uint32_t target = 0;
    const AppendData data(morphels_FnAppend_loadInfos(locked.data(), locked.size(), tolerance, &target));
    if (!data) throw Outcome(Outcome::kNothingDone);

    SurfaceEdit edit(surfaces[target], &scope);
    return runEdit(edit, [&](SurfaceEdit&) {
        std::vector<std::uint32_t> positions, appendIndices;
        Outcome outcome(morphels_FnAppend_appendFace(data.get(), edit.topologyOp(), target,
                                                     TypelessContainerRef::fromVectorU32(positions),
                                                     TypelessContainerRef::fromVectorU32(appendIndices)));
        if (outcome.isFailure()) throw outcome;
        // The two lists run in parallel: positions[i] says which surface was appended, and
        // appendIndices[i] is the index that belongs to it. With positions {0} and appendIndices
        // {1}, surfaces[0] is recorded first and index 1 is then set on that record, so the two
        // calls must stay together.
        for (std::size_t i = 0; i < appendIndices.size(); ++i) {
            scope.recordAppend(outcome, edit, surfaces[positions[i]], edit.lockedChain);
            scope.setLastAppendIndex(appendIndices[i]);
        }
        result = edit.lockedChain;
        return outcome.code;
    });
}

}  // namespace

Outcome FnBuild::buildBoxSym(Surface& surface, const ChainGroup& group, const morphels_BoxRecord& box) {
    return buildPrimitive(surface, group, box, morphels_FnBuild_buildBoxSym);
}

Outcome FnBuild::buildPlaneSym(Surface& surface, const ChainGroup& group, const morphels_PlaneRecord& plane) {
    return buildPrimitive(surface, group, plane, morphels_FnBuild_buildPlaneSym);
}

Outcome FnBuild::buildCylinderSym(Surface& surface, const ChainGroup& group, const morphels_RevolvedRecord& cylinder) {
    return buildPrimitive(surface, group, cylinder, morphels_FnBuild_buildCylinderSym);
}

Outcome FnBuild::buildTorusSym(Surface& surface, const ChainGroup& group, const morphels_RevolvedRecord& torus) {
    return buildPrimitive(surface, group, torus, morphels_FnBuild_buildTorusSym);
}

Outcome FnBuild::fillHole(RefArray edges, bool fan, RefTracker scope) {
    // This exit never reaches runOnRefs, so the scope is ended by hand.
    if (edges.empty()) {
        scope.end();
        return Outcome(Outcome::kNothingDone);
    }
    return runOnRefs(edges, {TopoType::Edge}, scope, [&](SurfaceEdit& edit, ChainRun run) {
        // One index set serves both the check and the kernel call. A single inner edge throws
        // before the kernel is asked to fill anything.
        const TypelessContainerRef set = TypelessContainerRef::fromRefIndices(run);
        for (const std::uint32_t edge : set.elements<std::uint32_t>())
            if (!morphels_Edge_isOnBorder(edit.surface, edge)) throw Outcome(Outcome::kInvalidArgument);
        return morphels_FnBuild_fillHole(edit.topologyOp(), set, fan, false);
    });
}

Outcome FnThicken::thickenSurface(Surface& surface, double distance, bool creaseRim, RefTracker scope) {
    // The distance goes in the third component, so a distance of 2 gives {0, 0, 2, 0}.
    const double offset[4] = {0, 0, distance, 0};
    return runOnSurface(surface, scope, [&](SurfaceEdit& edit) {
        return morphels_FnThicken_thickenSurface(edit.topologyOp(), creaseRim, true, offset, -1.0);
    });
}

Outcome appendBuiltFace(const std::vector<HPoint>& points, const ChainGroup& group, Surface& result,
                        const std::vector<Surface>& surfaces, double tolerance, RefTracker scope, VersionTag version) {
    Surface combined;
    const Outcome outcome = runInScope(scope, [&] {
        std::vector<Surface> all = surfaces;
        // The new face takes index 0 and moves the caller's surfaces up by one. Without points no
        // face is built, and the call just combines the given surfaces.
        if (!points.empty()) all.insert(all.begin(), buildFace(points, group, version));
        scope.track({});
        // The check gets the caller's list and not `all`, because the face built above is new and
        // was not among the caller's surfaces.
        scope.checkTrackedRefs(surfaces);
        return appendFaces(all, tolerance, scope, combined);
    });
    // The result is handed over after the run, so a run that fails before the append replaces the
    // caller's old value with null.
    result = std::move(combined);
    return outcome;
}

}  // namespace morphel
