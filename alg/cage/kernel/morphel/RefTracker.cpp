/*
 * Keeps references to surface elements usable while edits move them from one chain to another. A
 * scope holds the global mutex and a list of records. The checks release tracked locks and reject
 * records that the edit does not reach, recordAppend() notes a move as a link, and end() carries
 * the records along those links and takes the locks again. A nested scope shares the links of its
 * outer one, so moves made inside count for both.
 */
#include "morphel/RefTracker.h"

#include <algorithm>

namespace morphel {
namespace {

/// How a scope deals with one kind of tracked list.
struct ListKind {
    void (*remap)(Outcome&, TypelessContainerRef, const AppendLinks&);
    bool (*touches)(const TypelessContainerRef&, std::span<const Surface>);
};

bool contains(std::span<const Surface> surfaces, const Surface& chain) {
    return std::find(surfaces.begin(), surfaces.end(), chain) != surfaces.end();
}

template <class Record>
bool touches(const TypelessContainerRef& container, std::span<const Surface> surfaces) {
    const std::span<Record> records = container.elements<Record>();
    return std::any_of(records.begin(), records.end(), [&](const Record& r) { return contains(surfaces, chainOf(r)); });
}

/// In the order of `TrackedKind`, from `ChainIndexRefs` on.
constexpr ListKind kListKinds[] = {
    {remapChainIndexRefContainer, touches<ChainIndexRef>},
    {remapBoundaryIsoSegs, touches<BoundaryIsoSeg>},
    {remapSurfPositions, touches<SurfPos>},
    {remapNgonSpokes, touches<IndexedSurfPos>},
    {remapFaceRefContainer, touches<FaceRef>},
    {remapEdgeRefContainer, touches<EdgeRef>},
    {remapVertRefContainer, touches<VertRef>},
    {remapLinkRefContainer, touches<LinkRef>},
    {remapGripRefContainer, touches<GripRef>},
};

// Only for records with a container: ChainIndexRefs gives row 0, BoundaryIsoSegs row 1, and a kind
// before these has no row.
const ListKind& listKind(const TrackedRef& record) {
    return kListKinds[static_cast<std::size_t>(record.kind) - static_cast<std::size_t>(TrackedKind::ChainIndexRefs)];
}

// A new record type needs a branch here, or it counts as GripRefs, and a row at the matching place
// in kListKinds.
template <class Record>
constexpr TrackedKind kKindOf = std::is_same_v<Record, ChainIndexRef>    ? TrackedKind::ChainIndexRefs
                                : std::is_same_v<Record, BoundaryIsoSeg> ? TrackedKind::BoundaryIsoSegs
                                : std::is_same_v<Record, SurfPos>        ? TrackedKind::SurfPositions
                                : std::is_same_v<Record, IndexedSurfPos> ? TrackedKind::NgonSpokes
                                : std::is_same_v<Record, FaceRef>        ? TrackedKind::FaceRefs
                                : std::is_same_v<Record, EdgeRef>        ? TrackedKind::EdgeRefs
                                : std::is_same_v<Record, VertRef>        ? TrackedKind::VertRefs
                                : std::is_same_v<Record, LinkRef>        ? TrackedKind::LinkRefs
                                                                         : TrackedKind::GripRefs;

template <class Record>
std::vector<Surface> distinctChains(std::span<const Record> records) {
    std::vector<Surface> chains;
    // The view groups records by chain, so records on A, B and A give two entries.
    const SortedRefView<Record> view(records);
    for (auto run = view.begin(); run != view.end(); view.nextLiveChainRun(run)) chains.push_back(run.chain());
    return chains;
}

}  // namespace

// Recursive because a nested scope locks it again on the same thread.
std::recursive_mutex& cageMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

morphels_FnHistory* AppendLog::historyFor(const Surface& chain, Surface& target) {
    if (!chain.exists()) return nullptr;
    histories.resize(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        const AppendLink& link = links[i];
        // A link from a chain to itself stands for an unchanged edit and is passed over: with
        // links A to A and A to B, asking for A finds the second.
        if (link.source == link.target || (link.source != chain && link.target != chain)) continue;
        target = link.target;
        if (!target.exists() || link.source.session() != target.session()) return nullptr;
        // Made on first demand and kept at the link's index; the log stays its owner.
        if (!histories[i]) histories[i].reset(morphels_createFnHistory(link.source.get(), target.get()));
        return histories[i].get();
    }
    return nullptr;
}

template <class Record>
TrackedRef::TrackedRef(std::vector<Record>& list) {
    // An empty list gets no container, so elements added to it during the scope are not remapped.
    if (list.empty()) return;
    kind = kKindOf<Record>;
    // Refers to the caller's vector, which must outlive the scope. Copies of the record share this
    // container.
    container = std::make_shared<TypelessContainerRef>(TypelessContainerRef::lend(list));
}

// The constructor is defined in this file only, so each list type that can be tracked needs its
// line here.
template TrackedRef::TrackedRef(std::vector<ChainIndexRef>&);
template TrackedRef::TrackedRef(std::vector<BoundaryIsoSeg>&);
template TrackedRef::TrackedRef(std::vector<SurfPos>&);
template TrackedRef::TrackedRef(std::vector<IndexedSurfPos>&);
template TrackedRef::TrackedRef(std::vector<FaceRef>&);
template TrackedRef::TrackedRef(std::vector<EdgeRef>&);
template TrackedRef::TrackedRef(std::vector<VertRef>&);
template TrackedRef::TrackedRef(std::vector<LinkRef>&);
template TrackedRef::TrackedRef(std::vector<GripRef>&);

RefTracker::RefTracker(std::vector<TrackedRef> records) : mutex_(cageMutex()), records_(std::move(records)) {}

// Lock records turn into pointers into the outer scope's records, which must stay in place until
// this scope ends.
RefTracker::RefTracker(const RefTracker& outer) : mutex_(cageMutex()), links_(outer.links_) {
    // Only the outer scope takes a lock again; this one just moves the chain that it will be taken on.
    for (const TrackedRef& record : outer.records_)
        records_.push_back(record.kind == TrackedKind::Lock ? TrackedRef(&record.savedChain) : record);
}

// A scope that used its own links must now point to its new ownLinks_ and not into other; a nested
// one goes on with the outer list.
RefTracker::RefTracker(RefTracker&& other) noexcept
    : mutex_(std::move(other.mutex_)),
      ownLinks_(std::move(other.ownLinks_)),
      links_(other.links_ == &other.ownLinks_ ? &ownLinks_ : other.links_),
      records_(std::move(other.records_)) {}

void RefTracker::end() {
    // A scope that was moved from or has already ended holds no lock and does nothing.
    if (!mutex_.owns_lock()) return;
    // Held in a local, the mutex stays locked through the remapping and is freed on return, and a
    // second end() stops above.
    const std::unique_lock held = std::move(mutex_);
    remapAll();
    records_.clear();
    ownLinks_.clear();
}

void RefTracker::remapAll() {
    Outcome discarded;
    for (TrackedRef& record : records_) {
        if (record.container) {
            listKind(record).remap(discarded, *record.container, links());
        } else if (record.kind == TrackedKind::AppendLog) {
            // Handed over before end() clears the scope's own links.
            static_cast<AppendLog*>(record.target)->links = links();
        } else if (record.kind == TrackedKind::Surface) {
            remapSurfaceRef(discarded, *static_cast<Surface*>(record.target), links());
        } else if (record.kind == TrackedKind::Lock) {
            // The chain is moved first, so that the lock goes on the one that holds the result.
            remapSurfaceRef(discarded, record.savedChain, links());
            static_cast<SurfaceLock*>(record.target)->lock(record.savedChain);
        }
    }
}

// Drops the links for outer scopes too when the list is shared, and leaves end() nothing to remap
// or lock.
void RefTracker::clear() {
    links_->clear();
    for (const TrackedRef& record : records_)
        if (record.kind == TrackedKind::AppendLog) *static_cast<AppendLog*>(record.target) = {};
    records_.clear();
}

void RefTracker::setLastAppendIndex(std::uint32_t appendIndex) {
    // The index belongs to the newest link, so one must have been recorded before.
    if (links_->empty()) throw Outcome(Outcome::kInvalidArgument);
    links_->back().appendIndex = appendIndex;
}

bool RefTracker::recordAppend(Outcome& outcome, const SurfaceEdit& edit, const Surface& source, const Surface& target) {
    if (outcome.isFailure() || outcome == Outcome::kNothingDone) return false;
    // No manipulations and the same surface turn a reported success into kUnchanged; the link then
    // leads from source to source and the result is false.
    if (morphels_TopologyManip_getManipCount(edit.topologyOp()) == 0 && source.isSameSurface(target))
        outcome = Outcome(Outcome::kUnchanged);
    const bool moved = outcome != Outcome::kUnchanged;
    addAppendLink(source, moved ? target : source);
    return moved;
}

void RefTracker::releaseTrackedLocks() {
    // One record is enough to pass, even one of kind None.
    if (records_.empty()) throw Outcome(Outcome::kNothingTracked);
    for (TrackedRef& record : records_) {
        if (record.kind != TrackedKind::Lock) continue;
        auto& lock = *static_cast<SurfaceLock*>(record.target);
        // A second check in one scope finds the lock released already, and must not forget its chain.
        if (lock.chain.get()) record.savedChain = lock.chain;
        lock.reset();
    }
}

void RefTracker::checkTrackedRef(const Surface* surfaces, std::size_t count, const TrackedRef& record) {
    if (record.kind == TrackedKind::None || record.kind == TrackedKind::AppendLog) return;
    const std::span edited(surfaces, count);
    // A lock record is judged by its savedChain, since the lock itself has been released by now.
    const Surface& chain =
        record.kind == TrackedKind::Surface ? *static_cast<Surface*>(record.target) : record.savedChain;
    // One element on an edited surface is enough: with A edited, a list on A and B passes, while a
    // list on B alone throws.
    if (contains(edited, chain) || (record.container && listKind(record).touches(*record.container, edited))) return;
    throw Outcome(Outcome::kTrackedRefElsewhere);
}

void RefTracker::checkTrackedRefs(std::span<const Surface> surfaces) { check(surfaces, nullptr); }
void RefTracker::checkTrackedRefsForRefArray(RefArray refs) { check(distinctChains(refs), refs.data()); }

void RefTracker::checkTrackedRefsForSurfPositions(std::span<const SurfPos> positions) {
    check(distinctChains(positions), positions.data());
}

void RefTracker::check(std::span<const Surface> surfaces, const void* ownList) {
    // Must come first, because it fills the savedChain that checkTrackedRef() reads.
    releaseTrackedLocks();
    for (const TrackedRef& record : records_) {
        const TypelessContainerRef* list = record.container.get();
        // Skips the tracked list that is itself the argument, recognized by its data pointer; the
        // edited chains were drawn from it.
        if (list && ownList && morphels_Container_data(list->table, list->target) == ownList) continue;
        checkTrackedRef(surfaces.data(), surfaces.size(), record);
    }
}

}  // namespace morphel
