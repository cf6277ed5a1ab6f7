#include <strata/PointMesh.h>
#include <strata/TotDataTree.h>

using skLinear::Point;

namespace {

constexpr int kCellSize = 16;

std::vector<float> finitePoints(int count, const float* points) {
    std::vector<float> kept;
    if (!points || count <= 0) return kept;
    kept.reserve(3 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i, points += 3)
        if (std::isfinite(skLinear::Vector(points).length2())) kept.insert(kept.end(), points, points + 3);
    return kept;
}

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
      mTree(static_cast<int>(mPoints.size() / 3), mPoints.data(), {}, true, kCellSize) {}

TotDataTree::~TotDataTree() = default;

void TotDataTree::findClosest(TclosestToRay& ray) const { search(mTree.getRoot(), ray); }

void TotDataTree::search(const skGeom::PointTree::Node& node, TclosestToRay& ray) const {
    if (node.numChildren == 0) {
        for (const int index : mTree.points(node)) {
            const Point point = skGeom::pointAt(mPoints.data(), index);
            const double distance = ray.distanceTo(point, 0);
            if (!(distance < ray.mDistance)) continue;
            ray.mDistance = distance;
            ray.mClosest = skLinear::PointFlt(point);
        }
        return;
    }
    double bounds[8];
    for (int i = 0; i < node.numChildren; ++i) {
        const skGeom::BoundingBox& box = mTree.getNode(node.firstChild + i).box;
        const Point low(box.min), high(box.max);
        bounds[i] = ray.distanceTo(combine(low, high), distance(low, high) / 2);
    }
    while (true) {
        double* nearest = std::min_element(bounds, bounds + node.numChildren);
        if (!(*nearest < ray.mDistance)) return;
        *nearest = skLinear::rangeLimit;
        search(mTree.getNode(node.firstChild + static_cast<int>(nearest - bounds)), ray);
    }
}
