/*
 * Joins vertices and parts edges by passing each request to one kernel call inside runOnRefs,
 * which lends the callback a SurfaceEdit and the elements as a ChainRun. The welds turn down
 * missing surfaces, mixed pairs and empty lists through refuse before an edit starts. The weld of
 * whole surfaces only gathers their vertices and goes on through the weld of a vertex list.
 */
#include "morphel/FnWeld.h"

#include "morphel/Runner.h"

namespace morphel {

Outcome FnWeld::hWeldVertsSym(const ChainIndexRef& a, const ChainIndexRef& b, RefTracker scope, std::uint8_t flag,
                              std::uint8_t variant) {
    if (!a.chain.exists() || !b.chain.exists()) return refuse(scope, Outcome::kSurfaceGone);
    // Comes after the existence test, so two vertices of vanished surfaces give kSurfaceGone even
    // when their chains differ.
    if (a.chain != b.chain) return refuse(scope, Outcome::kMismatchedRefs);
    const ChainIndexRef pair[] = {a, b};
    return runOnRefs(pair, {TopoType::Vert}, scope, [&](SurfaceEdit& edit, ChainRun) {
        // Reads a and b rather than the run, so the kernel gets them in the caller's order.
        return morphels_FnWeld_hWeldVertsSym(edit.topologyOp(), a.element.index, b.element.index, flag, variant);
    });
}

Outcome FnWeld::hWeldCoincidentVerts(RefArray verts, double tolerance, RefTracker scope, std::uint8_t flag) {
    if (verts.empty()) return refuse(scope, Outcome::kNothingDone);
    return runOnRefs(verts, {TopoType::Vert}, scope, [&](SurfaceEdit& edit, ChainRun run) {
        return morphels_FnWeld_hWeldCoincidentVerts(edit.topologyOp(), tolerance,
                                                    TypelessContainerRef::fromRefVertIndices(run), flag);
    });
}

Outcome FnWeld::hWeldCoincidentVertsOfSurfaces(const std::vector<Surface>& surfaces, double tolerance, RefTracker scope,
                                               std::uint8_t flag) {
    std::vector<ChainIndexRef> verts;
    for (const Surface& surface : surfaces)
        for (const VertRef& vert : SurfaceLock(surface).allVertRefs()) verts.push_back(vert);
    // Surfaces without vertices leave the list empty, which ends as kNothingDone.
    return hWeldCoincidentVerts(verts, tolerance, std::move(scope), flag);
}

Outcome FnWeld::unweldSym(RefArray edges, RefTracker scope) {
    return runOnRefs(edges, {TopoType::Edge}, scope, [](SurfaceEdit& edit, ChainRun run) {
        const bool done =
            morphels_FnWeld_unweldSym_EdgeSet(edit.topologyOp(), TypelessContainerRef::fromRefIndices(run));
        return done ? Outcome::kSuccess : Outcome::kFailure;
    });
}

}  // namespace morphel
