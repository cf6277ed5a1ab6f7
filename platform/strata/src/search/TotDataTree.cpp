#include <strata/PointMesh.h>
#include <strata/TotDataTree.h>

using skLinear::Point;

namespace {

constexpr int kCellSize = 16;
/// Enough points to measure a scan's spacing by.
constexpr int kSpacingSamples = 256;

double distanceTo(const skGeom::BoundingBox& box, const Point& point) {
    double squared = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double gap = std::max({box.min[axis] - point[axis], point[axis] - box.max[axis], 0.0});
        squared += gap * gap;
    }
    return std::sqrt(squared);
}

std::vector<float> finitePoints(int count, const float* points) {
    std::vector<float> kept;
    if (!points || count <= 0) return kept;
    kept.reserve(3 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i, points += 3)
        if (std::isfinite(skLinear::Vector(points).length2())) kept.insert(kept.end(), points, points + 3);
    return kept;
}

// The rules of a search: a point or a ball whose points are at least this far from the line and from the origin
// `improves` on the one held, or could hold a point that does; only a point `within` this distance of the line can;
// balls are searched in `order`, and none after one that is `beyond` can improve. A rule that `kReaches` needs the
// distances from the origin.

/// The point nearest to the line.
struct NearestOfAll {
    static constexpr bool kReaches = false;

    bool improves(double heldDistance, double, double distance, double) const { return distance < heldDistance; }
    double within(double heldDistance) const { return heldDistance; }
    double order(double distance, double) const { return distance; }
    bool beyond(double heldDistance, double, double distance, double) const { return distance >= heldDistance; }
};

/// The point nearest to the line of those within `tube` of it and no further than `reach` from the origin.
struct Nearest {
    static constexpr bool kReaches = true;
    double tube, reach;

    bool improves(double heldDistance, double, double distance, double reach) const {
        return distance < heldDistance && distance <= tube && reach <= this->reach;
    }
    double within(double heldDistance) const { return std::min(heldDistance, tube); }
    double order(double distance, double) const { return distance; }
    bool beyond(double heldDistance, double, double distance, double) const {
        return distance >= heldDistance || distance > tube;
    }
};

/// The point nearest to the origin of those within `tube` of the line and nearer than `reach` to the origin.
struct NearestToOrigin {
    static constexpr bool kReaches = true;
    double tube, reach;

    bool improves(double, double heldReach, double distance, double reach) const {
        return distance <= tube && reach < std::min(heldReach, this->reach);
    }
    double within(double) const { return tube; }
    double order(double, double reach) const { return reach; }
    bool beyond(double, double heldReach, double, double reach) const {
        return reach >= std::min(heldReach, this->reach);
    }
};

}  // namespace

TclosestToRay::TclosestToRay(const float* origin, const float* direction)
    : mOrigin(origin), mDirection(skLinear::Vector(direction)) {}

double TclosestToRay::distanceTo(const Point& centre, double radius) const {
    const skLinear::Vector offset = centre - mOrigin;
    const double along = dot(offset, mDirection);
    return mClip.contains(along, radius) ? (offset - mDirection * along).length() - radius : skLinear::rangeLimit;
}

TotDataTree::TotDataTree(int count, const float* points)
    : mPoints(finitePoints(count, points)),
      mTree(static_cast<int>(mPoints.size() / 3), mPoints.data(), {}, true, kCellSize),
      mSpacing(measureSpacing()) {}

TotDataTree::~TotDataTree() = default;

void TotDataTree::findClosest(TclosestToRay& ray) const {
    const double tube = 2 * mSpacing, depth = 2 * tube;
    ray.mDistance = ray.mReach = skLinear::rangeLimit;
    search(mTree.getRoot(), ray, NearestOfAll{});
    if (ray.mDistance > tube) return;
    ray.mReach = skLinear::distance(Point(ray.mClosest), ray.mOrigin);
    // The point nearest to the line belongs to the first meeting unless the line meets the scan well before it.
    TclosestToRay first = ray;
    first.mDistance = first.mReach = skLinear::rangeLimit;
    search(mTree.getRoot(), first, NearestToOrigin{tube, ray.mReach - depth});
    if (first.mReach == skLinear::rangeLimit) return;
    ray = first;
    search(mTree.getRoot(), ray, Nearest{tube, first.mReach + depth});
}

template <class Rule>
void TotDataTree::search(const skGeom::PointTree::Node& node, TclosestToRay& ray, const Rule& rule) const {
    if (node.numChildren == 0) {
        for (const int index : mTree.points(node)) {
            const Point point = skGeom::pointAt(mPoints.data(), index);
            // Most points are too far from the line, which their squared distance tells.
            const skLinear::Vector offset = point - ray.mOrigin;
            const double along = dot(offset, ray.mDirection), bound = rule.within(ray.mDistance);
            if (!((offset - ray.mDirection * along).length2() <= bound * bound)) continue;
            const double distance = ray.distanceTo(point, 0);
            if (distance == skLinear::rangeLimit) continue;
            double reach = 0;
            if constexpr (Rule::kReaches) reach = skLinear::distance(point, ray.mOrigin);
            if (!rule.improves(ray.mDistance, ray.mReach, distance, reach)) continue;
            ray.mDistance = distance;
            ray.mReach = reach;
            ray.mClosest = skLinear::PointFlt(point);
        }
        return;
    }
    struct Child {
        double distance, reach;
        int node;
    };
    Child children[8];
    int count = 0;
    for (int i = 0; i < std::min(node.numChildren, 8); ++i) {
        const skGeom::BoundingBox& box = mTree.getNode(node.firstChild + i).box;
        double reach = 0;
        if constexpr (Rule::kReaches) {
            reach = distanceTo(box, ray.mOrigin);
            if (!rule.improves(ray.mDistance, ray.mReach, 0, reach)) continue;
        }
        const Point low(box.min), high(box.max);
        const double distance = ray.distanceTo(combine(low, high), skLinear::distance(low, high) / 2);
        if (distance != skLinear::rangeLimit) children[count++] = {distance, reach, node.firstChild + i};
    }
    const auto before = [&](const Child& a, const Child& b) {
        return rule.order(a.distance, a.reach) < rule.order(b.distance, b.reach);
    };
    for (; count > 0; --count) {
        Child* next = std::min_element(children, children + count, before);
        // A child's bounds stand for the best point that it may hold.
        if (rule.beyond(ray.mDistance, ray.mReach, next->distance, next->reach)) return;
        if (rule.improves(ray.mDistance, ray.mReach, next->distance, next->reach))
            search(mTree.getNode(next->node), ray, rule);
        *next = children[count - 1];
    }
}

template <class Admits>
int TotDataTree::nearest(const skGeom::PointTree::Node& node, int from, Admits admits, double& least) const {
    const Point origin = skGeom::pointAt(mPoints.data(), from);
    if (node.numChildren == 0) {
        int found = -1;
        for (const int index : mTree.points(node)) {
            const Point point = skGeom::pointAt(mPoints.data(), index);
            const double gap = distance(point, origin);
            if (index == from || !(gap > 0) || !(gap < least) || !admits(point - origin)) continue;
            least = gap;
            found = index;
        }
        return found;
    }
    std::pair<double, int> children[8];
    const int count = std::min(node.numChildren, 8);
    for (int i = 0; i < count; ++i)
        children[i] = {distanceTo(mTree.getNode(node.firstChild + i).box, origin), node.firstChild + i};
    int found = -1;
    for (auto* const end = children + count;;) {
        auto* next = std::min_element(children, end);
        if (!(next->first < least)) return found;
        if (const int index = nearest(mTree.getNode(next->second), from, admits, least); index >= 0) found = index;
        next->first = skLinear::rangeLimit;
    }
}

double TotDataTree::measureSpacing() const {
    const int count = static_cast<int>(mPoints.size() / 3);
    if (count < 2) return 0;
    std::vector<double> gaps;
    const int stride = std::max(1, count / kSpacingSamples);
    for (int from = 0; from < count; from += stride) {
        double least = skLinear::rangeLimit;
        const int closest = nearest(
            mTree.getRoot(), from, [](const skLinear::Vector&) { return true; }, least);
        if (closest < 0) continue;
        const skLinear::Vector first =
            (skGeom::pointAt(mPoints.data(), closest) - skGeom::pointAt(mPoints.data(), from)) / least;
        least = skLinear::rangeLimit;
        const auto across = [&](const skLinear::Vector& offset) {
            return std::abs(dot(offset, first)) < std::sqrt(0.5) * offset.length();
        };
        if (nearest(mTree.getRoot(), from, across, least) >= 0) gaps.push_back(least);
    }
    if (gaps.empty()) return 0;
    const auto tenth = gaps.begin() + static_cast<std::ptrdiff_t>(0.9 * static_cast<double>(gaps.size() - 1));
    std::nth_element(gaps.begin(), tenth, gaps.end());
    return *tenth;
}
