#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "morphel/Refs.h"

namespace morphel {

/// References that the caller keeps alive; made from a `std::vector<ChainIndexRef>`.
using RefArray = std::span<const ChainIndexRef>;

/// 0, 1, ..., stably sorted in the chain order of `chains`.
std::vector<std::size_t> chainOrder(const std::vector<const Surface*>& chains);

/// Walks records, which it does not own, one chain's run after another, without moving them.
template <class Record = ChainIndexRef>
class SortedRefView {
public:
    struct iterator {
        const SortedRefView* view = nullptr;
        std::size_t position = 0;

        /// Where the record stands in the caller's list.
        std::size_t recordIndex() const { return view->order_[position]; }
        const Record& operator*() const { return view->data_[recordIndex()]; }
        const Record* operator->() const { return &**this; }
        const Surface& chain() const { return chainOf(**this); }
        bool atEnd() const { return position >= view->order_.size(); }
        iterator& operator++() {
            ++position;
            return *this;
        }
        bool operator==(const iterator& other) const { return position == other.position; }
    };

    /// Visits the positions of one run that lie on a vertex, an edge or a face, as `mode` says; all for `None`.
    struct FilteredIterator : iterator {
        TopoType mode;

        FilteredIterator(iterator start, TopoType type) : iterator(start), mode(type) {
            if (!this->atEnd()) skipToMatch(this->chain());
        }
        FilteredIterator& operator++() {
            const Surface& run = this->chain();
            ++this->position;
            skipToMatch(run);
            return *this;
        }
        /// Stops at the first entry of the next run, matching or not.
        void skipToMatch(const Surface& run) {
            while (mode != TopoType::None && !this->atEnd() && this->chain() == run && typeOf(**this) != mode)
                ++this->position;
        }
    };

    explicit SortedRefView(std::span<const Record> records, bool sort = true) : data_(records.data()) {
        std::vector<const Surface*> chains;
        chains.reserve(records.size());
        for (const Record& record : records) chains.push_back(&chainOf(sort ? record : records.front()));
        order_ = chainOrder(chains);
    }
    static SortedRefView fromRefArray(RefArray refs, bool sort) { return SortedRefView(refs, sort); }
    static SortedRefView fromRefVector(const std::vector<Record>& refs, bool sort) { return SortedRefView(refs, sort); }
    static SortedRefView fromSurfPosVector(const std::vector<Record>& list, bool sort) {
        return SortedRefView(list, sort);
    }

    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, order_.size()}; }

    /// Past every following entry on the same chain.
    static iterator chainRunEnd(iterator start) {
        iterator it = start;
        while (!it.atEnd() && it.chain() == start.chain()) ++it;
        return it;
    }
    static iterator vertRunEnd(iterator start) { return chainRunEnd(start); }
    static iterator edgeRunEnd(iterator start) { return chainRunEnd(start); }
    static iterator faceRunEnd(iterator start) { return chainRunEnd(start); }
    static FilteredIterator surfPosChainRunEnd(FilteredIterator start) {
        start.position = chainRunEnd(start).position;
        return start;
    }
    static SurfPos surfPosAt(const FilteredIterator& it) { return *it; }

    /// Moves to the next run whose chain exists, or to the end.
    static void nextLiveChainRun(iterator& it) {
        it = chainRunEnd(it);
        while (!it.atEnd() && !it.chain().exists()) ++it;
    }
    /// Each moves to the first such entry from `it` on, or to the end of the run.
    static void nextVertEntry(iterator& it) { it = FilteredIterator(it, TopoType::Vert); }
    static void nextEdgeEntry(iterator& it) { it = FilteredIterator(it, TopoType::Edge); }
    static void nextFaceEntry(iterator& it) { it = FilteredIterator(it, TopoType::Face); }

private:
    static TopoType typeOf(const ChainIndexRef& ref) { return ref.element.type; }
    static TopoType typeOf(const SurfPos& pos) { return pos.position.element().type; }
    static TopoType typeOf(const IndexedSurfPos& spoke) { return typeOf(spoke.pos); }

    const Record* data_;
    std::vector<std::size_t> order_;
};

/// The start of one chain's run of references.
using ChainRun = SortedRefView<>::iterator;

}  // namespace morphel
