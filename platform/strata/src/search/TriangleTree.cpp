#include <strata/CompactMesh.h>
#include <strata/TriangleTree.h>

#include <cmath>

namespace skGeom {

using skLinear::Point;
using skLinear::Vector;

namespace {

constexpr int kLeafSize = 4;

/// A ray with what its box and triangle tests share.
class Ray {
public:
    Ray(const Point& origin, const Vector& direction) : mOrigin(origin) {
        for (int axis = 0; axis < 3; ++axis) {
            mInverse[axis] = 1 / direction[axis];
            mBackwards[axis] = std::signbit(direction[axis]);
            if (std::abs(direction[axis]) > std::abs(direction[mZ])) mZ = axis;
        }
        mX = (mZ + 1) % 3;
        mY = (mZ + 2) % 3;
        mShearX = direction[mX] / direction[mZ];
        mShearY = direction[mY] / direction[mZ];
    }

    /// Where the ray enters a box, or infinity.
    double entry(const BoundingBox& box) const {
        double enter = 0;
        double leave = std::numeric_limits<double>::max();
        for (int axis = 0; axis < 3; ++axis) {
            const double low = (box.min[axis] - mOrigin[axis]) * mInverse[axis];
            const double high = (box.max[axis] - mOrigin[axis]) * mInverse[axis];
            // A ray within a face of the box gives NaN here, which this argument order ignores.
            enter = std::max(enter, mBackwards[axis] ? high : low);
            leave = std::min(leave, mBackwards[axis] ? low : high);
        }
        enter *= 1 - 1e-14;
        return enter <= leave ? enter : std::numeric_limits<double>::infinity();
    }

    /// The ray's parameter on a triangle, or -1. The corners are sheared so that the ray becomes an axis; each edge
    /// is then judged by one product difference that its two triangles compute alike, which leaves no gaps.
    double hit(const float* corners, std::array<double, 3>& weights) const {
        double x[3];
        double y[3];
        double z[3];
        for (int k = 0; k < 3; ++k, corners += 3) {
            z[k] = corners[mZ] - mOrigin[mZ];
            x[k] = corners[mX] - mOrigin[mX] - mShearX * z[k];
            y[k] = corners[mY] - mOrigin[mY] - mShearY * z[k];
        }
        const double a = x[1] * y[2] - x[2] * y[1];
        const double b = x[2] * y[0] - x[0] * y[2];
        const double c = x[0] * y[1] - x[1] * y[0];
        const double sum = a + b + c;
        if ((std::min({a, b, c}) < 0 && std::max({a, b, c}) > 0) || sum == 0) return -1;
        weights = {a / sum, b / sum, c / sum};
        return (weights[0] * z[0] + weights[1] * z[1] + weights[2] * z[2]) * mInverse[mZ];
    }

private:
    Point mOrigin;
    double mInverse[3];
    bool mBackwards[3];
    int mX;
    int mY;
    int mZ = 0;
    double mShearX;
    double mShearY;
};

double distance2To(const BoundingBox& box, const Point& point) {
    double sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double gap = std::max({box.min[axis] - point[axis], point[axis] - box.max[axis], 0.0});
        sum += gap * gap;
    }
    return sum;
}

}  // namespace

struct TriangleTree::Centre {
    float at[3];
    int triangle;
};

TriangleTree::TriangleTree(const CompactMesh& mesh) : TriangleTree(mesh, [](int) { return true; }) {}

TriangleTree::TriangleTree(const CompactMesh& mesh, const std::function<bool(int)>& keep) {
    constexpr double kEven[] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    std::vector<Centre> centres;
    centres.reserve(mesh.getNumTriangles());
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const skLinear::PointFlt centre(pointOn(triangleAt(mesh.getVertices(), mesh.getTriangle(t)), kEven));
        if (std::isfinite(centre[0] + centre[1] + centre[2]) && keep(t))
            centres.push_back({{centre[0], centre[1], centre[2]}, t});
    }
    if (centres.empty()) return;
    mEntries.reserve(centres.size());
    mNodes.reserve(2 * (centres.size() / kLeafSize) + 1);
    mNodes.emplace_back();
    build(0, centres.data(), centres.data() + centres.size(), mesh);
}

void TriangleTree::build(int node, Centre* begin, Centre* end, const CompactMesh& mesh) {
    const int count = static_cast<int>(end - begin);
    BoundingBox box;
    if (count <= kLeafSize) {
        for (const Centre* centre = begin; centre != end; ++centre) {
            Entry& entry = mEntries.emplace_back();
            entry.index = centre->triangle;
            for (int k = 0; k < 3; ++k) {
                storeAt(entry.corners, k, pointAt(mesh.getVertices(), mesh.getTriangle(entry.index)[k]));
                box.extend(entry.corners + 3 * k);
            }
        }
        mNodes[node] = {box, static_cast<int>(mEntries.size()) - count, count};
        return;
    }

    for (const Centre* centre = begin; centre != end; ++centre) box.extend(centre->at);
    const int axis = box.longestAxis();
    // Splitting at a whole number of leaves keeps all but one of them full.
    const int leaves = (count + kLeafSize - 1) / kLeafSize;
    Centre* middle = begin + leaves / 2 * kLeafSize;
    std::nth_element(begin, middle, end, [axis](const Centre& a, const Centre& b) { return a.at[axis] < b.at[axis]; });

    const int children = static_cast<int>(mNodes.size());
    mNodes.resize(children + 2);
    build(children, begin, middle, mesh);
    build(children + 1, middle, end, mesh);
    mNodes[node] = {mNodes[children].box, children, 0};
    mNodes[node].box.extend(mNodes[children + 1].box);
}

std::optional<TriangleTree::Hit> TriangleTree::firstHit(const Point& origin, const Vector& direction,
                                                        double limit) const {
    if (!(dot(direction, direction) > 0)) return std::nullopt;
    const Ray ray(origin, direction);
    limit = std::min(limit, kUnlimited);
    MeshCoord coord;
    walk([&](const BoundingBox& box) { return ray.entry(box); }, limit,
         [&](const Entry& entry) {
             std::array<double, 3> w{};
             if (const double t = ray.hit(entry.corners, w); t >= 0 && t <= limit) {
                 limit = t;
                 coord = MeshCoord(entry.index, w[0], w[1], w[2]);
             }
         });
    if (!coord.valid()) return std::nullopt;
    return Hit{coord, origin + direction * limit, limit};
}

std::optional<TriangleTree::Hit> TriangleTree::closest(const Point& point, double limit) const {
    if (!(limit >= 0)) return std::nullopt;
    double limit2 = std::min(limit * limit, kUnlimited);
    Hit best;
    walk([&](const BoundingBox& box) { return distance2To(box, point); }, limit2,
         [&](const Entry& entry) {
             const Triangle triangle = entry.triangle();
             const std::array<double, 3> w = closestWeights(triangle, point);
             const Point nearest = pointOn(triangle, w.data());
             if (const double gap2 = distance2(point, nearest); gap2 <= limit2) {
                 limit2 = gap2;
                 best.coord = MeshCoord(entry.index, w[0], w[1], w[2]);
                 best.point = nearest;
             }
         });
    if (!best.coord.valid()) return std::nullopt;
    best.distance = std::sqrt(limit2);
    return best;
}

}  // namespace skGeom
