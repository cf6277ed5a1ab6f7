#pragma once

#include <strata/BoundingBox.h>

#include <cstdint>
#include <vector>

namespace skGeom {

/// Finds the points of a set that lie close to one of them, in constant time however they are ordered or spread.
/// It is a hash table of cells, for one search distance.
class STRATA_EXPORT PointGrid {
public:
    /// A point, and room for the grid's link beside it, so that a search touches little memory.
    struct Entry {
        skLinear::PointFlt point;
        int nextInBucket = -1;
    };

    PointGrid(std::vector<Entry> entries, float reach);

    const skLinear::PointFlt& point(int index) const { return mEntries[index].point; }
    /// Replaces `found` by the indices, in order, of the other points within the reach of this one along every axis.
    void searchAll(int index, std::vector<int>& found) const;

private:
    std::int64_t cellOf(float coordinate) const;
    std::size_t bucketOf(std::int64_t x, std::int64_t y, std::int64_t z) const;

    std::vector<Entry> mEntries;
    float mReach;
    double mCellsPerUnit;
    /// Any member of each bucket's ring, or -1.
    std::vector<int> mBuckets;
};

}  // namespace skGeom
