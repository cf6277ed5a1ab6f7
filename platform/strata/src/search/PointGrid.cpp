/*
 * Finds the points that lie within a fixed reach of a given one along each axis, so in a box
 * rather than a ball. The constructor hashes each finite point's cell to a bucket and links the
 * points of a bucket into a ring through `nextInBucket`. A search walks the rings of the cells its
 * box touches and tests each point there, since a ring may mix cells. Points with a NaN or
 * infinite coordinate join no ring and find nothing.
 */
#include <strata/PointGrid.h>

#include <bit>
#include <cmath>

namespace skGeom {

using skLinear::PointFlt;

namespace {

bool isFinite(const PointFlt& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

PointGrid::PointGrid(std::vector<Entry> entries, float reach)
    : mEntries(std::move(entries)),
      mReach(reach > 0 ? std::min(reach, BoundingBox::kHuge) : 0),
      mBuckets(std::bit_ceil(mEntries.size() + 1), -1) {
    // Starting above zero keeps the cell width positive when the reach is 0 and all points lie at
    // the origin.
    float largest = std::numeric_limits<float>::min();
    for (const auto& [p, next] : mEntries)
        if (isFinite(p)) largest = std::max({largest, std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
    // Cells much wider than the reach let most searches look at one only. The floor bounds the cell numbers.
    mCellsPerUnit = 1 / std::max(64.0 * mReach, 1e-9 * largest);

    for (int i = 0; i < std::ssize(mEntries); ++i) {
        auto& [p, next] = mEntries[i];
        next = i;
        if (!isFinite(p)) continue;
        int& member = mBuckets[bucketOf(cellOf(p[0]), cellOf(p[1]), cellOf(p[2]))];
        // The swap puts the new entry into the ring behind the bucket's member. With 0 and 1
        // linked both ways and 1 in the bucket, adding 2 gives 2 -> 0 -> 1 -> 2.
        if (member >= 0) std::swap(next, mEntries[member].nextInBucket);
        member = i;
    }
}

std::int64_t PointGrid::cellOf(float coordinate) const {
    // The shift makes truncation round down, and its fraction keeps round coordinates off the cell borders.
    constexpr double kShift = 0x1p32 + 0.381966;
    // With cells 32 wide, -1 falls in cell 2^32 and -20 in the one below.
    return static_cast<std::int64_t>(std::clamp(coordinate, -BoundingBox::kHuge, BoundingBox::kHuge) * mCellsPerUnit +
                                     kShift);
}

std::size_t PointGrid::bucketOf(std::int64_t x, std::int64_t y, std::int64_t z) const {
    const std::uint64_t hash = x * std::uint64_t{0x9E3779B97F4A7C15} + y * std::uint64_t{0xC2B2AE3D27D4EB4F} +
                               z * std::uint64_t{0x165667B19E3779F9};
    return (hash >> 32) & (mBuckets.size() - 1);
}

void PointGrid::searchAll(int index, std::vector<int>& found) const {
    found.clear();
    if (!isFinite(point(index))) return;
    const BoundingBox box(point(index), mReach);
    const auto searchRing = [&](int first) {
        for (int i = first; i >= 0; i = mEntries[i].nextInBucket == first ? -1 : mEntries[i].nextInBucket)
            if (i != index && box.contains(point(i).data())) found.push_back(i);
    };
    const std::int64_t low[] = {cellOf(box.min[0]), cellOf(box.min[1]), cellOf(box.min[2])};
    const std::int64_t high[] = {cellOf(box.max[0]), cellOf(box.max[1]), cellOf(box.max[2])};
    // The point lies in its own box, so a single cell must be its own, and its ring can be entered
    // without hashing.
    if (std::equal(low, low + 3, high))
        searchRing(index);
    else
        for (std::int64_t x = low[0]; x <= high[0]; ++x)
            for (std::int64_t y = low[1]; y <= high[1]; ++y)
                for (std::int64_t z = low[2]; z <= high[2]; ++z) searchRing(mBuckets[bucketOf(x, y, z)]);
    if (found.size() > 1) {
        // Two of the cells may share a bucket.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
}

}  // namespace skGeom
