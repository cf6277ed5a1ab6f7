#pragma once

#include "morphel/SurfaceLock.h"

namespace morphel {

struct BehaviorVersion {
    /// Wraps round for parts too large to fit.
    static constexpr std::int32_t number(std::uint32_t major, std::uint32_t minor, std::uint32_t patch) {
        return static_cast<std::int32_t>((major * 1000 + minor) * 1000 + patch);
    }
    /// 0 when nothing is locked.
    static std::int32_t of(const SurfaceLock& lock);
};

/// A surface's extraction settings. Setters give `kSurfaceGone` when nothing is locked, and `kInvalidArgument` for a
/// value out of range.
class SurfaceSettings {
public:
    /// The defaults are cap type 1, star smoothness 0, no fast preview, NURBS when possible and end conditions 2.
    SurfaceSettings(const SurfaceLock& lock, bool applyDefaults);

    /// 0 or 1.
    Outcome setCapContinuity(std::uint8_t type);
    /// Up to 20.
    Outcome setStarSmoothness(std::uint32_t smoothness);
    Outcome setFastPreviewExtraction(bool on);
    Outcome setNurbsWhenPossible(bool enable);
    /// 1 or 2; 1 gives `kVersionTooNew` after behaviour version 4.2.4.
    Outcome setEndConditions(std::uint8_t conditions);

    bool fastPreviewExtraction() const;
    bool nurbsWhenPossible() const;

private:
    void saveIf(bool changing) const;

    SurfaceLock lock_;
};

}  // namespace morphel
