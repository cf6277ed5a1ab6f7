#pragma once

#include "morphel/SurfaceLock.h"

namespace morphel {

class RefTracker;

/// A surface held first for reading, then for writing, with the topology operation that records the edit.
class SurfaceEdit : public SurfaceLock {
public:
    explicit SurfaceEdit(const Surface& s, RefTracker* scope = nullptr) : SurfaceLock(s), tracker(scope) {}
    SurfaceEdit(SurfaceEdit&&) = default;

    /// Write-locks `s` itself, so it must be an instance that nobody else holds.
    void lockMutable(Surface s, std::uint8_t option = 0);
    /// Write-locks the locked chain itself. Throws `Outcome::kSurfaceGone` when that no longer exists.
    void relock();
    /// Write-locks a new instance of the locked chain, or that chain itself when the scope has already moved content
    /// into it, and returns the chain now being edited. Throws as `relock`.
    Surface refresh(std::uint8_t option = 0);
    void reset();

    /// Throws `Outcome::kNoTopologyOp` unless write-locked.
    morphels_Op* topologyOp() const;
    /// Records that this surface continues as `target` if `outcome` is a success that changed something, prepares it
    /// for the document in that case if asked to, and always finalises the operation.
    void finishAppend(Outcome& outcome, RefTracker& scope, const Surface& target, bool prepare);

    morphels_Op* op = nullptr;
    RefTracker* tracker;
};

}  // namespace morphel
