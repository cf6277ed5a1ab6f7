#pragma once

#include <morphels/extrude.h>

#include "morphel/RefTracker.h"

namespace morphel {

struct NurbsCurve3d;

/// The kernel's function objects of one extrusion, kept so that later transactions can offset it.
class FnExtrude {
public:
    FnExtrude(std::uint8_t option1, std::uint8_t option2) : option1_(option1), option2_(option2) {}

    /// Runners; an empty list gives `kNothingDone`. Each call adds to the extrusion.
    Outcome extrudeFacesSym(RefArray faces, RefTracker scope, std::uint32_t flag);
    Outcome extrudeEdgesSym(RefArray edges, RefTracker scope, std::uint32_t flag);
    /// Adds a strip along the curve. `groups` receives its rows of edges, last the one that an offset moves, and
    /// `faces` its quads. An invalid curve gives `kInvalidArgument`.
    Outcome extrudeCurve(Surface& surface, const NurbsCurve3d& curve, RefTracker scope,
                         std::vector<std::vector<ChainIndexRef>>& groups, std::vector<ChainIndexRef>& faces,
                         std::uint32_t flag, double value);
    /// Moves everything extruded on `surface` by the direction `offset`. Gives `kNoFunctionObject` unless the surface
    /// is as this object last left it, and `kInvalidArgument` when `offset` has a weight.
    Outcome offsetExtrusionSym(Surface& surface, const HPoint& offset, RefTracker scope, std::uint8_t flag,
                               const HPoint& second, double value, bool option);

    /// Pairs (extruded edge, new outer edge) of the last call.
    LockedTopoTopoMap getExtrusionCorrespondence() const;
    /// The faces or edges that the last call extruded, images included.
    TopoTopoMap getSources() const;

    /// Makes the function object, which this object owns, for one more step of the extrusion on a write-locked edit.
    morphels_FnExtrude* addFunction(const SurfaceEdit& edit);

private:
    /// Everything extruded on `from` now lies on `to`.
    void follow(const Surface& from, const Surface& to);

    std::uint8_t option1_;
    std::uint8_t option2_;
    std::vector<Surface> surfaces_;
    std::vector<UniqueHandle<morphels_FnExtrude, morphels_destroyFnExtrude>> functions_;
};

}  // namespace morphel
