#pragma once

#include <unordered_map>

#include "store/Mesh.h"

namespace morphels {

/// Disjoint sets of indices, at the cost of the indices that are named.
class Groups {
public:
    /// Adds the index, if it is new, as a group of its own.
    void add(Index index) { place(index); }
    bool contains(Index index) const { return places_.count(index); }
    /// Adds both, and makes one group of theirs.
    void join(Index a, Index b) {
        const std::size_t rootA = root(place(a));
        const std::size_t rootB = root(place(b));
        parents_[std::max(rootA, rootB)] = std::min(rootA, rootB);
    }

    /// Groups and members come in the order in which they were added.
    std::vector<Indices> list() {
        std::vector<Indices> groups;
        std::vector<std::size_t> groupOfRoot(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (root(i) == i) {
                groupOfRoot[i] = groups.size();
                groups.emplace_back();
            }
            groups[groupOfRoot[root(i)]].push_back(members_[i]);
        }
        return groups;
    }

private:
    std::size_t place(Index index) {
        const auto [entry, isNew] = places_.emplace(index, members_.size());
        if (isNew) {
            parents_.push_back(members_.size());
            members_.push_back(index);
        }
        return entry->second;
    }
    std::size_t root(std::size_t i) {
        while (parents_[i] != i) i = parents_[i] = parents_[parents_[i]];
        return i;
    }

    std::unordered_map<Index, std::size_t> places_;
    Indices members_;
    std::vector<std::size_t> parents_;
};

}  // namespace morphels
