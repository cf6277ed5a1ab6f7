/*
 * Builds a constrained Delaunay triangulation on integer coordinates, starting from one large
 * enclosing triangle. An insertion walks to the triangle that holds the point, splits that
 * triangle or one of its edges, and flips free edges around it that fail the circle test. A
 * constraint is traced from vertex to vertex: free edges in its way are flipped aside, and where a
 * boundary segment meets a constrained edge, both are laid again through a shared vertex.
 * Half-edges carry winding steps, which a flood from an outer triangle adds up into winding
 * numbers. Flips reassign half-edge numbers, so the constraint code queues edges as vertex pairs.
 */
#include "triangulation.h"

#include <cmath>
#include <cstddef>

namespace nk::mesh {
namespace {

// Differences stay within 2^30, so areas fit 64 bits and the circle test fits 128.
constexpr std::int32_t kEnclosure = 4 * Triangulation::kReach;
__extension__ using Wide = __int128;

/// Twice the signed area; positive when the points run counter-clockwise.
std::int64_t orientation(LatticePoint a, LatticePoint b, LatticePoint c) {
    // Widening one factor is enough to make each product 64 bits wide. The points (0,0), (4,0),
    // (0,3) give 4 * 3 - 0 * 0 = 12, twice the area of 6.
    return std::int64_t{b.x - a.x} * (c.y - a.y) - std::int64_t{b.y - a.y} * (c.x - a.x);
}

// Zero is opposite to nothing, so a point exactly on a line does not count as being across it.
bool oppositeSigns(std::int64_t a, std::int64_t b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

/// Whether `d` lies strictly inside the circle through the counter-clockwise `a`, `b`, `c`.
bool inCircle(LatticePoint a, LatticePoint b, LatticePoint c, LatticePoint d) {
    const std::int64_t ax = a.x - d.x, ay = a.y - d.y;
    const std::int64_t bx = b.x - d.x, by = b.y - d.y;
    const std::int64_t cx = c.x - d.x, cy = c.y - d.y;
    const Wide determinant = Wide{ax * ax + ay * ay} * (bx * cy - by * cx) +
                             Wide{bx * bx + by * by} * (cx * ay - cy * ax) +
                             Wide{cx * cx + cy * cy} * (ax * by - ay * bx);
    return determinant > 0;
}

/// The lattice point nearest to where the segment `ab` crosses the line `cd`.
LatticePoint crossing(LatticePoint a, LatticePoint b, LatticePoint c, LatticePoint d) {
    const auto atA = static_cast<double>(orientation(c, d, a));
    const auto atB = static_cast<double>(orientation(c, d, b));
    // The ends must lie strictly on opposite sides of the line, or the divisor could be zero. For
    // a = (0,0), b = (4,2) and the line from (1,-1) to (1,5), the areas are 6 and -18, so the
    // share is 0.25 and the crossing (1, 0.5) rounds to (1,1).
    const double share = atA / (atA - atB);
    return {a.x + static_cast<std::int32_t>(std::lround(share * (b.x - a.x))),
            a.y + static_cast<std::int32_t>(std::lround(share * (b.y - a.y)))};
}

}  // namespace

// The outer sides have no twin, so a walk must not leave through them. It cannot for points within
// kReach: at y = kReach the triangle still extends 1.5 * kReach to either side of its axis.
Triangulation::Triangulation()
    : mPoints{{-kEnclosure, -kEnclosure}, {kEnclosure, -kEnclosure}, {0, kEnclosure}},
      mOutgoing{0, 1, 2},
      mSides{{0, kNone}, {1, kNone}, {2, kNone}},
      mFacets(1) {}

void Triangulation::reserve(std::size_t vertices) {
    mPoints.reserve(vertices);
    mOutgoing.reserve(vertices);
    // An insertion adds two triangles whether it splits a triangle or an edge, so n vertices, the
    // three corners included, make 2n - 5 triangles.
    mFacets.reserve(2 * vertices);
    mSides.reserve(6 * vertices);
}

int Triangulation::insert(LatticePoint point, int neighbour) {
    const Location where = locate(point, mOutgoing[neighbour] / 3);
    return where.kind == Location::kOnOrigin ? origin(where.halfEdge) : insertAt(point, where);
}

int Triangulation::insertInside(LatticePoint point, int startTriangle) {
    const Location where = locate(point, startTriangle);
    const bool onBoundary = where.kind == Location::kOnEdge && isBoundary(where.halfEdge);
    // The winding test relies on `classify` having run. A crease is no boundary, so a point on one
    // is accepted and divides it.
    if (where.kind == Location::kOnOrigin || onBoundary || winding(where.halfEdge / 3) == 0) return kNone;
    return insertAt(point, where);
}

Triangulation::Location Triangulation::locate(LatticePoint point, int triangle) {
    for (;;) {
        // A walk that always tries the sides in one order can circle for ever among constrained edges.
        mDice = mDice * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short period, so the choice of the first
        // side is taken from higher ones.
        int halfEdge = 3 * triangle + static_cast<int>((mDice >> 16) % 3);
        Location found{Location::kInside, halfEdge};
        int tried = 0;
        for (; tried < 3; ++tried, halfEdge = next(halfEdge)) {
            const LatticePoint start = mPoints[origin(halfEdge)];
            const std::int64_t side = orientation(start, mPoints[target(halfEdge)], point);
            if (side < 0) break;
            // A point at a corner has a zero area with both sides that meet there. The side that
            // starts at it wins whichever is tried first, so a corner is not mistaken for a point
            // on an edge.
            if (side == 0 && found.kind != Location::kOnOrigin)
                found = {start == point ? Location::kOnOrigin : Location::kOnEdge, halfEdge};
        }
        if (tried == 3) {
            mLastVisited = triangle;
            return found;
        }
        // The point lies strictly to the right of this side, so the triangle across it is nearer
        // the goal. Whatever was found for the triangle being left is dropped.
        triangle = twin(halfEdge) / 3;
    }
}

int Triangulation::insertAt(LatticePoint point, Location where) {
    const int vertex = vertexCount();
    mPoints.push_back(point);
    mOutgoing.push_back(kNone);
    if (where.kind == Location::kOnEdge)
        splitEdge(where.halfEdge, vertex);
    else
        splitTriangle(where.halfEdge / 3, vertex);

    // Every suspect is the first half-edge of a triangle and lies opposite the new vertex; a flip keeps it so.
    while (!mSuspects.empty()) {
        const int halfEdge = mSuspects.back();
        mSuspects.pop_back();
        if (!wantsFlip(halfEdge)) continue;
        // Both triangles must be queued before the flip, while the twin still names the second
        // one. They keep their numbers, and their first half-edges become the two outer sides
        // facing the new vertex.
        mSuspects.push_back(halfEdge);
        mSuspects.push_back(twin(halfEdge) / 3 * 3);
        flip(halfEdge);
    }
    return vertex;
}

// The sides are placeholders for the caller to fill. Growing `mSides` may move it, so callers hold
// copies of sides rather than references across this call.
int Triangulation::addTriangle(int winding) {
    mFacets.push_back({winding, true});
    for (int k = 0; k < 3; ++k) mSides.push_back({kNone, kNone});
    return triangleCount() - 1;
}

// Writes the side and mends both links to it, from its origin and from its twin. This keeps
// `mOutgoing` valid for a vertex whose recorded half-edge is being overwritten.
void Triangulation::place(int halfEdge, const Side& side) {
    mSides[halfEdge] = side;
    mOutgoing[side.origin] = halfEdge;
    if (side.twin != kNone) mSides[side.twin].twin = halfEdge;
}

void Triangulation::splitTriangle(int triangle, int vertex) {
    const Side rim[] = {mSides[3 * triangle], mSides[3 * triangle + 1], mSides[3 * triangle + 2]};
    // The first third reuses the old triangle's number. The new ones inherit its winding, so
    // points can be added after `classify` without another flood.
    const int fan[] = {3 * triangle, 3 * addTriangle(winding(triangle)), 3 * addTriangle(winding(triangle))};
    for (int k = 0; k < 3; ++k) {
        place(fan[k], rim[k]);
        // Triangle k of the fan is (start of rim k, start of rim k+1, new vertex). Its second side
        // therefore runs inwards and pairs with the third side of triangle k+1, which runs
        // outwards.
        mSides[fan[k] + 1] = {rim[(k + 1) % 3].origin, fan[(k + 1) % 3] + 2};
        mSides[fan[k] + 2] = {vertex, fan[(k + 2) % 3] + 1};
        mSuspects.push_back(fan[k]);
    }
    mOutgoing[vertex] = fan[0] + 2;
    mFacets[triangle].fresh = true;
}

// The edge needs a triangle on both sides. With the edge a to b and the apexes c on the left and d
// on the right, the rim runs b, c, a, d.
void Triangulation::splitEdge(int halfEdge, int vertex) {
    const Side divided = mSides[halfEdge];
    const int left = halfEdge / 3;
    const int right = divided.twin / 3;
    const Side rim[] = {mSides[next(halfEdge)], mSides[previous(halfEdge)], mSides[next(divided.twin)],
                        mSides[previous(divided.twin)]};
    const int fan[] = {3 * left, 3 * addTriangle(winding(left)), 3 * right, 3 * addTriangle(winding(right))};
    const int labels[] = {divided.label, kFree, divided.label, kFree};
    // Steps of the spokes that leave the new vertex, in rim order. If a to b has step 1, the spoke
    // to b keeps 1 and the one to a gets -1, being reversed; those to c and d are free. The inward
    // halves take the negated values.
    const int outwardSteps[] = {divided.step, 0, -divided.step, 0};
    for (int k = 0; k < 4; ++k) {
        const int following = (k + 1) % 4;
        place(fan[k], rim[k]);
        mSides[fan[k] + 1] = {rim[following].origin, fan[following] + 2, labels[following], -outwardSteps[following]};
        mSides[fan[k] + 2] = {vertex, fan[(k + 3) % 4] + 1, labels[k], outwardSteps[k]};
        mSuspects.push_back(fan[k]);
    }
    mOutgoing[vertex] = fan[0] + 2;
    mFacets[left].fresh = true;
    mFacets[right].fresh = true;
}

bool Triangulation::wantsFlip(int halfEdge) const {
    const Side& side = mSides[halfEdge];
    // Constrained edges and the enclosing sides stay put. The circle test is strict, so four
    // points on one circle cause no flip and cannot flip back and forth. A point that passes it
    // also guarantees a convex quadrilateral, which the flip needs.
    return side.label == kFree && side.twin != kNone &&
           inCircle(mPoints[side.origin], mPoints[origin(side.twin)], mPoints[origin(previous(halfEdge))],
                    mPoints[origin(previous(side.twin))]);
}

// The triangles (a, b, c) and (b, a, d) become (a, d, c) and (d, b, c).
void Triangulation::flip(int halfEdge) {
    // Only free edges may be flipped, since the new diagonal gets no label and a step of zero. The
    // four outer sides are copied first because the slots they occupy are overwritten, and they
    // keep their labels and steps.
    const int other = twin(halfEdge);
    const Side bc = mSides[next(halfEdge)];
    const Side ca = mSides[previous(halfEdge)];
    const Side ad = mSides[next(other)];
    const Side db = mSides[previous(other)];
    const int first = halfEdge / 3 * 3;
    const int second = other / 3 * 3;
    place(first, ad);
    mSides[first + 1] = {db.origin, second + 2};
    place(first + 2, ca);
    place(second, db);
    place(second + 1, bc);
    mSides[second + 2] = {ca.origin, first + 1};
    mFacets[first / 3].fresh = true;
    mFacets[second / 3].fresh = true;
}

int Triangulation::findEdge(VertexPair ends) const {
    // Only the fans of inserted vertices are closed.
    const bool backwards = ends.first < kEnclosingVertices;
    // The loop turns about one vertex through twins, which would run off the open fan of an
    // enclosing corner. Such an edge is sought from its other end and its twin returned; one
    // between two corners is not found.
    if (backwards) std::swap(ends.first, ends.second);
    if (ends.first < kEnclosingVertices) return kNone;
    const int start = mOutgoing[ends.first];
    int halfEdge = start;
    do {
        if (target(halfEdge) == ends.second) return backwards ? twin(halfEdge) : halfEdge;
        halfEdge = twin(previous(halfEdge));
    } while (halfEdge != start);
    return kNone;
}

Triangulation::Passage Triangulation::trace(int from, int to, std::vector<VertexPair>& crossed) const {
    crossed.clear();
    const auto sideOf = [&](int vertex) { return orientation(mPoints[from], mPoints[to], mPoints[vertex]); };
    // Turns about `from` to the triangle whose first side ends on the line or to its right and
    // whose apex is strictly to its left. That triangle contains the direction to `to`, so a
    // target on the line lies ahead and not behind. `from` and `to` must differ, or the search
    // would not end.
    int halfEdge = mOutgoing[from];
    while (sideOf(target(halfEdge)) > 0 || sideOf(origin(previous(halfEdge))) <= 0) halfEdge = twin(previous(halfEdge));
    if (sideOf(target(halfEdge)) == 0) return {target(halfEdge), kNone};

    // From here on the half-edge runs from the right of the line to its left.
    for (halfEdge = next(halfEdge); mSides[halfEdge].label == kFree;) {
        crossed.emplace_back(origin(halfEdge), target(halfEdge));
        const int entry = twin(halfEdge);
        const int apex = origin(previous(entry));
        const std::int64_t side = sideOf(apex);
        if (side == 0) return {apex, kNone};
        // The line leaves through the side that joins the apex to the end of the entry edge on the
        // other side of the line.
        halfEdge = side > 0 ? next(entry) : previous(entry);
    }
    // `crossed` then holds only the edges before the obstacle, which is no complete list to clear.
    return {kNone, halfEdge};
}

// Flips the crossed edges out of the way; `crossed` is left holding the edges that replaced them.
void Triangulation::clearWay(int from, int to, std::vector<VertexPair>& crossed) {
    std::vector<VertexPair> cleared;
    while (!crossed.empty()) {
        std::size_t remaining = 0;
        for (VertexPair edge : crossed) {
            const int halfEdge = findEdge(edge);
            const VertexPair diagonal{origin(previous(halfEdge)), origin(previous(twin(halfEdge)))};
            const LatticePoint c = mPoints[diagonal.first];
            const LatticePoint d = mPoints[diagonal.second];
            // A flip is possible only if the two triangles form a strictly convex quadrilateral.
            // Otherwise the edge waits for a later pass, when flips around it have changed its
            // triangles.
            if (!oppositeSigns(orientation(c, d, mPoints[edge.first]), orientation(c, d, mPoints[edge.second]))) {
                crossed[remaining++] = edge;
                continue;
            }
            flip(halfEdge);
            // A diagonal that ends at `from` or `to` gives a zero here and counts as cleared. Kept
            // edges are written no further than the one just read, so compacting in place is
            // sound.
            if (oppositeSigns(orientation(mPoints[from], mPoints[to], c), orientation(mPoints[from], mPoints[to], d)))
                crossed[remaining++] = diagonal;
            else
                cleared.push_back(diagonal);
        }
        crossed.resize(remaining);
    }
    crossed = std::move(cleared);
}

void Triangulation::restoreDelaunay(std::vector<VertexPair>& suspects) {
    while (!suspects.empty()) {
        const int halfEdge = findEdge(suspects.back());
        suspects.pop_back();
        // An earlier flip may have removed a queued edge, which is then simply skipped.
        if (halfEdge == kNone || !wantsFlip(halfEdge)) continue;
        // The flip gives these four sides a new triangle, so they are tested again. They are named
        // before it, while the half-edges still lead to them.
        for (const int rim : {next(halfEdge), previous(halfEdge), next(twin(halfEdge)), previous(twin(halfEdge))})
            suspects.emplace_back(origin(rim), target(rim));
        flip(halfEdge);
    }
}

void Triangulation::force(const Constraint& constraint, std::vector<VertexPair>& crossed) {
    clearWay(constraint.from, constraint.to, crossed);
    Side& side = mSides[findEdge({constraint.from, constraint.to})];
    Side& opposite = mSides[side.twin];
    // The label must be set before Delaunay flips resume, or the new edge could be flipped away.
    // An edge that is already constrained keeps its first label.
    if (side.label == kFree) side.label = opposite.label = constraint.label;
    // Steps add up where segments overlap: two in the same direction give 2, two in opposite
    // directions give 0, although the edge stays constrained.
    side.step += constraint.step;
    opposite.step = -side.step;
    restoreDelaunay(crossed);
}

void Triangulation::reroute(const Constraint& constraint, int via, std::vector<Constraint>& pending) {
    // Rounding can put the meeting point on an end of the segment. Splitting there would leave a
    // piece of no length, so the segment is queued whole.
    if (via == constraint.from || via == constraint.to) {
        pending.push_back(constraint);
        return;
    }
    // `pending` is a stack, so the piece pushed last, which begins at `from`, is laid first.
    pending.push_back({via, constraint.to, constraint.label, constraint.step});
    pending.push_back({constraint.from, via, constraint.label, constraint.step});
    if (constraint.step > 0)
        mDetours.push_back({constraint.from, constraint.to, via, constraint.label});
    else if (constraint.step < 0)
        mDetours.push_back({constraint.to, constraint.from, via, constraint.label});
}

// The crossing is rarely a lattice point, so both segments are bent to meet at the nearest one.
void Triangulation::resolveCrossing(const Constraint& constraint, int halfEdge, std::vector<Constraint>& pending) {
    // A copy, because releasing the edge clears its label and step and the insertion may grow
    // `mSides`.
    const Side side = mSides[halfEdge];
    const Constraint obstacle{side.origin, target(halfEdge), side.label, side.step};
    for (const int released : {halfEdge, side.twin}) {
        mSides[released].label = kFree;
        // The pieces add their steps again when they are forced in, so a step left here would
        // count twice.
        mSides[released].step = 0;
    }
    std::vector<VertexPair> suspects{{obstacle.from, obstacle.to}};
    restoreDelaunay(suspects);
    const int via =
        insert(crossing(mPoints[obstacle.from], mPoints[obstacle.to], mPoints[constraint.from], mPoints[constraint.to]),
               obstacle.from);
    reroute(constraint, via, pending);
    reroute(obstacle, via, pending);
}

bool Triangulation::addBoundary(int from, int to, int segment) {
    // Bent pieces can cross further segments, so the number of crossings is bounded for each call.
    // On giving up, what was already laid remains and the pending pieces are dropped.
    constexpr int kMostCrossings = 1000;
    int crossings = 0;
    std::vector<Constraint> pending;
    std::vector<VertexPair> crossed;
    for (Constraint constraint{from, to, segment, 1};; pending.pop_back()) {
        // A segment without length has no direction to trace and adds nothing to the winding.
        if (constraint.from != constraint.to) {
            const Passage passage = trace(constraint.from, constraint.to, crossed);
            if (passage.reached == constraint.to)
                force(constraint, crossed);
            else if (passage.reached != kNone)
                reroute(constraint, passage.reached, pending);
            else if (++crossings <= kMostCrossings)
                resolveCrossing(constraint, passage.blockedBy, pending);
            else
                return false;
        }
        if (pending.empty()) return true;
        constraint = pending.back();
    }
}

void Triangulation::addCrease(int from, int to) {
    std::vector<VertexPair> crossed;
    while (from != to) {
        const int reached = trace(from, to, crossed).reached;
        // A constrained edge, be it boundary or crease, ends the attempt. The stretches up to the
        // last vertex reached stay.
        if (reached == kNone) return;
        force({from, reached, kCrease, 0}, crossed);
        from = reached;
    }
}

void Triangulation::classify() {
    std::vector<char> seen(mFacets.size());
    // A triangle at an enclosing corner lies outside the boundary, so its winding is zero.
    std::vector<int> front{mOutgoing[0] / 3};
    seen[front.back()] = true;
    mFacets[front.back()].winding = 0;
    while (!front.empty()) {
        const int triangle = front.back();
        front.pop_back();
        for (int halfEdge = 3 * triangle; halfEdge < 3 * triangle + 3; ++halfEdge) {
            const Side& side = mSides[halfEdge];
            if (side.twin == kNone || seen[side.twin / 3]) continue;
            seen[side.twin / 3] = true;
            // The neighbour lies to the right of this half-edge, so the step is subtracted.
            // Entering a counter-clockwise loop crosses a half-edge of step -1, which gives 0 -
            // (-1) = 1. The loops must be closed, or the result would depend on the path taken.
            mFacets[side.twin / 3].winding = winding(triangle) - side.step;
            front.push_back(side.twin / 3);
        }
    }
}

}  // namespace nk::mesh
