#include "morphel/Remap.h"

#include <morphels/edits.h>

#include <algorithm>
#include <map>

#include "morphel/SurfaceLock.h"

namespace morphel {
namespace {

/// Where one link takes the elements of its source.
class LinkMap {
public:
    explicit LinkMap(const AppendLink& link) : target_(link.target) {
        if (link.appendIndex != kNone)
            morphels_FnCombine_getAppendOffsets(link.target.get(), link.appendIndex,
                                                TypelessContainerRef::fromVectorU32(offsets_));
        const UniqueFnHistory history(morphels_createFnHistory(link.source.get(), link.target.get()));
        const TopoTopoMap list(history.get());
        for (auto pair = list.pairsBegin(); pair != list.pairsEnd(); ++pair) renumbered_.insert(*pair);
    }

    /// None when the element is not on the target.
    std::uint32_t operator()(TopoIndex element) const {
        const auto type = static_cast<std::size_t>(element.type);
        if (const auto listed = renumbered_.find(element); listed != renumbered_.end()) {
            element = listed->second;
        } else if (type < offsets_.size() && element.index != kNone) {
            element.index += offsets_[type];
        }
        return target_.exists(element) ? element.index : kNone;
    }

private:
    SurfaceLock target_;
    std::vector<std::uint32_t> offsets_;
    std::map<TopoIndex, TopoIndex> renumbered_;
};

/// The records of one existing chain, and the links that carry them on, one after another.
struct Run {
    Surface chain;
    std::vector<std::size_t> records;
    std::vector<const AppendLink*> route;
};

template <class Record>
std::vector<Run> liveRuns(Outcome& outcome, std::span<const Record> records, const AppendLinks& links) {
    outcome = Outcome(Outcome::kNothingDone);
    std::vector<Run> runs;
    const SortedRefView<Record> view(records);
    for (auto start = view.begin(); start != view.end(); view.nextLiveChainRun(start)) {
        if (!start.chain().exists()) {
            outcome.merge(Outcome(Outcome::kSurfaceGone));
            continue;
        }
        Run run{start.chain(), {}, {}};
        for (auto it = start, end = view.chainRunEnd(start); it != end; ++it) run.records.push_back(it.recordIndex());
        for (const AppendLink& link : links) {
            if (!link.source.exists() || !link.target.exists()) {
                outcome.merge(Outcome(Outcome::kSurfaceGone));
            } else if (link.source == (run.route.empty() ? run.chain : run.route.back()->target)) {
                run.route.push_back(&link);
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

/// Replaces the container's records by those that `step(link, records)`, which returns a code, carries along the whole
/// route of their run. `stay(run, records)` says what becomes of a run that has no route.
template <class Record, class Step, class Stay>
void rebuild(Outcome& outcome, const TypelessContainerRef& container, const AppendLinks& links, Step step, Stay stay) {
    const std::span<const Record> old = container.elements<Record>();
    std::vector<Record> output;
    for (const Run& run : liveRuns(outcome, old, links)) {
        std::vector<Record> records;
        for (const std::size_t i : run.records) records.push_back(old[i]);
        if (run.route.empty()) stay(run, records);
        Outcome result(Outcome::kNothingDone);
        for (const AppendLink* link : run.route) {
            result = combineOutcomes(result, Outcome(step(*link, records)));
            result.surface = run.route.back()->target;
            if (result.isFailure()) break;
        }
        outcome.merge(result);
        if (result.isSuccess()) output.insert(output.end(), records.begin(), records.end());
    }
    container.clear();
    for (const Record& record : output) morphels_Container_add(container.table, container.target, &record);
}

SurfPos& positionOf(SurfPos& record) { return record; }
SurfPos& positionOf(IndexedSurfPos& record) { return record.pos; }
void convertSpoke(SurfPos&) {}
void convertSpoke(IndexedSurfPos& record) { record.index = record.ngonSpoke(); }

template <class Record>
void remapPositions(Outcome& outcome, const TypelessContainerRef& container, const AppendLinks& links, bool toVerts) {
    const auto dropUnset = [](std::vector<Record>& records) {
        std::erase_if(records, [](Record& record) { return positionOf(record).position.id == kNone; });
    };
    const auto step = [&](const AppendLink& link, std::vector<Record>& records) -> std::uint8_t {
        const LinkMap map(link);
        for (Record& record : records) {
            SurfPos& pos = positionOf(record);
            convertSpoke(record);
            pos.position.id = map(pos.position.element());
            pos.chain = link.target;
            convertSpoke(record);
        }
        dropUnset(records);
        if (link.appendIndex != kNone) return Outcome::kUnchanged;
        std::vector<SurfPosRecord> pool;
        for (Record& record : records) pool.push_back(positionOf(record).position);
        const std::uint8_t code = morphels_SurfPosPool_update(link.source.get(), link.target.get(),
                                                              TypelessContainerRef::lend(pool), toVerts);
        for (std::size_t i = 0; i < records.size(); ++i) positionOf(records[i]).position = pool[i];
        return code;
    };
    rebuild<Record>(outcome, container, links, step,
                    [&](const Run&, std::vector<Record>& records) { dropUnset(records); });
}

}  // namespace

void remapSurfaceRef(Outcome& outcome, Surface& s, const AppendLinks& links) {
    if (!s.exists() || links.empty()) {
        outcome = Outcome(s.exists() ? Outcome::kNothingDone : Outcome::kSurfaceGone);
        return;
    }
    outcome = Outcome(Outcome::kFailure);
    for (const AppendLink& link : links) {
        if (link.target == s && outcome == Outcome::kFailure) {
            outcome.code = Outcome::kUnchanged;
        } else if (link.source == s) {
            outcome.code = Outcome::kSuccess;
            s = link.target;
        }
    }
}

template <class Ref>
void remapRefs(Outcome& outcome, Ref* refs, std::size_t count, const AppendLinks& links) {
    for (const Run& run : liveRuns<Ref>(outcome, {refs, count}, links)) {
        for (const AppendLink* link : run.route) {
            const LinkMap map(*link);
            for (const std::size_t i : run.records) {
                if (refs[i].chain != link->source) continue;
                outcome = Outcome(Outcome::kSuccess);
                if constexpr (std::is_same_v<Ref, ChainIndexRef>) {
                    const TopoIndex moved(map(refs[i].element), refs[i].element.type);
                    refs[i] = moved.index == kNone ? Ref() : Ref(link->target, moved);
                } else {
                    const std::uint32_t moved = map(refs[i].index);
                    refs[i] = moved == kNone ? Ref() : Ref(link->target, moved);
                }
            }
        }
    }
    std::fill(std::remove_if(refs, refs + count, [](const Ref& ref) { return ref.isNull(); }), refs + count, Ref());
}

template <class Ref>
void remapRefContainer(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links) {
    const std::span<Ref> refs = container.elements<Ref>();
    remapRefs(outcome, refs.data(), refs.size(), links);
    std::size_t count = refs.size();
    while (count > 0 && refs[count - 1].isNull()) --count;
    morphels_Container_resize(container.table, container.target, count);
}

#define MORPHEL_INSTANTIATE(Ref)                                              \
    template void remapRefs(Outcome&, Ref*, std::size_t, const AppendLinks&); \
    template void remapRefContainer<Ref>(Outcome&, TypelessContainerRef, const AppendLinks&)
MORPHEL_INSTANTIATE(ChainIndexRef);
MORPHEL_INSTANTIATE(FaceRef);
MORPHEL_INSTANTIATE(LinkRef);
MORPHEL_INSTANTIATE(VertRef);
MORPHEL_INSTANTIATE(GripRef);
MORPHEL_INSTANTIATE(EdgeRef);

void remapSurfPositions(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links) {
    remapPositions<SurfPos>(outcome, container, links, true);
}

void remapNgonSpokes(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links) {
    remapPositions<IndexedSurfPos>(outcome, container, links, false);
}

void remapBoundaryIsoSegs(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links) {
    const auto step = [](const AppendLink& link, std::vector<BoundaryIsoSeg>& segments) {
        return morphels_Boundary_updateIsoSegs(link.source.get(), link.target.get(),
                                               TypelessContainerRef::lend(segments));
    };
    const auto stay = [&](const Run& run, std::vector<BoundaryIsoSeg>& segments) {
        const bool isTarget = std::any_of(links.begin(), links.end(), [&](const AppendLink& link) {
            return link.target == run.chain && link.source.exists();
        });
        outcome.merge(Outcome(isTarget ? Outcome::kUnchanged : Outcome::kTrackedRefElsewhere));
        segments.clear();
    };
    rebuild<BoundaryIsoSeg>(outcome, container, links, step, stay);
}

Outcome collectAppendOffsets(const AppendLinks& links, const Surface& source, std::vector<std::uint32_t>& offsets) {
    offsets.clear();
    Outcome result(Outcome::kNothingDone);
    for (const AppendLink& link : links) {
        if (link.source != source || link.appendIndex == kNone) continue;
        const bool found = morphels_FnCombine_getAppendOffsets(link.target.get(), link.appendIndex,
                                                               TypelessContainerRef::fromVectorU32(offsets));
        result.code = found ? Outcome::kSuccess : Outcome::kFailure;
    }
    return result;
}

}  // namespace morphel
