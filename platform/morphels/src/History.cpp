/*
 * Carries element numbers, positions and border segments from a source chain over to a target
 * chain that was edited. It relies on the target's edit log, which describes changes to the source
 * just when the target was made as its instance; for another pair the log is taken as empty where
 * old elements are mapped. New elements and cut vertices come from the target's log in either
 * case.
 */
#include <morphels/history.h>

#include <map>

#include "Handles.h"
#include "Lists.h"

using namespace morphels;

// Its references keep both chains, and thus the log, alive until the history is destroyed.
struct morphels_FnHistory {
    ChainReference source;
    ChainReference target;
};

namespace {

/// What the target's edits did to the elements of `source`: nothing, unless it is an instance of that.
const EditLog& logBetween(const morphels_Chain& source, const morphels_Chain& target) {
    // Static, so that the reference returned stays valid after the call.
    static const EditLog none;
    return target.parentIndex == source.index ? target.log : none;
}

// Skips the gaps, so elements that were created and removed again are not listed.
Indices existingFrom(const Mesh& mesh, Kind kind, Index first) {
    Indices found;
    for (Index index = first; index < mesh.end(kind); ++index)
        if (mesh.exists(kind, index)) found.push_back(index);
    return found;
}

// After a split the old edge keeps the part before the cut and `newEdge` gets the rest, each again
// running from 0 to 1. With a cut at 0.25, 0.1 becomes 0.4 on the old edge, and 0.7 becomes (0.7 -
// 0.25) / 0.75 = 0.6 on the new one. Vertex and face positions do not change.
void followSplit(morphels_SurfPos& position, const EditLog::Split& split, bool toVerts) {
    if (position.id != split.edge || position.s == morphels_kUnset || position.t != morphels_kUnset) return;
    // A position at the cut belongs to both parts. It becomes the new vertex or, for a caller that
    // wants to stay on edges, the end of the old one.
    if (std::abs(position.s - split.t) < 1e-9) {
        position = toVerts ? morphels_SurfPos{split.vert} : morphels_SurfPos{split.edge, 1};
    } else if (position.s < split.t) {
        position.s /= split.t;
    } else {
        position = {split.newEdge, (position.s - split.t) / (1 - split.t)};
    }
}

}  // namespace

morphels_FnHistory* morphels_createFnHistory(morphels_Chain* source, morphels_Chain* target) {
    if (!morphels_ChainRefData_exists(source) || !morphels_ChainRefData_exists(target)) return nullptr;
    return new morphels_FnHistory{share(source), share(target)};
}

void morphels_destroyFnHistory(morphels_FnHistory* history) { delete history; }

bool morphels_FnHistory_getTopoTopoMap(const morphels_FnHistory* history, Index* buffer, std::uint64_t capacity,
                                       std::uint64_t* count) {
    const EditLog& log = logBetween(*history->source, *history->target);
    std::map<Kind, std::map<Index, Index>> maps;
    // Going backwards resolves chains of merges in one pass, since the survivor's own fate is
    // known already. If 5 went into 3 and later 3 into 1, then 3 maps to 1 first, and 5 finds that
    // entry and maps to 1 too.
    for (auto merge = log.merges.rbegin(); merge != log.merges.rend(); ++merge) {
        std::map<Index, Index>& map = maps[merge->kind];
        const auto later = map.find(merge->to);
        map[merge->from] = later == map.end() ? merge->to : later->second;
    }
    for (const auto& [kind, from, to] : log.renumbered) maps[kind][from] = to;

    // One run for each kind: the kind's number, then pairs of old and new index in ascending order
    // of the old, then `morphels_kNone`. A sole merge of vertex 5 into vertex 1 gives 3, 5, 1 and
    // the end mark.
    Indices list;
    for (const auto& [kind, map] : maps) {
        list.push_back(static_cast<Index>(kind));
        for (const auto& [from, to] : map) list.insert(list.end(), {from, to});
        list.push_back(kNone);
    }
    return writeBuffer(list, buffer, capacity, count);
}

bool morphels_FnHistory_getNewFaces(const morphels_FnHistory* history, Index* buffer, std::uint64_t capacity,
                                    std::uint64_t* count) {
    // New means added since the target chain was made, whatever the source is.
    const morphels_Chain& target = *history->target;
    return writeBuffer(existingFrom(target.surface->mesh, Kind::Face, target.log.firstNewFace), buffer, capacity,
                       count);
}

bool morphels_FnHistory_getNewVerts(const morphels_FnHistory* history, Index* buffer, std::uint64_t capacity,
                                    std::uint64_t* count) {
    const morphels_Chain& target = *history->target;
    return writeBuffer(existingFrom(target.surface->mesh, Kind::Vert, target.log.firstNewVert), buffer, capacity,
                       count);
}

bool morphels_FnHistory_getCutVerts(const morphels_FnHistory* history, Index* buffer, std::uint64_t capacity,
                                    std::uint64_t* count) {
    return writeBuffer(history->target->log.cutVerts, buffer, capacity, count);
}

morphels_Code morphels_SurfPosPool_update(morphels_Chain* source, morphels_Chain* target, morphels_Container positions,
                                          bool toVerts) {
    if (!morphels_ChainRefData_exists(source) || !morphels_ChainRefData_exists(target)) return morphels_kSurfaceGone;
    const EditLog& log = logBetween(*source, *target);
    // Returns before the caller's list is read or rewritten.
    if (log.splits.empty()) return morphels_kUnchanged;
    std::vector<morphels_SurfPos> pool = readList<morphels_SurfPos>(positions);
    // Each position goes through the splits in the order of the log, because a later split may cut
    // an edge that an earlier one made, and its parameter refers to that edge.
    for (morphels_SurfPos& position : pool)
        for (const EditLog::Split& split : log.splits) followSplit(position, split, toVerts);
    replaceList<morphels_SurfPos>(positions, pool);
    return morphels_kSuccess;
}

morphels_Code morphels_Boundary_updateIsoSegs(morphels_Chain* source, morphels_Chain* target,
                                              morphels_Container segments) {
    if (!morphels_ChainRefData_exists(source) || !morphels_ChainRefData_exists(target)) return morphels_kSurfaceGone;
    const EditLog& log = logBetween(*source, *target);
    const Mesh& mesh = target->surface->mesh;
    Index offset = 0;
    // A source that is not the target's parent may have been appended to it. The revision of its
    // surface finds that append, and the last match counts; without one the offset stays 0.
    for (const EditLog::Append& append : target->log.appends)
        if (target->parentIndex != source->index && append.revision == source->surface->mesh.revision)
            offset = append.offsets[0];

    std::vector<morphels_BoundaryIsoSeg> kept;
    for (morphels_BoundaryIsoSeg segment : readList<morphels_BoundaryIsoSeg>(segments)) {
        const auto renumbered = std::find_if(log.renumbered.begin(), log.renumbered.end(), [&](const auto& entry) {
            return entry.kind == Kind::Edge && entry.from == segment.index;
        });
        // The two ways of mapping do not mix: for an instance the offset is 0, and otherwise the
        // log is empty, so the search fails and the offset applies. With an offset of 12, a
        // segment on edge 3 moves to edge 15.
        segment.index = renumbered == log.renumbered.end() ? segment.index + offset : renumbered->to;
        segment.chain = target;
        // Drops segments whose edge is gone or no longer on the border. Existence is tested first,
        // because the border test needs an edge that exists. The order of the others is kept.
        if (mesh.exists(Kind::Edge, segment.index) && mesh.isBorderEdge(segment.index)) kept.push_back(segment);
    }
    replaceList<morphels_BoundaryIsoSeg>(segments, kept);
    return morphels_kSuccess;
}
