#pragma once

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace nk {

/// Union-find over 0, 1, 2, ... in which each member may also be marked as the opposite of another.
class DisjointSets {
public:
    struct Root {
        int member;
        bool opposite;  ///< Of the member asked about.
    };

    explicit DisjointSets(std::size_t count) : mParent(count), mOpposite(count), mSize(count, 1) {
        std::iota(mParent.begin(), mParent.end(), 0);
    }

    Root find(int member) const {
        bool opposite = false;
        for (; mParent[member] != member; member = mParent[member]) opposite ^= mOpposite[member];
        return {member, opposite};
    }

    /// Whether the two are in one set already, the other way round.
    bool contradicts(int a, int b, bool opposite) const {
        const Root first = find(a);
        const Root second = find(b);
        return first.member == second.member && (first.opposite != second.opposite) != opposite;
    }

    void unite(int a, int b, bool opposite = false) {
        Root large = find(a);
        Root small = find(b);
        opposite ^= large.opposite != small.opposite;
        if (large.member == small.member) return;
        if (mSize[large.member] < mSize[small.member]) std::swap(large, small);
        mParent[small.member] = large.member;
        mOpposite[small.member] = opposite;
        mSize[large.member] += mSize[small.member];
    }

private:
    std::vector<int> mParent;
    std::vector<bool> mOpposite;
    std::vector<int> mSize;
};

}  // namespace nk
