#pragma once

#include <strata/BoundingBox.h>

#include <cstdint>
#include <span>
#include <vector>

namespace skGeom {

/// Finds the points close to a place, in constant time however the points are ordered or spread.
/// It is a hash table of cells, for one search distance. The points must outlive it.
class STRATA_EXPORT PointGrid {
public:
    PointGrid(std::span<const skLinear::PointFlt> points, float reach);

    /// Replaces `found` by the indices of the points within the reach of `centre` along every axis.
    void searchAll(const skLinear::PointFlt& centre, std::vector<int>& found) const;

private:
    std::int64_t cellOf(float coordinate) const;
    std::size_t bucketOf(std::int64_t x, std::int64_t y, std::int64_t z) const;

    std::span<const skLinear::PointFlt> mPoints;
    float mReach;
    double mCellsPerUnit;
    std::vector<int> mFirstInBucket;
    std::vector<int> mNextInBucket;
};

}  // namespace skGeom
