/*
 * Reads and changes the extraction settings stored on a locked surface. A setter refuses an empty
 * lock, has the group saved to the cache if the value differs, and then writes through the kernel.
 * The constructor can apply a set of defaults through those same setters.
 */
#include "morphel/SurfaceSettings.h"

namespace morphel {

std::int32_t BehaviorVersion::of(const SurfaceLock& lock) {
    // An empty lock counts as version 0, below any real release in a comparison.
    return lock.isLocked() ? morphels_MorphelSurface_behaviorVersion(lock.surface) : 0;
}

SurfaceSettings::SurfaceSettings(const SurfaceLock& lock, bool applyDefaults) : lock_(lock) {
    if (!applyDefaults) return;
    // The outcomes are dropped, so on an empty lock these calls change nothing and report nothing.
    setCapContinuity(1);
    setStarSmoothness(0);
    setFastPreviewExtraction(false);
    setNurbsWhenPossible(true);
    setEndConditions(2);
}

Outcome SurfaceSettings::setCapContinuity(std::uint8_t type) {
    if (!lock_.isLocked()) return Outcome(Outcome::kSurfaceGone);
    saveIf(morphels_MorphelSurface_getCapContinuity(lock_.surface) != type);
    if (type >= 2) return Outcome(Outcome::kInvalidArgument);
    morphels_CFnExtract_forceCapType(lock_.surface, type);
    return Outcome(Outcome::kSuccess);
}

Outcome SurfaceSettings::setStarSmoothness(std::uint32_t smoothness) {
    if (!lock_.isLocked()) return Outcome(Outcome::kSurfaceGone);
    // Tested before `saveIf`, so a refused value such as 21 saves nothing; 0 to 20 are accepted.
    if (smoothness > 20) return Outcome(Outcome::kInvalidArgument);
    saveIf(morphels_MorphelSurface_getStarSmoothness(lock_.surface) != smoothness);
    morphels_CFnExtract_forceStarSmoothness(lock_.surface, smoothness);
    return Outcome(Outcome::kSuccess);
}

Outcome SurfaceSettings::setFastPreviewExtraction(bool on) {
    if (!lock_.isLocked()) return Outcome(Outcome::kSurfaceGone);
    saveIf(fastPreviewExtraction() != on);
    morphels_MorphelSurface_setFastPreviewExtraction(lock_.surface, on);
    return Outcome(Outcome::kSuccess);
}

Outcome SurfaceSettings::setNurbsWhenPossible(bool enable) {
    if (!lock_.isLocked()) return Outcome(Outcome::kSurfaceGone);
    saveIf(nurbsWhenPossible() != enable);
    // The kernel stores the opposite flag: enabling writes false, and `nurbsWhenPossible` negates
    // it back. An empty lock reads as enabled there.
    morphels_MorphelSurface_setDisableNurbsWhenPossible(lock_.surface, !enable);
    return Outcome(Outcome::kSuccess);
}

Outcome SurfaceSettings::setEndConditions(std::uint8_t conditions) {
    if (!lock_.isLocked()) return Outcome(Outcome::kSurfaceGone);
    saveIf(morphels_MorphelSurface_endConditions(lock_.surface) != conditions);
    // The value 1 is accepted up to and including 4.2.4 and gets its own outcome above that; 2 has
    // no version limit.
    if (conditions == 1 && BehaviorVersion::of(lock_) > BehaviorVersion::number(4, 2, 4))
        return Outcome(Outcome::kVersionTooNew);
    if (conditions != 1 && conditions != 2) return Outcome(Outcome::kInvalidArgument);
    morphels_MorphelSurface_setEndConditions(lock_.surface, conditions);
    return Outcome(Outcome::kSuccess);
}

bool SurfaceSettings::fastPreviewExtraction() const {
    return lock_.isLocked() && morphels_MorphelSurface_fastPreviewExtraction(lock_.surface);
}

bool SurfaceSettings::nurbsWhenPossible() const {
    return !lock_.isLocked() || !morphels_MorphelSurface_disableNurbsWhenPossible(lock_.surface);
}

void SurfaceSettings::saveIf(bool changing) const {
    // Runs ahead of the kernel write, so that what is saved still has the old value. Setting an
    // unchanged value skips the save.
    if (changing) morphels_ChainGroup_saveToCache(lock_.chain.get());
}

}  // namespace morphel
