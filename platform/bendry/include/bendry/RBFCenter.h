#pragma once

#include <bendry/export.h>
#include <plinth/Point.h>
#include <plinth/containers.h>

namespace skUtil {
class Progress;
}

namespace skWarp {

class WarpSequence;

/// Whether a centre follows a warp or prescribes where it must go.
enum Constraint : int { kFree = 0, kFixed = 1 };

/// The parts of a rigid motion that a group of centres takes on.
enum TargetType : int {
    kRigid = 1,
    kTranslate = 2,
    kRotate = 3,
    kTranslateX = 4,
    kTranslateY = 5,
    kTranslateZ = 6,
    kTranslateXY = 7,
    kTranslateXZ = 8,
    kTranslateYZ = 9
};

/// A point and where it goes.
struct RBFCenter {
    RBFCenter(const skLinear::Point& from, const skLinear::Point& to, Constraint kind)
        : source(from), target(to), constraint(kind) {}

    skLinear::Point source;
    skLinear::Point target;
    Constraint constraint;
};

/// Sets the target of every centre to the image of its source.
BENDRY_EXPORT void apply(const WarpSequence& warp, sk::vector<RBFCenter>& centers, skUtil::Progress& progress);

}  // namespace skWarp
