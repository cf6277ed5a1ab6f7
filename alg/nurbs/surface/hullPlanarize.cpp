/*
 * Flattens lines of a surface's control net, either several onto one shared plane or each onto its
 * own. Hulls become NetLines; their points and the points beside them are carried into the hulls'
 * frames, one plane is laid through the result, each line moves onto it, and the points return by
 * the inverse. Control points are edited in place, so a line sees the new positions of lines moved
 * before it. For a whole surface, the vectors between neighbours are recorded before the first
 * move, and the slide directions come from that record.
 */
#include <quillory/hullPlanarize.h>

#include <nk/nodes.h>
#include <strata/PlaneFit.h>

#include <map>
#include <optional>

namespace skVek::hullPlanarize {
namespace {

using namespace skLinear;

/// Where a node's neighbours across the lines lay, seen from the node, before a pass began.
struct NeighbourVectors {
    // Empty where there is no neighbour or the neighbour has no control point.
    std::optional<Vector> toPrevious, toNext;
};
using NeighbourTable = std::map<const nk_snode*, NeighbourVectors>;

const nk::Axis& axisOf(bool uDirection) { return uDirection ? nk::kAxisU : nk::kAxisV; }

/// The nodes with control points on the line through `node`.
std::vector<nk_snode*> lineThrough(nk_snode* node, const nk::Axis& axis) {
    std::vector<nk_snode*> nodes;
    // Starting from the chain's end gives the same list, in the same order, for whichever node of
    // the line is passed in.
    for (node = nk::chainEnd(node, axis.prev); node; node = node->*axis.next)
        if (node->cv) nodes.push_back(node);
    return nodes;
}

std::optional<Vector> vectorTo(const nk_snode* neighbour, const nk_snode* node) {
    if (!neighbour || !neighbour->cv) return std::nullopt;
    return Point(neighbour->cv) - Point(node->cv);
}

/// One line of the net, and how its points reach a plane.
struct NetLine {
    // Held by reference, so the hull list must outlive the line; framesOf also keeps pointers into
    // these hulls.
    const Hull& hull;
    const nk::Axis& axis;
    std::vector<nk_snode*> nodes;

    bool isOuter() const {
        const nk_snode* node = nodes.front();
        return !(node->*axis.nextAcross) || node->*axis.knotAcross == hull.surface->first->*axis.knotAcross;
    }

    bool hasFewerBehind() const {
        // Both counts include this line and stop at a node without a control point. For the second
        // of six lines they are 2 and 5, which gives true; in the middle of five lines they are 3
        // and 3, and the tie gives false.
        const auto count = [&](nk_snode* nk_snode::*link) {
            int lines = 0;
            for (const nk_snode* node = nodes.front(); node && node->cv; node = node->*link) ++lines;
            return lines;
        };
        return count(axis.prevAcross) < count(axis.nextAcross);
    }

    /// The method that holds on this line, with the side decided where the line decides it.
    ProjectMethod resolve(ProjectMethod method) const {
        if (method == kProjectNormal) return method;
        // An outer line has a neighbour on one side at most, so it slides along that side
        // whichever one was asked for.
        if (isOuter()) return hasFewerBehind() ? kProjectNext : kProjectPrevious;
        // The second of six lines slides along its previous neighbour, the fourth (4 against 3)
        // along its next.
        if (method == kProjectNearEdge) return hasFewerBehind() ? kProjectPrevious : kProjectNext;
        return method;
    }

    std::optional<Line> slide(const nk_snode* node, bool toNext, const NeighbourTable& table) const {
        const nk_snode* neighbour = node->*(toNext ? axis.nextAcross : axis.prevAcross);
        const std::optional<Vector> now = vectorTo(neighbour, node);
        if (!now) return std::nullopt;
        const auto record = table.find(node);
        // With a record, the direction from before the pass is run through the neighbour's present
        // position. The neighbour may have moved since, and a vector measured to it now could
        // point elsewhere.
        const Line line = record == table.end() ? Line(Point(node->cv), *now)
                                                : Line(Point(neighbour->cv),
                                                       *(toNext ? record->second.toNext : record->second.toPrevious));
        return line.direction.isValid() ? std::optional(line) : std::nullopt;
    }

    std::optional<Line> motion(const nk_snode* node, ProjectMethod method, const Plane& plane,
                               const NeighbourTable& table) const {
        if (method == kProjectNormal) return std::nullopt;
        if (method != kProjectSteepest) return slide(node, method != kProjectPrevious, table);
        const auto previous = slide(node, false, table), next = slide(node, true, table);
        const auto steepness = [&](const Line& line) { return std::abs(dot(line.direction, plane.normal)); };
        // The direction that runs more along the plane's normal wins, and a tie goes to `next`. If
        // `next` is missing the result is `previous`, which may be empty too.
        return !next || (previous && steepness(*previous) > steepness(*next)) ? previous : next;
    }

    void moveOnto(const Plane& plane, ProjectMethod wanted, const NeighbourTable& table) const {
        const ProjectMethod method = resolve(wanted);
        for (nk_snode* node : nodes) {
            // The perpendicular foot is worked out first, so a node for which motion gives no line
            // still lands on the plane.
            Point point = project(Point(node->cv), plane);
            if (const auto line = motion(node, method, plane, table)) intersect(*line, plane, point, perpendicular2Tol);
            point.copyTo(node->cv);
        }
    }
};

/// The frame of each node that the lines move or slide along. A node has one: that of its own line, if it is on one.
std::map<nk_snode*, const AffineMatrix*> framesOf(const std::vector<NetLine>& lines) {
    std::map<nk_snode*, const AffineMatrix*> frames;
    // emplace keeps the first entry, so the lines' own nodes must go in before any neighbour. One
    // entry per node also means that a point shared by two lines is transformed once, not twice.
    for (const NetLine& line : lines)
        for (nk_snode* node : line.nodes) frames.emplace(node, &line.hull.transform);
    for (const NetLine& line : lines) {
        for (const nk_snode* node : line.nodes)
            for (nk_snode* neighbour : {node->*line.axis.prevAcross, node->*line.axis.nextAcross})
                if (neighbour && neighbour->cv) frames.emplace(neighbour, &line.hull.transform);
    }
    return frames;
}

/// Two ends of the lines that lie far apart.
std::pair<Point, Point> farPair(const std::vector<NetLine>& lines) {
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    Point a(lines.front().nodes.front()->cv), b(lines.front().nodes.back()->cv);
    for (const NetLine& line : lines) {
        for (const Point& end : {Point(line.nodes.front()->cv), Point(line.nodes.back()->cv)}) {
            // An end replaces whichever of the two it lies nearer. With a at 0 and b at 4 on a
            // straight line, an end at 10 replaces b and one at -3 replaces a. The search is
            // greedy, so the pair need not be the farthest.
            const double fromA = distance(a, end), fromB = distance(b, end);
            if (std::max(fromA, fromB) < distance(a, b) - epsilon) continue;
            (fromB - epsilon > fromA ? a : b) = end;
        }
    }
    return {a, b};
}

Plane planeOf(const std::vector<NetLine>& lines, bool fitPlane, const Vector& direction) {
    const auto [a, b] = farPair(lines);
    // The plane holds a and b and runs along `direction`, which must not be parallel to a - b or
    // the normal vanishes.
    if (!fitPlane) return {a, cross(a - b, direction)};
    std::vector<Point> points{a};
    for (const NetLine& line : lines)
        for (const nk_snode* node : line.nodes) points.emplace_back(node->cv);
    points.push_back(b);
    return skGeom::fitWithEndsOnPlane(points);
}

void planarizeTogether(const sk::list<Hull>& hulls, bool fitPlane, const Vector& direction, const NeighbourTable& table,
                       ProjectMethod method) {
    std::vector<NetLine> lines;
    for (const Hull& hull : hulls) {
        const nk::Axis& axis = axisOf(hull.uDirection);
        std::vector<nk_snode*> nodes = lineThrough(hull.node, axis);
        // Needed for the test alone: a hull whose transform has no inverse could not be carried
        // back below, so it is left out.
        AffineMatrix back;
        if (hull.surface && !nodes.empty() && hull.transform.inverse(back))
            lines.push_back({hull, axis, std::move(nodes)});
    }
    if (lines.empty()) return;

    const auto frames = framesOf(lines);
    for (const auto& [node, frame] : frames) (Point(node->cv) * *frame).copyTo(node->cv);
    const Plane plane = planeOf(lines, fitPlane, direction);
    for (const NetLine& line : lines) line.moveOnto(plane, method, table);
    for (const auto& [node, frame] : frames) (Point(node->cv) * frame->inverse()).copyTo(node->cv);
}

NeighbourTable neighboursOf(const std::vector<nk_snode*>& starts, const nk::Axis& axis) {
    NeighbourTable table;
    for (nk_snode* start : starts)
        for (const nk_snode* node : lineThrough(start, axis))
            table[node] = {vectorTo(node->*axis.prevAcross, node), vectorTo(node->*axis.nextAcross, node)};
    return table;
}

}  // namespace

bool planarize(sk::list<Hull>& hulls, bool fitPlane, const Vector& direction, ProjectMethod method) {
    planarizeTogether(hulls, fitPlane, direction, {}, method);
    return true;
}

bool planarizeAll(sk::list<nk_surface*>& surfaces, bool fitPlane, const Vector& direction, HullDirection lines,
                  bool includeFirstAndLast, ProjectMethod method) {
    for (nk_surface* surface : surfaces) {
        for (const bool uDirection : {false, true}) {
            if (!surface || lines == (uDirection ? kHullV : kHullU)) continue;
            const std::vector<nk_snode*> starts = lineThrough(surface->first, axisOf(!uDirection));
            if (starts.size() < 2) continue;
            // Taken anew for each direction, because the second one starts from points that the
            // first may have moved.
            const NeighbourTable table = neighboursOf(starts, axisOf(uDirection));
            const std::size_t skipped = includeFirstAndLast ? 0 : 1;
            // At least two starts are left here, so the subtraction cannot wrap. With six lines
            // and the outer ones left out, i runs from 1 to 4.
            for (std::size_t i = skipped; i < starts.size() - skipped; ++i)
                planarizeTogether({Hull{surface, starts[i], uDirection}}, fitPlane, direction, table, method);
        }
    }
    return true;
}

}  // namespace skVek::hullPlanarize
