#include "Sliding.h"

#include <quillory/SubdivTopology.h>

#include <algorithm>

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using skLinear::Point;
using skLinear::Vector;

namespace {

TopoMeshVertex otherEnd(TopoMeshEdge edge, TopoMeshVertex end) {
    return edge.vertex() == end ? edge.endVertex() : edge.vertex();
}

Vector normalAt(TopoMeshVertex vertex) {
    Vector sum;
    for (const TopoMeshEdge edge : vertex.edges())
        sum += cross(vertex.point() - edge.prev().vertex().point(), edge.endVertex().point() - vertex.point())
                   .normalized();
    return sum.normalized();
}

/// The next vertex on the line of `edge` beyond its end `vertex`; that vertex itself where the line stops.
TopoMeshVertex vertexBehind(TopoMeshVertex vertex, TopoMeshEdge edge) {
    const bool leaves = edge.vertex() == vertex;
    if (vertex.valence() != (vertex.onBoundary() ? 2 : 4)) return vertex;
    const TopoMeshEdge side = (leaves ? edge.prev() : edge.next()).twin();
    if (!side) return vertex;
    return leaves ? side.prev().vertex() : side.next().endVertex();
}

skLinear::Normal slideDirection(TopoMeshVertex vertex, TopoMeshEdge edge) {
    const Point ahead = otherEnd(edge, vertex).point();
    Vector normal = normalAt(vertex);
    if (normal == Vector::zero) normal = (ahead - vertex.point()).orthogonalVector();
    return cross(cross(normal, (ahead - vertexBehind(vertex, edge).point()).normalized()), normal);
}

}  // namespace

SlideTrack::SlideTrack(TopoMeshVertex start, TopoMeshEdge edge)
    : nearEnd(start.point()),
      farEnd(otherEnd(edge, start).point()),
      nearDirection(slideDirection(start, edge)),
      farDirection(slideDirection(otherEnd(edge, start), edge)) {}

Point SlideTrack::pointAt(double offset, SubdivInsertEdgeInsertType type) const {
    const Vector along = farEnd - nearEnd;
    return nearEnd + (type == kDefault ? along : along.normalized()) * offset;
}

bool SlideTrack::holdsBetweenEnds(const Point& point) const {
    const Vector edge = farEnd - nearEnd;
    const double along = dot(point - nearEnd, edge) / edge.length();
    const double slack = 1e-14 * (edge.length() + (nearEnd - Point()).length());
    return along > slack && along < edge.length() - slack;
}

Point targetOn(const SlideTrack& track, const SlideSettings& settings) {
    const double offset = std::abs(settings.offset);
    const double length = skLinear::distance(track.nearEnd, track.farEnd);
    if (length < skLinear::epsilonTol) return track.nearEnd;
    if (!settings.edgeFlow) return track.pointAt(offset, settings.type);
    const double t = settings.type == kDefault ? offset : offset / length;
    const Point nearHandle = track.nearEnd + track.nearDirection * (length / 2);
    const Point farHandle = track.farEnd + track.farDirection * (length / 2);
    return skLinear::lerp(skLinear::lerp(track.nearEnd, nearHandle, t), skLinear::lerp(farHandle, track.farEnd, t), t);
}

inline double Outline::turn(const Vector& from, const Vector& to, const Vector& point) const {
    const Vector side = to - from;
    const double value = dot(cross(side, point - from), mNormal);
    // Squared, which needs no root.
    return value * value > mSlack * mSlack * dot(side, side) ? value : 0;
}

inline bool Outline::meet(const Vector& p, const Vector& q, const Vector& a, const Vector& b) const {
    const double pqa = turn(p, q, a), pqb = turn(p, q, b);
    if (pqa * pqb > 0) return false;
    const double abp = turn(a, b, p), abq = turn(a, b, q);
    if (abp * abq > 0) return false;
    if (pqa != 0 || pqb != 0 || abp != 0 || abq != 0) return true;
    // On one line, measured along the longer: a side without length, as at a doubled corner, has no direction.
    const bool alongFirst = (q - p).length() >= (b - a).length();
    const Vector along = alongFirst ? q - p : b - a;
    const auto [low, high] = alongFirst ? std::minmax({dot(a - p, along), dot(b - p, along)})
                                        : std::minmax({dot(p - a, along), dot(q - a, along)});
    if (along == Vector::zero) return (a - p).length() <= mSlack;
    return high >= -mSlack * along.length() && low <= dot(along, along) + mSlack * along.length();
}

inline bool Outline::foldsBack(const Vector& a, const Vector& b, const Vector& c) const {
    return turn(a, b, c) == 0 && dot(c - b, a - b) > 0;
}

Outline::Outline(const std::vector<Point>& corners) : mBase(corners.front()) {
    // Measured from a corner, so that a face far from the origin loses no digits.
    Vector area;
    double perimeter = 0;
    mCorners.reserve(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point& next = corners[(i + 1) % corners.size()];
        mCorners.push_back(corners[i] - mBase);
        area += cross(corners[i] - mBase, next - mBase);
        perimeter += skLinear::distance(corners[i], next);
    }
    // A corner within the rounding of the points of a side's line lies on it, however the face is placed.
    mSlack = 1e-14 * (perimeter + (mBase - Point()).length());
    if (area.length() > mSlack * perimeter) mNormal = area.normalized();
}

bool Outline::holds(const std::vector<PieceCorner>& polygon) const {
    if (mNormal == Vector::zero) return true;
    // Below this many corners meeting every pair of sides costs less than finding the few that are new.
    constexpr std::size_t kManyCorners = 16;
    if (polygon.size() > kManyCorners && holdsByItsNewSides(polygon)) return true;
    const std::size_t n = polygon.size();
    // Never more than a round past the last corner.
    const auto at = [&](std::size_t i) { return polygon[i < n ? i : i - n].point - mBase; };
    // A simple polygon adds no meeting; only one that is not needs the outline's own.
    if (holdsSimple(n, at)) return true;
    const std::size_t m = mCorners.size();
    if (holdsSimple(m, [&](std::size_t i) { return mCorners[i < m ? i : i - m]; })) return false;
    if (!goesItsWay(n, at)) return false;
    const auto sideOf = [&](std::size_t i) { return polygon[i < n ? i : i - n].side; };
    for (std::size_t i = 0; i < n; ++i) {
        if (foldsBack(at(i), at(i + 1), at(i + 2)) && !sidesMeet(sideOf(i), sideOf(i + 1))) return false;
        for (std::size_t j = i + 2; j < n && (i > 0 || j + 1 < n); ++j)
            if (meet(at(i), at(i + 1), at(j), at(j + 1)) && !sidesMeet(sideOf(i), sideOf(j))) return false;
    }
    return true;
}

bool Outline::holdsByItsNewSides(const std::vector<PieceCorner>& polygon) const {
    // More sides of its own than this, and the polygon is judged whole.
    constexpr std::size_t kMostNewSides = 8;
    const std::size_t n = polygon.size(), m = mCorners.size();
    const auto at = [&](std::size_t i) { return polygon[i < n ? i : i - n].point - mBase; };
    // The side of the outline that each side runs along from end to end, to the last bit; -1 for a side of its own.
    std::vector<std::ptrdiff_t> copies(n, -1);
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < n; ++i) {
        const auto side = static_cast<std::size_t>(polygon[i].side);
        if (polygon[i].side >= 0 && side < m && at(i) == mCorners[side] && at(i + 1) == mCorners[(side + 1) % m])
            copies[i] = polygon[i].side;
        else if (own.push_back(i); own.size() > kMostNewSides)
            return false;
    }
    if (!goesItsWay(n, at)) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (foldsBack(at(i), at(i + 1), at(i + 2))) return false;
    // As `holdsSimple` meets them: the earlier side first, and not two that follow each other.
    const auto meets = [&](std::size_t x, std::size_t y) {
        const auto [i, j] = std::minmax(x, y);
        return j >= i + 2 && (i > 0 || j + 1 < n) && meet(at(i), at(i + 1), at(j), at(j + 1));
    };
    for (const std::size_t x : own)
        for (std::size_t y = 0; y < n; ++y)
            if ((copies[y] >= 0 || y > x) && meets(x, y)) return false;
    // The outline does not meet a side with itself or with the next, nor two sides that came in its order other than
    // the polygon's, which `meet` answers alike either way round unless they are equally long.
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> bySide;
    std::vector<std::pair<double, std::size_t>> byLength;
    for (std::size_t i = 0; i < n; ++i) {
        if (copies[i] < 0) continue;
        bySide.emplace_back(copies[i], i);
        byLength.emplace_back((at(i + 1) - at(i)).length(), i);
    }
    std::sort(bySide.begin(), bySide.end());
    std::sort(byLength.begin(), byLength.end());
    // Beyond this many pairs, as where many sides are one length on a grid, the polygon is judged whole.
    const std::size_t mostPairs = 4 * n;
    std::size_t pairs = 0;
    const auto mm = static_cast<std::ptrdiff_t>(m);
    for (const auto& [side, x] : bySide)
        for (const std::ptrdiff_t near : {side, (side + 1) % mm, (side + mm - 1) % mm}) {
            auto y = std::lower_bound(bySide.begin(), bySide.end(), std::pair(near, std::size_t(0)));
            for (; y != bySide.end() && y->first == near; ++y)
                if (++pairs > mostPairs || (y->second != x && meets(x, y->second))) return false;
        }
    for (std::size_t i = 0, j = 0; i < byLength.size(); i = j) {
        j = i + 1;
        while (j < byLength.size() && byLength[j].first == byLength[i].first) ++j;
        for (std::size_t a = i; a < j; ++a)
            for (std::size_t b = a + 1; b < j; ++b) {
                if (++pairs > mostPairs) return false;
                const std::size_t x = byLength[a].second, y = byLength[b].second;
                if ((x < y) != (copies[x] < copies[y]) && meets(x, y)) return false;
            }
    }
    return true;
}

template <class Corner>
bool Outline::goesItsWay(std::size_t n, const Corner& at) const {
    double area = 0, bound = 0;
    for (std::size_t i = 0; i < n; ++i) {
        area += dot(cross(at(i), at(i + 1)), mNormal);
        const Vector side = at(i + 1) - at(i);
        bound += std::abs(side[0]) + std::abs(side[1]) + std::abs(side[2]);
    }
    // The sum of the sides' coordinates bounds the perimeter, which only an area near the slack needs.
    if (area <= 0 || area > mSlack * bound) return area > 0;
    double perimeter = 0;
    for (std::size_t i = 0; i < n; ++i) perimeter += (at(i + 1) - at(i)).length();
    return area > mSlack * perimeter;
}

template <class Corner>
bool Outline::holdsSimple(std::size_t n, const Corner& at) const {
    if (!goesItsWay(n, at)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector a = at(i), b = at(i + 1);
        if (foldsBack(a, b, at(i + 2))) return false;
        for (std::size_t j = i + 2; j < n && (i > 0 || j + 1 < n); ++j)
            if (meet(a, b, at(j), at(j + 1))) return false;
    }
    return true;
}

bool Outline::sidesMeet(int a, int b) const {
    const int n = static_cast<int>(mCorners.size());
    if (a < 0 || b < 0 || a == b) return false;
    const auto corner = [&](int i) -> const Vector& { return mCorners[static_cast<std::size_t>(i % n)]; };
    if (b == (a + 1) % n) return foldsBack(corner(a), corner(b), corner(b + 1));
    if (a == (b + 1) % n) return foldsBack(corner(b), corner(a), corner(a + 1));
    return meet(corner(a), corner(a + 1), corner(b), corner(b + 1));
}

void addSlideTargets(SlideTargets& targets, const DataCage& cage, const std::vector<int>& vertices,
                     const std::vector<SlideTrack>& tracks, const SlideSettings& settings) {
    if (vertices.size() != tracks.size()) return;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (const TopoMeshVertex vertex = cage.getVert(vertices[i]))
            targets.emplace_back(vertex, targetOn(tracks[i], settings));
}

std::vector<TopoMeshEdge> cageEdgesOf(DataCage& cage, const std::vector<std::uint32_t>& edges) {
    const SubdivTopology topology(cage);
    std::vector<TopoMeshEdge> handles;
    for (const std::uint32_t edge : edges)
        handles.push_back(cage.getEdge(topology.getHalfEdgeIdFromMorphelEdgeId(static_cast<int>(edge))));
    return handles;
}

std::vector<Point> transformed(std::vector<Point> points, const skLinear::AffineMatrix& matrix) {
    for (Point& point : points) point = point * matrix;
    return points;
}

}  // namespace skVek
