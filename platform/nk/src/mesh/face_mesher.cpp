/*
 * Triangulates one face in its parameter plane and lifts the result to space. The constructor maps
 * the outline onto an integer lattice and fixes its segments as boundaries; `fill` adds grid
 * nodes, creases and refinement; `divideEdges` may then split chosen edges; `mesh` gives out the
 * triangles. Entry k of `mVertices` describes vertex k of `mPlane`, so whatever adds a vertex to
 * one must add it to the other. A null `mGrid` means the face could not be laid out, and the later
 * steps then do nothing. New vertices take ids from the caller's counter.
 */
#include "face_mesher.h"

#include <nk/closest.h>

#include <bit>
#include <cmath>

#include "topology/ruler.h"

namespace nk::mesh {
namespace {

constexpr Direction kDirections[] = {Direction::U, Direction::V};

/// Never narrower than the grid, because the few points of a sliver's outline may lie on one parameter line.
Rect regionOf(const Outline& outline, const Grid& grid) {
    Box box{{grid.u.front(), grid.v.front(), 0}, {grid.u.back(), grid.v.back(), 0}};
    for (const std::vector<RimPoint>& polygon : outline.polygons)
        for (const RimPoint& point : polygon) box.add(Vec3{point.sample.uv.x, point.sample.uv.y, 0});
    return {{box.min.x, box.max.x}, {box.min.y, box.max.y}};
}

/// The largest power of two below `count`. Inserting points at this stride, then at half of it and so on, keeps both
/// the searches and the runs of flips short.
int coarsestStride(std::size_t count) { return static_cast<int>(std::bit_floor(std::max<std::size_t>(count, 2) - 1)); }

// The key is directed: ids 1 and 2 give 0x100000002, but 2 and 1 give 0x200000001. Ids must not be
// negative, or the sign bits of `to` would spill over `from`.
EdgeKey keyOf(int from, int to) { return static_cast<EdgeKey>(from) << 32 | static_cast<EdgeKey>(to); }

// Takes the rim's position rather than the surface point of its sample. The two may differ, and
// `Vertex::gap` records by how much.
MeshVertex meshVertexOf(const RimPoint& rim) {
    return {rim.position, rim.sample.normal, rim.sample.uv, rim.edge, rim.id};
}

}  // namespace

// `mVertices` starts with placeholders for the enclosing vertices, which keeps its numbering in
// step with that of `mPlane`. `mGrid` stays set only if the region has an extent, the scale is
// finite and the whole boundary went in.
FaceMesher::FaceMesher(const Chart& chart, const Grid& grid, const Criteria& criteria, const Outline& outline)
    : mChart(&chart),
      mCriteria(&criteria),
      mRegion(regionOf(outline, grid)),
      mEars(outline.ears),
      mVertices(Triangulation::kEnclosingVertices) {
    // Written as a negated test so that a NaN extent is turned away too.
    if (!(mRegion.u.length() > 0 && mRegion.v.length() > 0)) return;
    mGrid = &grid;
    const Vec2 aspect = grid.aspect;
    // The lattice is centred on the region, so a side of 1.9 reaches runs from -0.95 to 0.95 of
    // the reach and leaves a margin. With an aspect of 2 to 1, u spans 1.9 reaches and v 0.95.
    const double longSide = 1.9 * Triangulation::kReach / std::max(aspect.x, aspect.y);
    mScale = {longSide * aspect.x / mRegion.u.length(), longSide * aspect.y / mRegion.v.length()};
    if (std::isfinite(mScale.x + mScale.y)) {
        for (const std::vector<RimPoint>& polygon : outline.polygons) addPolygon(polygon);
        reserve(mSegments.size());
        insertRimPoints();
        if (insertBoundary()) return;
    }
    mGrid = nullptr;
}

void FaceMesher::reserve(std::size_t moreVertices) {
    mVertices.reserve(mVertices.size() + moreVertices);
    mPlane.reserve(mVertices.capacity());
}

// The casts drop the fraction, so nearby parameters can share a lattice point and `fromLattice`
// returns a value up to one step off. Within `mRegion` the results stay inside 0.95 of the reach.
LatticePoint FaceMesher::toLattice(Vec2 uv) const {
    const Vec2 offset = uv - mRegion.mid();
    return {static_cast<std::int32_t>(offset.x * mScale.x), static_cast<std::int32_t>(offset.y * mScale.y)};
}

Vec2 FaceMesher::fromLattice(LatticePoint point) const {
    return mRegion.mid() + Vec2{point.x / mScale.x, point.y / mScale.y};
}

// A point that is meant to lie on a crease is put exactly on it.
FaceMesher::Vertex FaceMesher::vertexAt(const Sample& sample) const {
    Vertex vertex{sample, sample.point};
    for (const Direction direction : kDirections) {
        const std::vector<double>& creases = mChart->creases(direction);
        // The tolerance scales with the region: a side of length 10 gives 1e-6, so a value of
        // 5.0000005 moves to a crease at 5. The search starts below the value by that much, which
        // finds a crease on either side of it.
        const double noise = 1e-7 * mRegion[direction].length();
        double& value = vertex.sample.uv[direction];
        const auto crease = std::lower_bound(creases.begin(), creases.end(), value - noise);
        if (crease == creases.end() || *crease > value + noise) continue;
        // The value must equal the crease to the last bit, because `insertCreases` looks it up by
        // binary search and compares with ==. Just the parameter moves; the point and normal stay
        // as sampled.
        value = *crease;
        vertex.onCrease = true;
    }
    return vertex;
}

// A pole belongs to this face alone, so it gets a point on each grid line, with the normal that holds there.
void FaceMesher::addPolygon(const std::vector<RimPoint>& polygon) {
    const int first = static_cast<int>(mSegments.size());
    const auto add = [&](const RimPoint& point) {
        // Links each segment to the one pushed after it; the last line of the method bends the
        // final link back to `first`, closing the loop. The vertex 0 is a placeholder until
        // `insertRimPoints` sets it.
        mSegments.push_back({point, 0, static_cast<int>(mSegments.size()) + 1});
    };
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        RimPoint point = polygon[k];
        add(point);
        if (point.strand >= 0) continue;
        const Vec2 from = point.sample.uv;
        const Vec2 to = polygon[(k + 1) % polygon.size()].sample.uv;
        // Compares the shares of the region that the run covers, multiplied out to avoid dividing.
        // In a region of 10 by 1, a run of 4 by 0.5 covers 40% of u and 50% of v, so it follows v.
        const bool alongU = std::abs(to.x - from.x) * mRegion.v.length() > std::abs(to.y - from.y) * mRegion.u.length();
        const Direction direction = alongU ? Direction::U : Direction::V;
        const Interval run{from[direction], to[direction]};
        // The range is handed over in ascending order and the marks are turned round afterwards if
        // the run descends, so the new points follow the outline's direction.
        std::vector<double> lines =
            marksWithin(mGrid->lines(direction), {std::min(run.lo, run.hi), std::max(run.lo, run.hi)});
        if (run.hi < run.lo) std::reverse(lines.begin(), lines.end());
        for (std::size_t line = 1; line + 1 < lines.size(); ++line) {
            // Only the sample changes, so the points along a pole share one id and one position.
            // `insertRimPoints` marks them as repeated, and `isVisible` rejects a triangle with
            // two of them as corners.
            point.sample = sampleOf(*mChart, lerp(from, to, run.fractionOf(lines[line])));
            add(point);
        }
    }
    mSegments.back().next = first;
}

void FaceMesher::insertRimPoints() {
    // The two sides of a slit, or of a pinch, become one vertex when they differ by little more than rounding.
    constexpr int kSamePlace = Triangulation::kReach >> 16;
    std::unordered_map<int, int> vertexOfId(mSegments.size());
    const auto insert = [&](Segment& segment, int neighbour) {
        const RimPoint& rim = segment.start;
        Vertex vertex = vertexAt(rim.sample);
        const LatticePoint point = toLattice(vertex.sample.uv);
        // The vertex count is a provisional entry. It is replaced below by what `insert` returns,
        // which can be an older vertex.
        const auto [known, isNew] = vertexOfId.try_emplace(rim.id, mPlane.vertexCount());
        if (!isNew) {
            const LatticePoint first = mPlane.point(segment.vertex = known->second);
            if (std::abs(first.x - point.x) < kSamePlace && std::abs(first.y - point.y) < kSamePlace) return;
            vertex.repeated = mVertices[known->second].repeated = true;
        }
        segment.vertex = mPlane.insert(point, neighbour);
        if (isNew) known->second = segment.vertex;
        // An index that `mVertices` already covers means that the point fell on an existing
        // vertex. That vertex keeps its own id and position, and `addStrayPoints` later ties this
        // rim point to it.
        if (segment.vertex < std::ssize(mVertices)) return;
        vertex.position = rim.position;
        // Capped at half the chord tolerance, so that the gaps at the two ends of an edge cannot
        // use up the whole tolerance in `judge` and make a flat edge fail.
        vertex.gap = std::min(distance(rim.position, rim.sample.point), 0.5 * mCriteria->chord);
        vertex.id = rim.id;
        vertex.edge = rim.edge;
        mVertices.push_back(vertex);
    };
    insert(mSegments[0], 0);
    // Runs are split breadth first, and off centre so that no regular pattern in the outline can keep step.
    std::vector<std::pair<int, int>> runs{{0, static_cast<int>(mSegments.size())}};
    for (std::size_t next = 0; next < runs.size(); ++next) {
        // Copied, not referenced, because adding runs below can move the storage. The start of a
        // run has always been inserted before the run is reached, so its vertex can serve as the
        // neighbour.
        const auto [begin, end] = runs[next];
        if (end - begin < 2) continue;
        // The share varies from 0.25 to just under 0.75, which puts `middle` strictly between the
        // ends. A first run of 0 to 100 gives 1 + int(0.25 * 99) = 25 and leaves 0 to 25 and 25 to
        // 100.
        const double share = 0.25 + static_cast<double>(next * 2531 % 4096) / 8192;
        const int middle = begin + 1 + static_cast<int>(share * (end - begin - 1));
        insert(mSegments[middle], mSegments[begin].vertex);
        runs.insert(runs.end(), {{begin, middle}, {middle, end}});
    }
}

bool FaceMesher::insertBoundary() {
    // The segment's index goes along with the boundary, so that half-edges and detours can be
    // traced back to their rim points.
    for (int k = 0; k < std::ssize(mSegments); ++k)
        if (!mPlane.addBoundary(mSegments[k].vertex, mSegments[mSegments[k].next].vertex, k)) return false;
    // Adding boundaries can leave the plane with more vertices than were inserted here. Each gets
    // a sample from its lattice point, which restores the matching numbering; their ids come
    // later, in `fill`.
    while (std::ssize(mVertices) < mPlane.vertexCount())
        mVertices.push_back(vertexAt(sampleOf(*mChart, fromLattice(mPlane.point(static_cast<int>(mVertices.size()))))));
    mPlane.classify();
    return true;
}

std::vector<RimPoint> FaceMesher::tangledSegments() const {
    std::vector<RimPoint> tangled;
    if (!mGrid) return tangled;
    for (const Triangulation::Detour& detour : mPlane.detours()) tangled.push_back(mSegments[detour.segment].start);
    for (int halfEdge = 0; halfEdge < 3 * mPlane.triangleCount(); ++halfEdge) {
        // A simple outline has windings of 0 and 1 alone. A loop run backwards gives -1 and an
        // overlap gives 2, and the segments round such triangles are reported, possibly more than
        // once.
        const int winding = mPlane.winding(halfEdge / 3);
        if (winding != 0 && winding != 1 && mPlane.isBoundary(halfEdge))
            tangled.push_back(mSegments[mPlane.segmentOf(halfEdge)].start);
    }
    return tangled;
}

void FaceMesher::fill(int& nextId) {
    if (!mGrid) return;
    // Each node is met by about four points: itself and the middles of the edges to its neighbours.
    const std::size_t nodes = mGrid->u.size() * mGrid->v.size();
    // For a grid of 10 by 10 this weighs 400 points against 40 lines, the grid's own and those
    // halfway between them.
    if (ChartLines::pays(4 * nodes, 2 * (mGrid->u.size() + mGrid->v.size()))) mLines.emplace(gridLines());
    insertGridNodes();
    // Creases follow the grid nodes, because just the vertices present at this moment are joined
    // along them.
    for (const Direction direction : kDirections) insertCreases(direction);
    numberVertices(nextId);
    refine(nextId);
    mLines.reset();
}

ChartLines FaceMesher::gridLines() const {
    const auto withMiddles = [](const std::vector<double>& lines) {
        std::vector<double> all(lines);
        for (std::size_t k = 1; k < lines.size(); ++k) all.push_back(0.5 * (lines[k - 1] + lines[k]));
        return all;
    };
    return ChartLines(*mChart, withMiddles(mGrid->u), withMiddles(mGrid->v));
}

Sample FaceMesher::sampleAt(Vec2 uv) const {
    if (!mLines) return sampleOf(*mChart, uv);
    const SurfacePoint at = mLines->evaluate(uv);
    return {uv, at.point, mChart->normal(uv, at)};
}

// Walks back from the end and stops at the first vertex that has an id, so unnumbered vertices
// must form the tail. With `nextId` at 100 and three new vertices, the last gets 100 and the first
// 102.
void FaceMesher::numberVertices(int& nextId) {
    for (auto vertex = mVertices.rbegin(); vertex != mVertices.rend() && vertex->id < 0; ++vertex)
        vertex->id = nextId++;
}

// When the plane declines the point, `mVertices` is left alone too, so the numberings still agree.
// The sample is taken at `uv` itself, not at its rounded lattice point.
bool FaceMesher::insertInside(Vec2 uv, int triangle) {
    if (mPlane.insertInside(toLattice(uv), triangle) == Triangulation::kNone) return false;
    mVertices.push_back(vertexAt(sampleAt(uv)));
    return true;
}

void FaceMesher::insertGridNodes() {
    const int columns = static_cast<int>(mGrid->u.size());
    const int rows = static_cast<int>(mGrid->v.size());
    if (columns < 3 || rows < 3) return;

    reserve(static_cast<std::size_t>(columns) * rows);

    // A node close to the boundary would only make slivers.
    constexpr double kClearance = 0.4;
    std::vector<char> crowded(static_cast<std::size_t>(columns) * rows);
    const auto inCells = [&](const Segment& segment) {
        const Vec2 uv = segment.start.sample.uv;
        return Rect{{0, columns - 1.0}, {0, rows - 1.0}}.clamp(
            {positionAmong(mGrid->u, uv.x), positionAmong(mGrid->v, uv.y)});
    };
    for (const Segment& segment : mSegments) {
        const Vec2 from = inCells(segment);
        const Vec2 to = inCells(mSegments[segment.next]);
        // Keeps the samples less than a third of a cell apart: a segment of 2 cells gets 7 steps
        // of about 0.29. Its end is left out, being the start of the next segment.
        const double steps = 1 + std::floor(3 * distance(from, to));
        for (double step = 0; step < steps; ++step) {
            const Vec2 at = lerp(from, to, step / steps);
            const int i = static_cast<int>(std::lround(at.x));
            const int j = static_cast<int>(std::lround(at.y));
            // A sample at (2.3, 4.1) rules out node (2, 4), while one at (2.45, 4.1) rules out
            // none.
            if (std::abs(at.x - i) < kClearance && std::abs(at.y - j) < kClearance) crowded[j * columns + i] = true;
        }
    }

    for (int stride = coarsestStride(std::max(columns, rows)); stride > 0; stride /= 2) {
        const int lastColumn = (columns - 2) / stride * stride;
        for (int j = stride; j < rows - 1; j += stride) {
            for (int step = stride; step <= lastColumn; step += stride) {
                // Rows run in alternate directions, so that successive nodes are neighbours and
                // the last visited triangle is a near starting point. With a last column of 8 and
                // a stride of 4, one row goes 4, 8 and another 8, 4.
                const int i = j / stride % 2 ? step : lastColumn + stride - step;
                // The flag also marks nodes already handled, because each finer stride passes over
                // those of the coarser ones again.
                if (!std::exchange(crowded[j * columns + i], true))
                    insertInside({mGrid->u[i], mGrid->v[j]}, mPlane.lastVisited());
            }
        }
    }
}

void FaceMesher::insertCreases(Direction direction) {
    const std::vector<double>& creases = mChart->creases(direction);
    if (creases.empty()) return;
    const auto placeOf = [&](int vertex) {
        const Vec2 uv = mVertices[vertex].sample.uv;
        return std::pair(uv[direction], uv[other(direction)]);
    };
    std::vector<int> onCreases;
    // `onCrease` may have been set by the other direction, so the value is looked up among this
    // direction's creases as well.
    for (int vertex = 0; vertex < std::ssize(mVertices); ++vertex)
        if (mVertices[vertex].onCrease && std::binary_search(creases.begin(), creases.end(), placeOf(vertex).first))
            onCreases.push_back(vertex);
    std::sort(onCreases.begin(), onCreases.end(), [&](int a, int b) { return placeOf(a) < placeOf(b); });
    // Sorting by crease and then along it puts neighbours side by side. Of (0.5, 0), (0.5, 0.3)
    // and (0.7, 0), the first two are joined and the third is on another crease.
    for (std::size_t k = 1; k < onCreases.size(); ++k)
        if (placeOf(onCreases[k - 1]).first == placeOf(onCreases[k]).first)
            mPlane.addCrease(onCreases[k - 1], onCreases[k]);
}

void FaceMesher::refine(int& nextId) {
    if (mGrid->isCapped || !mCriteria->adaptive) return;
    // Bounds the work on geometry that does not settle: 1000 vertices may grow to about 66,000,
    // and from 90,625 upwards the limit is 1,500,000. It is taken afresh from the current count at
    // each call.
    const std::size_t mostVertices = std::min<std::size_t>(16 * mVertices.size() + 50'000, 1'500'000);
    for (bool improved = true; improved;) {
        improved = false;
        // Triangles made in this sweep wait for the next, so that the mesh grows evenly.
        const int count = mPlane.triangleCount();
        for (int triangle = 0; triangle < count && mVertices.size() < mostVertices; ++triangle) {
            if (!mPlane.isFresh(triangle)) continue;
            // Settled before `improve`, because an insertion can reshape this very triangle, and
            // settling afterwards would wipe out any fresh mark it received.
            mPlane.settle(triangle);
            if (mPlane.winding(triangle) <= 0 || !isVisible(triangle) || !improve(triangle)) continue;
            // Numbered at once, because `isVisible` compares ids, and two vertices still without
            // one would look like the same point.
            numberVertices(nextId);
            improved = true;
        }
    }
    mVerdicts = {};
}

// Corners with one id are one point of the model, as at a pole or on the two sides of a slit, so
// such a triangle has no area in space.
bool FaceMesher::isVisible(int triangle) const {
    const auto idAt = [&](int corner) { return mVertices[mPlane.origin(3 * triangle + corner)].id; };
    return mPlane.winding(triangle) != 0 && idAt(0) != idAt(1) && idAt(1) != idAt(2) && idAt(2) != idAt(0);
}

Vec2 FaceMesher::middleOf(int halfEdge) const {
    return 0.5 * (mVertices[mPlane.origin(halfEdge)].sample.uv + mVertices[mPlane.target(halfEdge)].sample.uv);
}

// A third of the way from the middle of one side to the opposite corner is the centroid: (0, 0),
// (3, 0), (0, 3) give (1.5, 0) and then (1, 1).
Vec2 FaceMesher::centreOf(int triangle) const {
    return lerp(middleOf(3 * triangle), mVertices[mPlane.origin(3 * triangle + 2)].sample.uv, 1.0 / 3);
}

// On a crease the normal is that of the side on which the triangle lies.
Sample FaceMesher::sampleWithin(int triangle, Sample sample, bool onCrease) const {
    // A step of 1e-5 of the way to the centre settles the side while hardly moving. The point and
    // parameters are kept as they were.
    if (onCrease) sample.normal = sampleOf(*mChart, lerp(sample.uv, centreOf(triangle), 1e-5)).normal;
    return sample;
}

FaceMesher::Verdict FaceMesher::judge(int halfEdge) {
    const int from = mPlane.origin(halfEdge);
    const int to = mPlane.target(halfEdge);
    // Half-edge numbers are reused as the mesh changes, so a stored verdict counts only if its end
    // vertices still match. The twin runs the other way, hence the swapped comparison.
    if (const Verdict& own = mVerdicts[halfEdge]; own.from == from && own.to == to) return own;
    if (const Verdict& twin = mVerdicts[mPlane.twin(halfEdge)]; twin.from == to && twin.to == from) return twin;

    const Vertex& a = mVertices[from];
    const Vertex& b = mVertices[to];
    const Sample start = sampleWithin(halfEdge / 3, a.sample, a.onCrease);
    const Sample end = sampleWithin(halfEdge / 3, b.sample, b.onCrease);
    const Bulge bulge(start, sampleWithin(halfEdge / 3, sampleAt(middleOf(halfEdge)), a.onCrease && b.onCrease), end);
    const double length = distance(a.position, b.position);
    // The mesh's edge joins rim positions that can lie off the surface, so the mean gap of its two
    // ends is added to the bulge.
    const bool fails = bulge.greatest + 0.5 * (a.gap + b.gap) > mCriteria->chord || length > mCriteria->maxLength ||
                       mCriteria->turnsTooFar(start.normal, end.normal, length);
    // `fails` is recorded only where the options still allow a division, so an edge that may not
    // be divided does not keep `improve` busy.
    return mVerdicts[halfEdge] = {from, to, static_cast<float>(bulge.atMiddle),
                                  fails && mCriteria->mayDivide(mChart->spansBetween(start.uv, end.uv)),
                                  bulge.aside > mCriteria->chord};
}

// Halves the longest edge that fails, or else puts a point in the middle if that sags too far.
bool FaceMesher::improve(int triangle) {
    // Three entries per triangle are needed; the fourth is slack, so that not every insertion
    // brings a resize.
    if (std::ssize(mVerdicts) < 3 * mPlane.triangleCount()) mVerdicts.resize(4 * mPlane.triangleCount());
    int worst = Triangulation::kNone;
    double longest = 0;
    double bulgeAtCentre = 0;
    double gap = 0;
    bool veers = false;
    for (int halfEdge = 3 * triangle; halfEdge < 3 * triangle + 3; ++halfEdge) {
        const Verdict verdict = judge(halfEdge);
        // A quadratic height that is zero at the corners has 4/9 of the sum of its edge heights at
        // the centroid: three bulges of 0.03 give 0.04.
        bulgeAtCentre += 4.0 / 9 * verdict.bulge;
        veers = veers || verdict.veers;
        gap += mVertices[mPlane.origin(halfEdge)].gap / 3;
        // Boundary edges are not split here, but they have already added their share to the
        // estimate at the centre.
        if (!verdict.fails || mPlane.isBoundary(halfEdge)) continue;
        const LatticePoint a = mPlane.point(verdict.from);
        const LatticePoint b = mPlane.point(verdict.to);
        // Lengths are compared on the lattice, where the grid's aspect has been applied and u and
        // v are commensurate.
        const double length = norm(Vec2{static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y)});
        if (length <= longest) continue;
        longest = length;
        worst = halfEdge;
    }
    if (worst != Triangulation::kNone) return insertInside(middleOf(worst), triangle);
    // The estimate is exact for a quadric, so only a triangle near the limit needs measuring.
    return (veers || std::abs(bulgeAtCentre) + gap > 0.85 * mCriteria->chord) && sagsAtCentre(triangle, gap) &&
           insertInside(centreOf(triangle), triangle);
}

bool FaceMesher::sagsAtCentre(int triangle, double gap) const {
    const Sample& a = mVertices[mPlane.origin(3 * triangle)].sample;
    const Sample& b = mVertices[mPlane.origin(3 * triangle + 1)].sample;
    const Sample& c = mVertices[mPlane.origin(3 * triangle + 2)].sample;
    const Sample centre = sampleOf(*mChart, centreOf(triangle));
    const Vec3 centroid = (a.point + b.point + c.point) / 3;
    const Vec3 offset = centre.point - centroid;
    // Uneven parameters slide the sample along the surface; the triangle's own plane is blind to that.
    const Vec3 facet = normalized(cross(b.point - a.point, c.point - a.point));
    // The facet's normal is consulted only within about 26 degrees of the surface's, because the
    // plane of a sliver can point almost anywhere.
    double sag = std::max(std::abs(dot(offset, centre.normal)),
                          dot(facet, centre.normal) > 0.9 ? std::abs(dot(offset, facet)) : 0);
    // The search for the closest point is kept for samples more than a tolerance from the
    // centroid, and it starts from the centre's parameters, which must lie in the domain.
    if (const Rect domain = mChart->surface().domain(); norm(offset) > mCriteria->chord && domain.contains(centre.uv)) {
        const SurfaceFoot foot = closestPointNear(mChart->surface(), centroid, centre.uv, domain);
        sag = std::max(sag, foot.distance);
    }
    // With a tolerance of 0.1, `improve` asks for this measurement from an estimate of 0.085, and
    // the triangle is divided above 0.098.
    return sag + gap > 0.98 * mCriteria->chord &&
           mCriteria->mayDivide(std::max(mChart->spansBetween(a.uv, b.uv), mChart->spansBetween(a.uv, c.uv)));
}

// Visits the edges whose pair of ids may occur elsewhere as well: those with both ends on the rim,
// or with an end whose id stands at several vertices. Other edges have an end with an id of its
// own.
template <class Visit>
void FaceMesher::forEachExposedEdge(Visit&& visit) const {
    if (!mGrid) return;
    for (int halfEdge = 0; halfEdge < 3 * mPlane.triangleCount(); ++halfEdge) {
        if (mPlane.winding(halfEdge / 3) <= 0) continue;
        const Vertex& a = mVertices[mPlane.origin(halfEdge)];
        const Vertex& b = mVertices[mPlane.target(halfEdge)];
        if (((a.edge && b.edge) || a.repeated || b.repeated) && isVisible(halfEdge / 3))
            visit(halfEdge, keyOf(a.id, b.id));
    }
}

// Appends to `keys` without sorting, whereas `divideEdges` needs them in ascending order. Ears
// have no place in `mPlane`, so their edges are added separately.
void FaceMesher::listExposedEdges(std::vector<EdgeKey>& keys) const {
    forEachExposedEdge([&](int, EdgeKey key) { keys.push_back(key); });
    for (const auto& [a, b, c] : mEars)
        if (a.id != b.id && b.id != c.id && c.id != a.id)
            keys.insert(keys.end(), {keyOf(a.id, b.id), keyOf(b.id, c.id), keyOf(c.id, a.id)});
}

void FaceMesher::divideEdges(std::span<const EdgeKey> keys, int& nextId) {
    // The middles are gathered first, because inserting during the walk would change the
    // half-edges being visited.
    std::vector<std::pair<Vec2, int>> middles;
    forEachExposedEdge([&](int halfEdge, EdgeKey key) {
        if (!mPlane.isBoundary(halfEdge) && std::binary_search(keys.begin(), keys.end(), key))
            middles.emplace_back(middleOf(halfEdge), halfEdge / 3);
    });
    if (middles.empty()) return;
    for (const auto& [uv, triangle] : middles) insertInside(uv, triangle);
    numberVertices(nextId);
    refine(nextId);
}

// A rim point that had to share another's vertex is tied to that vertex by slivers.
void FaceMesher::addStrayPoints(FaceMesh& mesh) const {
    std::vector<int> own;
    for (const Segment& segment : mSegments) {
        const RimPoint& rim = segment.start;
        // Strays are appended behind the plane's vertices, so this must run before the ears are
        // added: the loop below takes any surplus over `mVertices` as a sign of strays.
        const bool isStray = mVertices[segment.vertex].id != rim.id;
        own.push_back(isStray ? static_cast<int>(mesh.vertices.size()) : segment.vertex);
        if (isStray) mesh.vertices.push_back(meshVertexOf(rim));
    }
    for (std::size_t k = 0; k < mSegments.size() && mesh.vertices.size() > mVertices.size(); ++k) {
        const Segment& segment = mSegments[k];
        if (!segment.start.shared) continue;
        // These two triangles fill the strip between the segment's own two points and the vertices
        // that stand for them in the plane.
        mesh.triangles.push_back({own[k], own[segment.next], mSegments[segment.next].vertex});
        mesh.triangles.push_back({own[k], mSegments[segment.next].vertex, segment.vertex});
    }
}

FaceMesh FaceMesher::mesh() const {
    FaceMesh mesh;
    if (!mGrid) return mesh;
    mesh.vertices.reserve(mVertices.size());
    // Every vertex is copied, even one that no triangle uses, so that the plane's numbers serve
    // directly as mesh indices. A single position that is not finite empties the whole result.
    for (const Vertex& vertex : mVertices) {
        if (!isFinite(vertex.position)) return {};
        mesh.vertices.push_back({vertex.position, vertex.sample.normal, vertex.sample.uv, vertex.edge, vertex.id});
    }
    mesh.triangles.reserve(mPlane.triangleCount());
    for (int first = 0; first < 3 * mPlane.triangleCount(); first += 3) {
        const int winding = mPlane.winding(first / 3);
        // A negative winding swaps the last two corners, giving 0, 2, 1. One copy is made per
        // layer, so -2 yields two reversed triangles and 0 yields none.
        const int turn = winding > 0 ? 1 : 2;
        for (int layer = 0; layer < std::abs(winding); ++layer)
            mesh.triangles.push_back(
                {mPlane.origin(first), mPlane.origin(first + turn), mPlane.origin(first + 3 - turn)});
    }
    // Closes the opening between the segment's straight edge and its path through `via`.
    for (const Triangulation::Detour& detour : mPlane.detours())
        if (mSegments[detour.segment].start.shared) mesh.triangles.push_back({detour.from, detour.to, detour.via});
    addStrayPoints(mesh);
    for (const Outline::Ear& ear : mEars) {
        const int first = static_cast<int>(mesh.vertices.size());
        for (const RimPoint& corner : ear) mesh.vertices.push_back(meshVertexOf(corner));
        mesh.triangles.push_back({first, first + 1, first + 2});
    }
    return mesh;
}

}  // namespace nk::mesh
