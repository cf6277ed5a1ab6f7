/*
 * Joins two runs of edges, on one surface or two, with a band of new faces, in two stages.
 * Creation turns each selection into a walk, pairs the walks, appends the second surface if it is
 * another one, and records the mesh's revision. The setters then adjust only the handle: where and
 * which way the walks go, the segments and the turns. The build works on copies of the sides,
 * refuses a mesh whose revision differs, removes the selected faces, adds rings of vertices
 * between the walks and then the faces between neighbouring rings.
 */
#include <morphels/bridge.h>

#include <limits>
#include <numbers>

#include "Handles.h"
#include "Lists.h"
#include "functions/BridgeSide.h"
#include "store/Tables.h"

using namespace morphels;

struct morphels_FnBridge {
    BridgeSide& side(std::uint32_t number) { return number == 0 ? a : b; }
    const BridgeSide& side(std::uint32_t number) const { return number == 0 ? a : b; }

    // B keeps the numbers of its own surface even after the append; a build shifts a copy. One
    // walk must follow its links and the other go against them.
    BridgeSide a, b;
    morphels_Code status = morphels_kInvalidArgument;
    std::uint32_t appendIndex = kNone;
    /// What B's surface was appended to; empty when there was no append.
    Mesh beforeAppend;
    /// Of the mesh that the sides lie on, after the append.
    std::uint64_t revision = 0;
    std::int32_t segments = 1;
    double turns = 0;
};

namespace {

using Polygon = std::vector<Vec3>;

Polygon pointsAlong(const Mesh& mesh, const BridgeSide& side) {
    Polygon points;
    for (std::size_t step = 0; step < side.verts.size(); ++step) points.push_back(mesh.points[side.vertAt(step)]);
    return points;
}

Vec3 meanOf(const Polygon& points) {
    Vec3 sum;
    for (const Vec3& point : points) sum += point;
    return sum / static_cast<double>(points.size());
}

/// How many steps along the loop `b` to start, for the least sum of distances to the loop `a`.
std::size_t nearestShift(const Polygon& a, const Polygon& b) {
    // Both loops are equally long, as creation checks. If `b` has the four corners of `a` but
    // starts one corner earlier, a[i] lies on b[(i + 1) % 4] and the shift is 1.
    std::size_t best = 0;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t shift = 0; shift < b.size(); ++shift) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size() && sum < least; ++i) sum += length(a[i] - b[(i + shift) % b.size()]);
        if (sum >= least) continue;
        least = sum;
        best = shift;
    }
    return best;
}

// Compares numbers, so it is meant for sides of the same mesh. Shared vertices are let through,
// since the band can narrow to a point there.
bool overlap(const BridgeSide& a, const BridgeSide& b) {
    const auto share = [](Indices first, const Indices& second) {
        first.insert(first.end(), second.begin(), second.end());
        std::sort(first.begin(), first.end());
        return std::adjacent_find(first.begin(), first.end()) != first.end();
    };
    return share(a.edges, b.edges) || share(a.faces, b.faces);
}

/// The line from one side to the other, about which a bridge is twisted.
struct Axis {
    Axis(const Polygon& a, const Polygon& b) : from(meanOf(a)), to(meanOf(b)), direction(unit(to - from)) {
        Vec3 area;
        for (std::size_t i = 0; i < a.size(); ++i) area += cross(a[i] - from, a[(i + 1) % a.size()] - from);
        // When both means coincide, no line joins them, and the normal of loop A serves as the
        // axis. The tolerance scales with the size of A.
        if (length(to - from) <= 1e-9 * length(a.front() - from)) direction = unit(area);
        isRightHanded = dot(area, direction) >= 0;
    }

    Vec3 turn(const Vec3& v, double turns) const {
        if (direction == Vec3{}) return v;
        const double angle = 2 * std::numbers::pi * turns;
        return v + across(v, direction) * (std::cos(angle) - 1) + cross(direction, v) * std::sin(angle);
    }

    /// Blends in a frame that turns along, so that a twisted bridge keeps its girth.
    Vec3 between(const Vec3& a, const Vec3& b, double t, double turns) const {
        if (turns == 0) return lerp(a, b, t);
        // B's offset is first turned back by the whole twist, so that it blends with A's without
        // shrinking, and the blend is then turned by its share. At t = 1 the two turns cancel and
        // `b` comes out.
        return lerp(from, to, t) + turn(lerp(a - from, turn(b - to, -turns), t), turns * t);
    }

    Vec3 from, to, direction;
    /// Whether the walk along the first side goes anticlockwise round it.
    bool isRightHanded;
};

// Whole turns leave the start alone: with 8 links, 1.25 turns move it 2 steps and -0.25 move it 6.
// A fraction that rounds up to all the links wraps round in placeAt.
void shiftByTurns(BridgeSide& side, double turns) {
    const auto count = static_cast<double>(side.links.size());
    side.start = side.placeAt(static_cast<std::size_t>(std::round((turns - std::floor(turns)) * count)));
}

/// The vertices of each ring across the bridge, from side A to side B.
std::vector<Indices> addRings(Editor& editor, const BridgeSide& a, const BridgeSide& b, const Axis& axis, int segments,
                              double turns) {
    const Mesh& mesh = editor.mesh();
    std::vector<Indices> rings(segments + 1);
    for (int ring = 0; ring <= segments; ++ring) {
        const double t = static_cast<double>(ring) / segments;
        for (std::size_t step = 0; step < a.verts.size(); ++step) {
            const Index first = a.vertAt(step);
            const Index last = b.vertAt(step);
            // The outer rings are the sides' own vertices, so a single segment adds none. A vertex
            // that both sides share stands in every ring.
            if (ring == 0 || ring == segments || first == last) {
                rings[ring].push_back(ring == 0 ? first : last);
            } else {
                rings[ring].push_back(editor.addVertex(axis.between(mesh.points[first], mesh.points[last], t, turns)));
            }
        }
    }
    return rings;
}

/// The walk along A must follow its links, and that along B go against them.
bool addBand(Editor& editor, const BridgeSide& a, const BridgeSide& b, const std::vector<Indices>& rings) {
    using Corner = Editor::Corner;
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        const Indices& behind = rings[ring];
        const Indices& ahead = rings[ring + 1];
        for (std::size_t step = 0; step < a.links.size(); ++step) {
            const std::size_t next = (step + 1) % behind.size();
            // The face goes forward along the ring behind and back along the one ahead. So the
            // first band takes A's link from this step to the next, and the last takes B's from
            // the next to this; with one segment, a face takes both.
            std::vector<Corner> corners{{behind[step], ring == 0 ? a.links[a.linkPlaceAt(step)] : Corner::kAnyLink}};
            // At a shared vertex both rings hold the same number, which is given once, so the quad
            // becomes a triangle.
            if (behind[next] != ahead[next]) corners.push_back({behind[next]});
            corners.push_back(
                {ahead[next], ring + 2 == rings.size() ? b.links[b.linkPlaceAt(step)] : Corner::kAnyLink});
            if (behind[step] != ahead[step]) corners.push_back({ahead[step]});
            const auto isTaken = [&](const Corner& corner) {
                const Mesh& mesh = editor.mesh();
                return corner.link != Corner::kAnyLink &&
                       (!mesh.exists(Kind::Link, corner.link) || !mesh.isBorderLink(corner.link));
            };
            // Checked face by face, since removing the sides' faces or adding earlier ones may
            // have changed what a link borders.
            if (std::any_of(corners.begin(), corners.end(), isTaken) || editor.addFace(corners) == kNone) return false;
        }
    }
    return true;
}

}  // namespace

// A pair that does not fit still yields a handle, with the status it began with and empty sides,
// whose face count of 0 a build refuses.
morphels_FnBridge* morphels_createFnBridge(morphels_Op* op, morphels_Container sideA, const morphels_Surface* surfaceB,
                                           morphels_Container sideB) {
    auto bridge = std::make_unique<morphels_FnBridge>();
    const Mesh& mesh = op->mesh();
    const bool isOneSurface = &surfaceB->mesh == &mesh;
    std::optional<BridgeSide> a = BridgeSide::of(mesh, readList<Element>(sideA));
    std::optional<BridgeSide> b = BridgeSide::of(surfaceB->mesh, readList<Element>(sideB));
    if (!a || !b || a->links.size() != b->links.size() || a->isPeriodic() != b->isPeriodic() ||
        (isOneSurface && overlap(*a, *b)))
        return bridge.release();

    // A face comes back along B's link after going forward along A's, so a walk in step with A
    // meets B's links backwards. The shift below counts steps in that direction and has to come
    // second.
    b->reverse();
    if (b->isPeriodic()) b->start = b->placeAt(nearestShift(pointsAlong(mesh, *a), pointsAlong(surfaceB->mesh, *b)));
    bridge->a = std::move(*a);
    bridge->b = std::move(*b);
    if (!isOneSurface) {
        bridge->beforeAppend = mesh;
        bridge->appendIndex = op->append(surfaceB->mesh, true);
    }
    bridge->revision = mesh.revision;
    bridge->status = morphels_kSuccess;
    return bridge.release();
}

void morphels_destroyFnBridge(morphels_FnBridge* bridge) { delete bridge; }
morphels_Code morphels_FnBridge_statusOutcome(const morphels_FnBridge* bridge) { return bridge->status; }
std::uint32_t morphels_FnBridge_appendIndex(const morphels_FnBridge* bridge) { return bridge->appendIndex; }
void morphels_FnBridge_setNumSegments(morphels_FnBridge* bridge, std::int32_t segments) { bridge->segments = segments; }
void morphels_FnBridge_setRotations(morphels_FnBridge* bridge, double turns) { bridge->turns = turns; }
void morphels_FnBridge_setCleanBorderBridges(morphels_FnBridge*, bool) {}

bool morphels_FnBridge_alignment_isPeriodic(const morphels_FnBridge* bridge, std::uint32_t side) {
    return bridge->side(side).isPeriodic();
}

Index morphels_FnBridge_alignment_orientVert(const morphels_FnBridge* bridge, std::uint32_t side) {
    return bridge->side(side).vertAt(0);
}

bool morphels_FnBridge_alignment_setOrientVert(morphels_FnBridge* bridge, std::uint32_t side, Index vert) {
    return bridge->side(side).startAt(vert);
}

Index morphels_FnBridge_alignment_orientEdge(const morphels_FnBridge* bridge, std::uint32_t side) {
    return bridge->side(side).edges[bridge->side(side).linkPlaceAt(0)];
}

// An open side is turned by choosing its other end as the orient vertex. After toggling one closed
// side, the other must be toggled too, or both walks run alike and the build fails.
bool morphels_FnBridge_alignment_toggleOrientEdge(morphels_FnBridge* bridge, std::uint32_t side) {
    if (!bridge->side(side).isPeriodic()) return false;
    bridge->side(side).reverse();
    return true;
}

void morphels_FnBridge_alignment_getAlignmentPoints(const morphels_FnBridge* bridge, std::uint32_t side,
                                                    morphels_Container points) {
    const BridgeSide& walk = bridge->side(side);
    for (std::size_t step = 0; step < walk.verts.size(); ++step)
        addToList(points, morphels_ChainIndexRef{nullptr, {walk.vertAt(step), Kind::Vert}});
}

void morphels_FnBridge_alignment_edges(const morphels_FnBridge* bridge, std::uint32_t side, morphels_Container edges) {
    const BridgeSide& walk = bridge->side(side);
    for (std::size_t step = 0; step < walk.edges.size(); ++step)
        addToList(edges, morphels_ChainIndexRef{nullptr, {walk.edges[walk.linkPlaceAt(step)], Kind::Edge}});
}

morphels_Code morphels_FnBridge_build(const morphels_FnBridge* bridge, morphels_Op* op) {
    const Mesh& mesh = op->mesh();
    BridgeSide a = bridge->a;
    BridgeSide b = bridge->b;
    // A product of doubles cannot overflow as integers would, and zero or negative segments fall
    // below 1.
    const double faceCount = static_cast<double>(a.links.size()) * bridge->segments;
    const double angle = 2 * std::numbers::pi * bridge->turns;
    if (mesh.revision != bridge->revision || faceCount < 1 || faceCount > kMaxFaces || !std::isfinite(angle))
        return morphels_kInvalidArgument;
    if (a.reversed == b.reversed) return morphels_kFailure;

    // Runs without an append too, relying on an empty mesh to shift nothing.
    b.shiftBehind(bridge->beforeAppend);
    // Turning both walks keeps the same vertices paired, while A now follows its links as addBand
    // needs.
    if (a.reversed) {
        a.reverse();
        b.reverse();
    }
    const Axis axis(pointsAlong(mesh, a), pointsAlong(mesh, b));
    // Turns go round the axis but steps go along the walk, so the sign flips where A runs
    // clockwise. An open side cannot start elsewhere; there, only the rings between twist.
    if (b.isPeriodic()) shiftByTurns(b, axis.isRightHanded ? bridge->turns : -bridge->turns);
    // Must precede the band: a link inside a selected face becomes a border link only once that
    // face is gone, and addBand turns down others.
    for (const BridgeSide* side : {&a, &b})
        for (const Index face : side->faces) op->removeFace(face);
    const std::vector<Indices> rings = addRings(*op, a, b, axis, bridge->segments, bridge->turns);
    return addBand(*op, a, b, rings) ? morphels_kSuccess : morphels_kFailure;
}
