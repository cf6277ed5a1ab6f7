#include <strata/CompactMesh.h>
#include <strata/TriangleTree.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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

constexpr float kBeyondFloat = std::numeric_limits<float>::infinity();

Point middleOf(const BoundingBox& box) {
    return Point(0.5 * (double(box.min[0]) + box.max[0]), 0.5 * (double(box.min[1]) + box.max[1]),
                 0.5 * (double(box.min[2]) + box.max[2]));
}

inline double distance2To(const BoundingBox& box, const Point& point) {
    const auto gap = [&](int axis) {
        return std::max({box.min[axis] - point[axis], point[axis] - box.max[axis], 0.0});
    };
    const double x = gap(0), y = gap(1), z = gap(2);
    return x * x + y * y + z * z;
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

Vector TriangleTree::layOut(int index) const {
    const Node& node = mNodes[index];
    Sheet& sheet = mSheets[index];
    sheet = {};
    Vector sum(0, 0, 0);
    // A leaf's sheet is laid out by its parent, in the parent's frame.
    if (node.count > 0) {
        for (int i = node.first; i < node.first + node.count; ++i) {
            const Triangle triangle = mEntries[i].triangle();
            sum = sum + cross(triangle[1] - triangle[0], triangle[2] - triangle[0]);
        }
        return sum;
    }
    const int children[] = {node.first, node.first + 1};
    for (const int child : children) sum = sum + layOut(child);
    const double length = sum.length();
    if (!(length > 0) || !std::isfinite(length)) return sum;
    const Vector normal = sum * (1 / length);
    int least = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (std::abs(normal[axis]) < std::abs(normal[least])) least = axis;
    Vector across(0, 0, 0);
    across[least] = 1;
    const Vector tangent = cross(normal, across) * (1 / cross(normal, across).length());
    for (int axis = 0; axis < 3; ++axis) {
        sheet.normal[axis] = normal[axis];
        sheet.tangent[axis] = tangent[axis];
    }

    // The extents hold the children's triangles, sheets or boxes along the axes as stored. A leaf shares the frame,
    // so that its triangles, measured once from its own centre, give both its extents and its share of these.
    const std::array<Vector, 3> axes = axesOf(sheet);
    const Point centre = middleOf(node.box);
    double low[3] = {kMissed, kMissed, kMissed};
    double high[3] = {-kMissed, -kMissed, -kMissed};
    const auto hold = [&](int axis, double from, double to) {
        low[axis] = std::min(low[axis], from);
        high[axis] = std::max(high[axis], to);
    };
    for (const int child : children) {
        const Node& below = mNodes[child];
        Sheet& inner = mSheets[child];
        const Vector offset = middleOf(below.box) - centre;
        if (below.count > 0) {
            const Point middle = middleOf(below.box);
            double leafLow[3] = {kMissed, kMissed, kMissed};
            double leafHigh[3] = {-kMissed, -kMissed, -kMissed};
            for (int i = below.first; i < below.first + below.count; ++i)
                for (const Point& corner : mEntries[i].triangle())
                    for (int axis = 0; axis < 3; ++axis) {
                        const double along = dot(corner - middle, axes[axis]);
                        leafLow[axis] = std::min(leafLow[axis], along);
                        leafHigh[axis] = std::max(leafHigh[axis], along);
                    }
            std::copy_n(sheet.normal, 3, inner.normal);
            std::copy_n(sheet.tangent, 3, inner.tangent);
            settle(inner, leafLow, leafHigh, below.box);
            for (int axis = 0; axis < 3; ++axis) {
                const double shift = dot(offset, axes[axis]);
                hold(axis, leafLow[axis] + shift, leafHigh[axis] + shift);
            }
        } else if (inner.normal[0] != 0 || inner.normal[1] != 0 || inner.normal[2] != 0) {
            const std::array<Vector, 3> innerAxes = axesOf(inner);
            for (int axis = 0; axis < 3; ++axis) {
                double from = dot(offset, axes[axis]), to = from;
                for (int k = 0; k < 3; ++k) {
                    const double share = dot(axes[axis], innerAxes[k]);
                    from += std::min(share * inner.low[k], share * inner.high[k]);
                    to += std::max(share * inner.low[k], share * inner.high[k]);
                }
                hold(axis, from, to);
            }
        } else {
            for (int axis = 0; axis < 3; ++axis) {
                double reach = 0;
                for (int k = 0; k < 3; ++k)
                    reach += 0.5 * std::abs(axes[axis][k]) * (double(below.box.max[k]) - below.box.min[k]);
                const double along = dot(offset, axes[axis]);
                hold(axis, along - reach, along + reach);
            }
        }
    }
    settle(sheet, low, high, node.box);
    return sum;
}

void TriangleTree::settle(Sheet& sheet, const double* low, const double* high, const BoundingBox& box) {
    for (int axis = 0; axis < 3; ++axis) {
        sheet.low[axis] = static_cast<float>(low[axis]);
        sheet.high[axis] = static_cast<float>(high[axis]);
        if (sheet.low[axis] > low[axis]) sheet.low[axis] = std::nextafter(sheet.low[axis], -kBeyondFloat);
        if (sheet.high[axis] < high[axis]) sheet.high[axis] = std::nextafter(sheet.high[axis], kBeyondFloat);
    }
    // A sheet tells more than the box where the point lies farther off than the node is wide, and where it is much
    // thinner than the box across the normal.
    double thickness = 0;
    for (int k = 0; k < 3; ++k) thickness += std::abs(sheet.normal[k]) * (double(box.max[k]) - box.min[k]);
    const double width = box.diagonalLength();
    if (high[0] - low[0] < 0.5 * thickness) sheet.farOff = static_cast<float>(width * width);
}

std::array<Vector, 3> TriangleTree::axesOf(const Sheet& sheet) {
    const Vector normal(sheet.normal), tangent(sheet.tangent);
    return {normal, tangent, cross(normal, tangent)};
}

inline bool TriangleTree::sheetWithin(int index, const Point& point, double reach) const {
    const Sheet& sheet = mSheets[index];
    const Vector normal(sheet.normal);
    if (normal[0] == 0 && normal[1] == 0 && normal[2] == 0) return true;
    const Vector tangent(sheet.tangent);
    const Vector axes[] = {normal, tangent, cross(normal, tangent)};
    const BoundingBox& box = mNodes[index].box;
    const Point centre = middleOf(box);
    const Vector offset = point - centre;
    // The stored axes are unit and square to each other only to double rounding, and each level of sheets holds the
    // sheets below it as boxes in axes of that kind; the search rounds at the size of the coordinates. The room given
    // is far more than both, and no nearest point found by the search lies within it. Sums of magnitudes stand in for
    // lengths, which they exceed.
    double size = 0;
    double span = 0;
    for (int axis = 0; axis < 3; ++axis) {
        size = std::max(size, std::abs(centre[axis]));
        span += std::abs(offset[axis]) + (double(box.max[axis]) - box.min[axis]);
    }
    const double room = reach + 1e-9 * span + 1e-13 * size;
    const auto gap = [&](int axis) {
        const double along = dot(offset, axes[axis]);
        return std::max({sheet.low[axis] - along, along - sheet.high[axis], 0.0});
    };
    const double x = gap(0), y = gap(1), z = gap(2);
    return x * x + y * y + z * z <= room * room;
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
    double reach = std::sqrt(limit2);  // Follows limit2, which only falls.
    Hit best;
    const bool sheets = mHasSheets.load(std::memory_order_acquire);
    int leaves = 0;
    // A search within a limit asks a sheet once the point lies a node's width off; one without, whose bound falls from
    // the first leaves it meets, only four widths off.
    const float farOff = limit < kUnlimited ? 1 : 16;
    double size = 0;
    for (int axis = 0; axis < 3; ++axis) size += std::abs(point[axis]);
    // Passing over a node that cannot come within the limit leaves the search as it was, whatever it would have met.
    const auto beyond = [&](const Node& node, double boxDistance2) {
        leaves += node.count > 0;
        if (!sheets) return false;
        const int index = static_cast<int>(&node - mNodes.data());
        if (!(boxDistance2 > farOff * mSheets[index].farOff)) return false;
        const bool within = sheetWithin(index, point, reach);
        return !within;
    };
    // Fetching ahead pays where the tree, at about 96 bytes a triangle with its sheets, outgrows a large cache; over a
    // smaller one most loads hit a cache and the fetches only cost.
    constexpr std::size_t kTrianglesToFetchAhead = std::size_t(1) << 18;
    walk([&](const BoundingBox& box) { return distance2To(box, point); }, limit2,
         [&](const Entry& entry) {
             const Triangle triangle = entry.triangle();
             // The plane of a triangle that is not a needle lies no farther than the triangle; room for the rounding
             // of its normal, of the offset and of the distance found below keeps ties at the limit.
             const Vector ab = triangle[1] - triangle[0];
             const Vector ac = triangle[2] - triangle[0];
             const Vector normal = cross(ab, ac);
             const double area2 = dot(normal, normal);
             const Vector offset = point - triangle[0];
             if (area2 > 1e-8 * dot(ab, ab) * dot(ac, ac)) {
                 double lengths = 0;
                 double away = 0;
                 for (int axis = 0; axis < 3; ++axis) {
                     lengths += std::abs(ab[axis]) + std::abs(ac[axis]);
                     away += std::abs(offset[axis]);
                 }
                 const double height = dot(offset, normal);
                 const double room = reach + 1e-11 * lengths + 1e-14 * (away + size);
                 if (height * height > area2 * room * room) return;
             }
             const std::array<double, 3> w = closestWeights(triangle, point);
             const Point nearest = pointOn(triangle, w.data());
             if (const double gap2 = distance2(point, nearest); gap2 <= limit2) {
                 limit2 = gap2;
                 reach = std::sqrt(gap2);
                 best.coord = MeshCoord(entry.index, w[0], w[1], w[2]);
                 best.point = nearest;
             }
         },
         beyond, mEntries.size() > kTrianglesToFetchAhead, sheets ? mSheets.data() : nullptr);
    // A search near the mesh visits a few leaves, whatever its size. The sheets pay for their layout over one search
    // that visits many leaves, or over a run of searches that each visit more than a few.
    constexpr int kManyLeaves = 64;
    constexpr int kFewLeaves = 16;
    constexpr int kSearchesToLayOut = 32;
    if (!sheets &&
        (leaves > kManyLeaves ||
         (leaves > kFewLeaves && mBusySearches.fetch_add(1, std::memory_order_relaxed) + 1 >= kSearchesToLayOut))) {
        std::call_once(mSheetsLaidOut, [&] {
            mSheets.resize(mNodes.size());
            layOut(0);
            mHasSheets.store(true, std::memory_order_release);
        });
    }
    if (!best.coord.valid()) return std::nullopt;
    best.distance = std::sqrt(limit2);
    return best;
}

}  // namespace skGeom
