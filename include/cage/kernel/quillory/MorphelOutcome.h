#pragma once

#include <quillory/MorphelSurface.h>

#include <cstdint>
#include <memory>

struct morphels_ExtOutcome_;

namespace morphel {

/// Shares the kernel's list of the outcomes that were merged into one.
using ExtOutcomePtr = std::shared_ptr<morphels_ExtOutcome_>;
/// Takes over `outcome`, which may be null.
QUILLORY_EXPORT ExtOutcomePtr makeExtOutcomePtr(morphels_ExtOutcome_* outcome);

/// The result of a step of the control-cage kernel. It is also what a broken precondition throws: a host meets one,
/// with `kSurfaceGone`, when it edits a cage that has no surface.
struct QUILLORY_EXPORT Outcome {
    enum Code : std::uint8_t {
        kUnset = 0,
        kSuccess = 1,
        kUnchanged = 3,
        kVersionTooNew = 5,
        kInvalidArgument = 6,
        kMissingElement = 14,
        kResultAlreadySet = 15,
        kFailure = 16,
        kBadStream = 20,
        kSurfaceGone = 21,
        kNothingDone = 24,
        kWrongType = 26,
        kMismatchedRefs = 27,
        kNoTopologyOp = 28,
        kMixed = 29,
        kTrackedRefElsewhere = 30,
        kNoFunctionObject = 34,
        kNoSurfaceMade = 40,
        kNothingTracked = 41,
    };

    std::uint8_t code = kUnset;
    Surface surface;
    ExtOutcomePtr ext;

    Outcome() = default;
    explicit Outcome(std::uint8_t result, Surface chain = {}) : code(result), surface(std::move(chain)) {}

    /// True for `kSuccess`, `kUnchanged` and `kNothingDone`.
    bool isSuccess() const;
    bool isFailure() const { return !isSuccess(); }
    bool operator==(std::uint8_t other) const { return code == other; }

    /// Folds in another step, keeping both as children. `kNothingDone` is neutral; different codes give `kSuccess`,
    /// `kFailure`, or `kMixed` for one of each.
    void merge(const Outcome& other);
};

/// Folds two codes, keeping no surface and no children. A success and a failure give `kFailure`.
QUILLORY_EXPORT Outcome combineOutcomes(const Outcome& a, const Outcome& b);

}  // namespace morphel
