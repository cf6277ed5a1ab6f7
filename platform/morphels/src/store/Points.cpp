/*
 * Stores points and finds those near a place through two levels of boxes, one round each run of 64
 * vertices and one round each 64 runs. `set` widens the boxes as it writes, `refit` rebuilds them,
 * and `within` descends only into boxes in reach.
 */
#include "store/Points.h"

namespace morphels {
namespace {

constexpr std::uint32_t kRun = 64;

}  // namespace

bool Points::Box::reaches(const Vec3& p, double reach) const {
    // An empty box fails for a finite reach, since its low corner is infinitely far.
    return low.x - p.x <= reach && p.x - high.x <= reach && low.y - p.y <= reach && p.y - high.y <= reach &&
           low.z - p.z <= reach && p.z - high.z <= reach;
}

void Points::set(std::uint32_t vert, const Vec3& point) {
    points_.edit(vert) = point;
    end_ = std::max(end_, vert + 1);
    enclose(vert, point);
}

void Points::enclose(std::uint32_t vert, const Vec3& p) {
    std::uint32_t run = vert;
    for (PersistentArray<Box>& level : boxes_) {
        // Vertex 5000 falls in run 78, and that in group 1.
        run /= kRun;
        // The climb can end here, as the outer box has grown with everything the inner one took
        // in.
        if (level[run].reaches(p, 0)) return;
        auto& [low, high] = level.edit(run);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
}

void Points::refit() {
    boxes_ = {};
    for (std::uint32_t vert = 0; vert < end_; ++vert) enclose(vert, points_[vert]);
}

std::vector<std::uint32_t> Points::within(const Vec3& centre, double reach) const {
    std::vector<std::uint32_t> found;
    for (std::uint32_t group = 0; group * kRun * kRun < end_; ++group) {
        if (!boxes_[1][group].reaches(centre, reach)) continue;
        for (std::uint32_t run = group * kRun; run < (group + 1) * kRun; ++run) {
            if (!boxes_[0][run].reaches(centre, reach)) continue;
            for (std::uint32_t vert = run * kRun; vert < std::min((run + 1) * kRun, end_); ++vert)
                if (length(points_[vert] - centre) <= reach) found.push_back(vert);
        }
    }
    return found;
}

}  // namespace morphels
