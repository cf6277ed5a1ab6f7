/*
 * Extrudes faces, edges or a curve, and can later offset what was extruded. Each extrusion step
 * adds a kernel function object to functions_ and its surface to surfaces_; the two vectors are
 * parallel and must grow together. Because a transaction moves the surface to a new instance,
 * follow rewrites the stored handles before they are compared or added to. offsetExtrusionSym then
 * finds its function objects by handle, and the two queries read the newest one.
 */
#include "morphel/FnExtrude.h"

#include <algorithm>

#include "morphel/NurbsCurve3d.h"
#include "morphel/Runner.h"

namespace morphel {

Outcome FnExtrude::extrudeFacesSym(RefArray faces, RefTracker scope, std::uint32_t flag) {
    if (faces.empty()) return refuse(scope, Outcome::kNothingDone);
    return runOnRefs(faces, {TopoType::Face}, scope, [&](SurfaceEdit& edit, ChainRun run) {
        return morphels_FnExtrude_extrudeFacesSym(addFunction(edit), edit.topologyOp(),
                                                  TypelessContainerRef::fromFaceRefView(run), flag, -1.0, nullptr);
    });
}

Outcome FnExtrude::extrudeEdgesSym(RefArray edges, RefTracker scope, std::uint32_t flag) {
    if (edges.empty()) return refuse(scope, Outcome::kNothingDone);
    return runOnRefs(edges, {TopoType::Edge}, scope, [&](SurfaceEdit& edit, ChainRun run) {
        return morphels_FnExtrude_extrudeEdgesSym(addFunction(edit), edit.topologyOp(),
                                                  TypelessContainerRef::fromRefIndices(run), flag, -1.0, nullptr);
    });
}

Outcome FnExtrude::extrudeCurve(Surface& surface, const NurbsCurve3d& curve, RefTracker scope,
                                std::vector<std::vector<ChainIndexRef>>& groups, std::vector<ChainIndexRef>& faces,
                                std::uint32_t flag, double value) {
    if (!surface.exists()) return refuse(scope, Outcome::kSurfaceGone);
    if (!curve.isValid()) return refuse(scope, Outcome::kInvalidArgument);
    // These containers refer to the caller's vectors and are passed by address, so they are named
    // locals that outlive the kernel call.
    const morphels_Container groupList = TypelessContainerRef::fromRefVectorVector(groups);
    const morphels_Container faceList = TypelessContainerRef::fromChainIndexRefVector(faces);
    return runOnSurface(surface, scope, [&](SurfaceEdit& edit) {
        return morphels_FnExtrude_extrudeCurve(addFunction(edit), edit.topologyOp(), curve.get(), flag, value,
                                               &groupList, &faceList);
    });
}

Outcome FnExtrude::offsetExtrusionSym(Surface& surface, const HPoint& offset, RefTracker scope, std::uint8_t flag,
                                      const HPoint& second, double value, bool option) {
    if (!surface.exists()) return refuse(scope, Outcome::kSurfaceGone);
    // Every transaction works on a new instance, so the surface is known by its content and not by its handle.
    const auto isThis = [&](const Surface& extruded) { return extruded.isSameSurface(surface); };
    // The test precedes the transaction, so a surface that was changed elsewhere is refused
    // without being edited.
    if (std::none_of(surfaces_.begin(), surfaces_.end(), isThis)) return refuse(scope, Outcome::kNoFunctionObject);
    // A direction has weight 0; a point, with weight 1 for example, is refused.
    if (offset.w != 0) return refuse(scope, Outcome::kInvalidArgument);
    return runOnSurface(surface, scope, [&](SurfaceEdit& edit) {
        // This has to come before the loop, which compares handles and would otherwise still find
        // the previous instance. After two extrusions surfaces_ is {S2, S2}; the offset works on
        // S3, follow makes it {S3, S3}, and both function objects are offset.
        follow(edit.chain, edit.lockedChain);
        for (std::size_t i = 0; i < functions_.size(); ++i) {
            if (surfaces_[i] != edit.lockedChain) continue;
            // The function object was made for an earlier instance, so it is pointed at the one
            // being edited before it offsets.
            morphels_FnExtrude_setParent(functions_[i].get(), edit.surface);
            morphels_FnExtrude_offsetExtrusionSym(functions_[i].get(), edit.topologyOp(), &offset, flag, &second, value,
                                                  option);
        }
        return Outcome::kSuccess;
    });
}

LockedTopoTopoMap FnExtrude::getExtrusionCorrespondence() const {
    // Before the first extrusion there is no last element to read, hence the empty map.
    if (functions_.empty()) return {};
    return {
        TopoTopoMap::read(morphels_FnExtrude_getExtrusionCorrespondence, functions_.back().get()), {}, TopoType::Edge};
}

TopoTopoMap FnExtrude::getSources() const {
    return functions_.empty() ? TopoTopoMap()
                              : TopoTopoMap::read(morphels_FnExtrude_getSources, functions_.back().get());
}

morphels_FnExtrude* FnExtrude::addFunction(const SurfaceEdit& edit) {
    // Earlier steps on this surface are moved to the new instance first, so that they and the new
    // entry share one handle.
    follow(edit.chain, edit.lockedChain);
    surfaces_.push_back(edit.lockedChain);
    // The returned pointer stays good when the vector grows, since growth moves the owning handle
    // and not the kernel object.
    return functions_.emplace_back(morphels_createFnExtrude(edit.surface, option1_, option2_)).get();
}

void FnExtrude::follow(const Surface& from, const Surface& to) {
    for (Surface& extruded : surfaces_)
        if (extruded.isSameSurface(from)) extruded = to;
}

}  // namespace morphel
