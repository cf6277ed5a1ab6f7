#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "morphel/Remap.h"
#include "morphel/SurfaceEdit.h"

namespace morphel {

/// Serialises the kernel edits of all cages.
std::recursive_mutex& cageMutex();

/// Receives the links of an edit, and makes their histories on demand.
struct AppendLog {
    AppendLinks links;
    std::vector<UniqueFnHistory> histories;

    /// The history, which the log owns, of the first link between two different chains of which `chain` is one;
    /// `target` becomes that link's target. Null without such a link, or when its ends are in different sessions.
    morphels_FnHistory* historyFor(const Surface& chain, Surface& target);
};

enum class TrackedKind : std::uint32_t {
    None,
    Surface,
    Lock,
    AppendLog,
    ChainIndexRefs,
    BoundaryIsoSegs,
    SurfPositions,
    NgonSpokes,
    FaceRefs,
    EdgeRefs,
    VertRefs,
    LinkRefs,
    GripRefs,
};

/// Something of the caller's that is to follow an edit. It must outlive the scope. An empty list tracks nothing.
struct TrackedRef {
    TrackedRef() = default;
    TrackedRef(Surface* variable) : kind(TrackedKind::Surface), target(variable) {}
    /// The lock is released for the edit and taken again on the edited chain.
    TrackedRef(SurfaceLock* lock) : kind(TrackedKind::Lock), target(lock) {}
    TrackedRef(AppendLog* log) : kind(TrackedKind::AppendLog), target(log) {}
    /// For lists of `ChainIndexRef`, any `ElemRef`, `SurfPos`, `IndexedSurfPos` and `BoundaryIsoSeg`.
    template <class Record>
    TrackedRef(std::vector<Record>& list);

    TrackedKind kind = TrackedKind::None;
    void* target = nullptr;
    std::shared_ptr<TypelessContainerRef> container;
    /// A tracked lock's chain while the lock is released; a nested scope moves it along.
    mutable Surface savedChain;
};

/// Carries references through an edit, holding `cageMutex` from its opening to its end:
///
///     Outcome outcome = FnCrease::creaseSym(edges, RefTracker({&surface, edges, &lock}));
///
/// Runners take a scope by value and end it. Pass a temporary or move it: a copy is a nested scope, which records into
/// its source's links and must end first. The checks throw an `Outcome`, which runners return.
class RefTracker {
public:
    RefTracker() : RefTracker(std::vector<TrackedRef>()) {}
    explicit RefTracker(std::vector<TrackedRef> records);
    explicit RefTracker(std::initializer_list<TrackedRef> records) : RefTracker(std::vector<TrackedRef>(records)) {}
    RefTracker(const RefTracker& outer);
    RefTracker(RefTracker&& other) noexcept;
    ~RefTracker() { end(); }

    /// Remaps everything and releases the mutex. A second call does nothing.
    void end();
    void remapAll();
    /// Forgets all links and records, after a failure.
    void clear();

    void track(TrackedRef record) { records_.push_back(std::move(record)); }
    void trackSurface(Surface* variable) { track(variable); }

    const AppendLinks& links() const { return *links_; }
    void addAppendLink(const Surface& source, const Surface& target) { links_->push_back({source, target}); }
    /// Throws `kInvalidArgument` when there is no link.
    void setLastAppendIndex(std::uint32_t appendIndex);
    /// After a step that may have moved `source` into `target`: records the link and returns true if it did. A success
    /// that changed nothing becomes `kUnchanged` and records a link from `source` to itself.
    bool recordAppend(Outcome& outcome, const SurfaceEdit& edit, const Surface& source, const Surface& target);

    /// Throws `kNothingTracked` when the scope has no record.
    void releaseTrackedLocks();
    /// Throws `kTrackedRefElsewhere` unless the record concerns one of the surfaces.
    static void checkTrackedRef(const Surface* surfaces, std::size_t count, const TrackedRef& record);
    /// Each releases the tracked locks and checks every record against the surfaces about to be edited.
    void checkTrackedRefs(std::span<const Surface> surfaces);
    void checkTrackedRefsForChain(const Surface& surface) { checkTrackedRefs({&surface, 1}); }
    void checkTrackedRefsForRefArray(RefArray refs);
    void checkTrackedRefsForSurfPositions(std::span<const SurfPos> positions);

private:
    /// Passes over a record that tracks the list at `ownList`.
    void check(std::span<const Surface> surfaces, const void* ownList);

    std::unique_lock<std::recursive_mutex> mutex_;
    AppendLinks ownLinks_;
    AppendLinks* links_ = &ownLinks_;
    std::vector<TrackedRef> records_;
};

}  // namespace morphel
