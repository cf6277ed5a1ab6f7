/*
 * Finds, freezes and removes symmetries of a surface, and answers questions about them. The
 * discover functions share one helper that runs a kernel search as an edit and turns its integer
 * answer into an outcome. Elements are checked inside the edit, before the kernel sees their
 * indices. The queries take a read lock instead and give a neutral value when the surface is gone.
 */
#include "morphel/FnSymmetry.h"

#include <morphels/edits.h>
#include <morphels/queries.h>
#include <morphels/symmetry.h>

#include <algorithm>

#include "morphel/Runner.h"

namespace morphel {
namespace {

constexpr morphels_Plane kNoHint{};

// Throws at the first missing element, so it belongs inside a runner's step.
void requireElements(const SurfaceLock& lock, std::initializer_list<TopoIndex> elements) {
    for (const TopoIndex element : elements)
        if (!lock.exists(element)) throw Outcome(Outcome::kMissingElement);
}

Outcome discover(Surface& surface, RefTracker& scope, int& reflection, const std::function<int(SurfaceEdit&)>& find) {
    return runOnSurface(surface, scope, [&](SurfaceEdit& edit) {
        const int found = find(edit);
        // Zero is a valid reflection index and only negative answers mean failure. The caller's
        // `reflection` keeps its old value then.
        if (found < 0) return Outcome::kFailure;
        reflection = found;
        return Outcome::kSuccess;
    });
}

}  // namespace

Outcome FnSymmetry::discoverAxial(Surface& surface, Triplet first, Triplet second, RefTracker scope, int& reflection) {
    return discover(surface, scope, reflection, [&](SurfaceEdit& edit) {
        // All six parts of the two triplets are checked, since the kernel call receives bare
        // indices.
        requireElements(edit, {first.face, second.face, first.edge, second.edge, first.vert, second.vert});
        return morphels_FnSymmetry_discoverAxial_Triplets(edit.topologyOp(), first.face, second.face, first.edge,
                                                          second.edge, first.vert, second.vert, &kNoHint);
    });
}

Outcome FnSymmetry::discoverAxial(Surface& surface, FaceIndex a, FaceIndex b, RefTracker scope, int& reflection) {
    return discover(surface, scope, reflection, [&](SurfaceEdit& edit) {
        requireElements(edit, {a, b});
        return morphels_FnSymmetry_discoverAxial_FaceFacePair(edit.topologyOp(), a, b, &kNoHint);
    });
}

Outcome FnSymmetry::discoverRadial(Surface& surface, RefArray triplets, RefTracker scope, int& reflection) {
    return discover(surface, scope, reflection, [&](SurfaceEdit& edit) {
        std::vector<TopoIndex> elements;
        for (const ChainIndexRef& ref : triplets) {
            // The references were taken before the edit, so they are compared with edit.chain and
            // not with the instance being written.
            if (ref.chain != edit.chain) throw Outcome(Outcome::kInvalidArgument);
            requireElements(edit, {ref.element});
            // Links and grips exist as elements but cannot be part of a triplet.
            if (ref.element.type == TopoType::Link || ref.element.type == TopoType::Grip)
                throw Outcome(Outcome::kInvalidArgument);
            elements.push_back(ref.element);
        }
        const auto count = [&](TopoType type) {
            return std::count_if(elements.begin(), elements.end(), [&](TopoIndex e) { return e.type == type; });
        };
        // Complete triplets give equal counts: two make 2 faces, 2 edges and 2 vertices, while 2,
        // 2 and 1 is refused. This compares totals only, and the order of the elements goes to the
        // kernel as given. An empty list passes with three zeros.
        if (count(TopoType::Face) != count(TopoType::Edge) || count(TopoType::Face) != count(TopoType::Vert))
            throw Outcome(Outcome::kMismatchedRefs);
        return morphels_FnSymmetry_discoverRadial_Vectors(edit.topologyOp(), TypelessContainerRef::lend(elements));
    });
}

Outcome FnSymmetry::freezeReflections(Surface& surface, RefTracker scope) {
    return runOnSurface(surface, scope, [](SurfaceEdit& edit) {
        // The kernel reports a plain yes or no, which becomes an outcome code here.
        return morphels_FnSymmetry_freezeReflections(edit.topologyOp()) ? Outcome::kSuccess : Outcome::kFailure;
    });
}

Outcome FnSymmetry::removeSymmetry(Surface& surface, int index, RefTracker scope) {
    return runOnSurface(surface, scope, [&](SurfaceEdit& edit) {
        // A refusal is blamed on the index, hence kInvalidArgument where freezeReflections gives
        // kFailure.
        return morphels_FnSymmetry_removeSymmetry(edit.topologyOp(), index) ? Outcome::kSuccess
                                                                            : Outcome::kInvalidArgument;
    });
}

std::uint32_t CFnSymmetry::getReflectionType(const Surface& surface, int reflection) {
    const SurfaceLock lock(surface);
    // A surface that is gone reads the same as one without this reflection, so callers cannot tell
    // the two apart here.
    return lock.isLocked() ? morphels_CFnSymmetry_getReflectionType(lock.surface, reflection) : kNoReflection;
}

Plane CFnSymmetry::getReflectionPlane(const Surface& surface, int reflection) {
    const SurfaceLock lock(surface);
    if (!lock.isLocked()) return {};
    // The kernel writes its answer over this starting plane. A surface that is gone returns
    // earlier, with a default Plane instead.
    Plane plane(0, 0, 1, 0);
    morphels_CFnSymmetry_getReflectionPlane(lock.surface, reflection, &plane);
    return plane;
}

std::vector<ChainIndexRef> CFnSymmetry::getForwardComponents(const ChainIndexRef& ref, int reflection) {
    const SurfaceLock lock(ref.chain);
    std::vector<ChainIndexRef> orbit;
    // An element that no longer exists gives an empty list rather than an error. The reflection
    // index is passed on unchecked.
    if (lock.exists(ref.element))
        morphels_CFnSymmetry_getForwardComponents(lock.surface, ref.element.index, ref.element.type, reflection,
                                                  TypelessContainerRef::fromChainIndexRefVector(orbit));
    return orbit;
}

}  // namespace morphel
