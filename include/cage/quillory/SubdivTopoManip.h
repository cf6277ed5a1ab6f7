#pragma once

#include <plinth/Holder.h>
#include <plinth/Outcome.h>
#include <quillory/MorphelOutcome.h>
#include <quillory/MorphelSurface.h>
#include <quillory/export.h>

#include <cstdint>
#include <memory>

namespace skVek {

class SubdivControlCage;
struct SubdivTopoManipImpl;

/// One edit of a control cage, made on an instance of its surface while the host still sees the committed one.
/// Transactions that are open together share that instance: finishing or reverting one does so for all.
/// A transaction may outlive the data cage: ending it then commits or reverts the surface, and leaves the mesh alone.
class QUILLORY_EXPORT SubdivTopoManip {
public:
    /// What destroying an unfinished transaction does. `Abandon` is the same as `Revert`; other values do nothing.
    enum OnDestroy : std::uint32_t { Finish, Revert, Abandon };

    /// Throws `morphel::Outcome` (`kSurfaceGone`) when the cage has no surface.
    SubdivTopoManip(std::shared_ptr<SubdivControlCage> cage, OnDestroy onDestroy);
    SubdivTopoManip(const SubdivTopoManip&) = delete;
    SubdivTopoManip& operator=(const SubdivTopoManip&) = delete;
    ~SubdivTopoManip();

    /// The cage's current surface. Whatever it names at `finish` is committed.
    morphel::Surface& getModifiableSurface();
    /// Commits, uncreasing the corner vertices of sheets, and updates the data cage's mesh. A non-manifold edit is
    /// thrown away instead, with status 1 and "Non manifold topology rejected.".
    skOutcome finish();
    /// Throws the edit away, unless `finish` was called. The rule for destruction still applies afterwards.
    void revert();

private:
    sk::Holder<SubdivTopoManipImpl> mImpl;
};

}  // namespace skVek
