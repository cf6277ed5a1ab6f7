#include <strata/PointGrid.h>

#include <bit>
#include <cmath>

namespace skGeom {

using skLinear::PointFlt;

namespace {

bool isFinite(const PointFlt& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

PointGrid::PointGrid(std::span<const PointFlt> points, float reach)
    : mPoints(points),
      mReach(reach > 0 ? reach : 0),
      mFirstInBucket(std::bit_ceil(points.size() + 1), -1),
      mNextInBucket(points.size()) {
    float largest = std::numeric_limits<float>::min();
    for (const PointFlt& p : points)
        if (isFinite(p)) largest = std::max({largest, std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
    // Cells much wider than the reach let most searches look at one only. The floor bounds the cell numbers.
    mCellsPerUnit = 1 / std::max(32.0 * mReach, 1e-9 * largest);

    for (int i = static_cast<int>(points.size()) - 1; i >= 0; --i) {
        if (!isFinite(points[i])) continue;
        int& first = mFirstInBucket[bucketOf(cellOf(points[i][0]), cellOf(points[i][1]), cellOf(points[i][2]))];
        mNextInBucket[i] = first;
        first = i;
    }
}

std::int64_t PointGrid::cellOf(float coordinate) const {
    // The shift makes truncation round down, and its fraction keeps round coordinates off the cell borders.
    constexpr double kShift = 0x1p32 + 0.381966;
    const double finite = std::clamp(coordinate, -BoundingBox::kHuge, BoundingBox::kHuge);
    return static_cast<std::int64_t>(std::clamp(finite * mCellsPerUnit + kShift, 0.0, 2 * kShift));
}

std::size_t PointGrid::bucketOf(std::int64_t x, std::int64_t y, std::int64_t z) const {
    const std::uint64_t hash = x * std::uint64_t{0x9E3779B97F4A7C15} + y * std::uint64_t{0xC2B2AE3D27D4EB4F} +
                               z * std::uint64_t{0x165667B19E3779F9};
    return (hash >> 32) & (mFirstInBucket.size() - 1);
}

void PointGrid::searchAll(const PointFlt& centre, std::vector<int>& found) const {
    found.clear();
    if (!isFinite(centre)) return;
    const BoundingBox box(centre, mReach);
    const std::int64_t low[] = {cellOf(box.min[0]), cellOf(box.min[1]), cellOf(box.min[2])};
    const std::int64_t high[] = {cellOf(box.max[0]), cellOf(box.max[1]), cellOf(box.max[2])};
    for (std::int64_t x = low[0]; x <= high[0]; ++x)
        for (std::int64_t y = low[1]; y <= high[1]; ++y)
            for (std::int64_t z = low[2]; z <= high[2]; ++z)
                for (int i = mFirstInBucket[bucketOf(x, y, z)]; i >= 0; i = mNextInBucket[i])
                    if (box.contains(mPoints[i].data())) found.push_back(i);
    if (!std::equal(low, low + 3, high)) {
        // Two of the cells may share a bucket.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
}

}  // namespace skGeom
