#pragma once

/// The runners of the basic kernel edits; Runner.h has their protocol. A `Surface&` is the caller's variable, which
/// afterwards names the edited instance. `Sym` runners also edit the symmetric images.

#include <morphels/edits.h>

#include "morphel/RefTracker.h"

namespace morphel {

/// Appends every later surface to the first, and records a link for each.
Outcome combineSurfaces(const std::vector<Surface>& surfaces, RefTracker scope, std::uint8_t appendFlag);

struct FnCrease {
    /// Take edges and vertices.
    static Outcome creaseSym(RefArray refs, RefTracker scope);
    static Outcome uncreaseSym(RefArray refs, RefTracker scope);
};

struct FnDelete {
    /// Takes faces, edges, vertices and grips.
    static Outcome deleteTopology(RefArray refs, RefTracker scope);
};

struct FnGrip {
    /// `matrix` multiplies column vectors, and moves the symmetry planes too. The identity gives `kUnchanged`.
    static Outcome transform(Surface& surface, const double matrix[4][4], RefTracker scope, bool projective);
    /// Moves each grip to its point, in order. Lists of different lengths give `kMismatchedRefs`.
    static Outcome moveGripSym(RefArray grips, const std::vector<HPoint>& points, RefTracker scope);
};

struct FnRemap {
    static Outcome compressIndices(Surface& surface, RefTracker scope);
};

struct FnRepair {
    static Outcome makeSubd(Surface& surface, RefTracker scope);
    static Outcome invertWinding(Surface& surface, RefTracker scope);
};

struct FnVersion {
    static Outcome updateBehaviorVersion(Surface& surface, RefTracker scope);
};

/// The connected parts of a surface, numbered from 0.
class FnSplit {
public:
    explicit FnSplit(const Surface& surface);

    /// 0 when the surface does not exist.
    std::uint32_t surfaceCount() const;
    /// None for an element that does not exist.
    std::uint32_t partOf(TopoIndex element) const;
    /// Replaces the content of `target` by one part.
    Outcome getSurface(Surface& target, std::uint32_t part, RefTracker scope) const;

private:
    SurfaceLock source_;
    UniqueHandle<morphels_FnSplit, morphels_destroyFnSplit> split_;
};

}  // namespace morphel
