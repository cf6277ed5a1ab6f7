#pragma once

#include <morphels/history.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "morphel/Handles.h"
#include "morphel/Refs.h"

namespace morphel {

class SurfaceLock;

using UniqueFnHistory = UniqueHandle<morphels_FnHistory, morphels_destroyFnHistory>;

/// A list of indices that the kernel fills. Up to 16 need no allocation.
class TopoTopoMap {
public:
    /// Walks a history's groups [type, (from, to)..., none] pair by pair.
    class const_iterator {
    public:
        explicit const_iterator(const std::uint32_t* at) : at_(at) {}
        std::pair<TopoIndex, TopoIndex> operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const std::uint32_t* at_;
        TopoType type_ = TopoType::None;  // None while `at_` is at the start of a group.
    };

    TopoTopoMap() = default;
    /// The renumbering of a history, which may be null.
    explicit TopoTopoMap(const morphels_FnHistory* history);

    /// The list that the kernel's `function(arguments..., buffer, capacity, &count)` gives.
    template <class Function, class... Arguments>
    static TopoTopoMap read(Function function, const Arguments&... arguments) {
        TopoTopoMap list;
        if (!function(arguments..., list.inline_, kInlineCount, &list.count_)) {
            list.heap_.assign(list.count_, kNone);
            function(arguments..., list.heap_.data(), list.heap_.size(), &list.count_);
        }
        return list;
    }

    /// Each leaves the list empty when the element is not on the locked surface.
    void assignFaceLinks(const SurfaceLock& lock, std::uint32_t face);
    void assignFaceVerts(const SurfaceLock& lock, std::uint32_t face);
    void assignFaceEdges(const SurfaceLock& lock, std::uint32_t face);
    void assignVertLinks(const SurfaceLock& lock, std::uint32_t vert);
    void assignVertEdges(const SurfaceLock& lock, std::uint32_t vert);
    void assignEdgeLinks(const SurfaceLock& lock, std::uint32_t edge);
    void assignEdgeVerts(const SurfaceLock& lock, std::uint32_t edge);

    std::size_t size() const { return count_ > kInlineCount ? heap_.size() : count_; }
    bool empty() const { return size() == 0; }
    const std::uint32_t* begin() const { return heap_.empty() ? inline_ : heap_.data(); }
    const std::uint32_t* end() const { return begin() + size(); }
    std::uint32_t operator[](std::size_t i) const { return begin()[i]; }

    const_iterator pairsBegin() const { return const_iterator(begin()); }
    const_iterator pairsEnd() const { return const_iterator(end()); }

private:
    static constexpr std::uint64_t kInlineCount = 16;

    std::uint64_t count_ = 0;
    std::uint32_t inline_[kInlineCount] = {};
    std::vector<std::uint32_t> heap_;
};

}  // namespace morphel
