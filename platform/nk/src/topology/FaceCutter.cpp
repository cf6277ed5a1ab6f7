/*
 * Splits one face along curves in its parameter plane by relinking the rings of its trim edges.
 * The constructor flattens the edges of the loops near the cuts into mEdges, which the later steps
 * share. The caller first asks stretchesInside for the parts of a cutter that matter, then anchors
 * their ends so that the rings have a vertex there, and inserts each part as a pair of opposite
 * edges spliced into the corners at its ends. At the end, finish walks the changed rings, tells
 * outlines from holes by signed area, and hands them out to the old face and to new ones beside
 * it.
 */
#include "FaceCutter.h"

#include <nk/build.h>
#include <nk/build_topology.h>
#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/intersect_curves.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/ring.h>

#include <limits>
#include <unordered_set>

namespace nk {
namespace {

CurveFoot footOn(std::span<const Spline> curve, const Vec3& point) {
    CurveFoot best;
    for (const Spline& spline : curve) {
        const CurveFoot foot = closestPoint(spline, point);
        // On a tie the earlier spline keeps the foot.
        if (foot.distance < best.distance) best = foot;
    }
    return best;
}

/// Calls `visit(spline, range)` for short consecutive stretches of the curve until it returns false.
template <class Visit>
void walk(std::span<const Spline> curve, Visit visit) {
    for (const Spline& spline : curve) {
        // The steps grow with the degree: a cubic with three non-empty spans is walked in 18
        // stretches.
        const int steps = 2 * spline.degree();
        for (const int span : spline.basis.nonEmptySpans()) {
            const Interval range = spline.basis.range(span);
            for (int i = 0; i < steps; ++i)
                if (!visit(spline, Interval{range.at(double(i) / steps), range.at(double(i + 1) / steps)})) return;
        }
    }
}

/// About the farthest that the curve gets from `point`.
double reachFrom(const Vec3& point, std::span<const Spline> curve) {
    double reach = 0;
    walk(curve, [&](const Spline& spline, Interval range) {
        // Only the far end of each stretch is measured. A single straight span is thus sampled at
        // its middle and at its end.
        reach = std::max(reach, distance(point, spline.point(range.hi)));
        return true;
    });
    return reach;
}

/// The direction in which the curve first leaves a circle. Curves that start at the centre and do not cross leave it
/// in their order round the centre, even where they start out tangent.
double exitAngle(std::span<const Spline> curve, const Vec3& centre, double radius) {
    Vec3 exit;
    walk(curve, [&](const Spline& spline, Interval range) {
        if (distance(spline.point(range.hi), centre) < radius) return true;
        // Each halving keeps the inside point in `lo` and the outside point in `hi`, so 48 of them
        // close in on the exit to about rounding error.
        for (int i = 0; i < 48; ++i)
            (distance(spline.point(range.mid()), centre) < radius ? range.lo : range.hi) = range.mid();
        exit = spline.point(range.hi) - centre;
        return false;
    });
    return std::atan2(exit.y, exit.x);
}

/// A point inside the first span, away from the vertices.
Vec3 innerPoint(const nk_tedge* edge) {
    const Spline spline = flatten(edge->pcurve->first);
    return spline.point(spline.domain().at(0.4));
}

}  // namespace

// The curve is a flattened copy. Once the record is divided the copy is stale, and the Edge has to
// be built anew, as divideEdgesAt does.
FaceCutter::Edge::Edge(nk_tedge* edge) : record(edge), pcurve(flatten(edge->pcurve)) {
    for (const Spline& spline : pcurve) box.add(spline.box());
}

FaceCutter::FaceCutter(nk_face* face, double tolerance, const Box& reach) : mFace(face), mTolerance(tolerance) {
    for (nk_boundary* boundary : ring(face->first)) {
        // The vertices of a loop and the gaps between its edges lie in its box, and no test of a cut reaches farther
        // from them than a gap and a few tolerances.
        const Box box = boxOf(boundary);
        const double margin = box.diagonal() + 16 * tolerance;
        // A loop with an empty box or a margin that is not finite stays in play, since its box
        // cannot rule it out. With a diagonal of 5 and a tolerance of 0.001, a loop is kept whole
        // once its box is more than 5.016 away.
        if (!box.empty() && std::isfinite(margin) && !box.overlaps(reach, margin)) {
            mKeptLoops.push_back({boundary, box, mEdges.size()});
            continue;
        }
        mLoopsInPlay.push_back(boundary);
        for (nk_tedge* edge : ring(boundary->first)) {
            // A lone edge may come without links. Closing it on itself gives it the neighbours
            // that vertexRadius and join follow without a null check.
            if (!edge->next) link(edge, edge);
            addEdge(edge);
        }
    }
}

void FaceCutter::addEdge(nk_tedge* record) {
    // The size before the push is the slot of the new edge. The push may move the whole vector, so
    // no reference to an Edge may be held across this call.
    mEdgeIndex[record] = mEdges.size();
    mEdges.emplace_back(record);
}

// Throws for a record that was never added, so each neighbour reached through `prev` or `next`
// must be in the index.
const FaceCutter::Edge& FaceCutter::edgeOf(const nk_tedge* record) const { return mEdges[mEdgeIndex.at(record)]; }

double FaceCutter::vertexRadius(const Edge& edge) const {
    // With a tolerance of 0.001 and a gap of 0.003 to the edge before, the vertex reaches 0.005.
    return 2 * mTolerance + distance(edge.start(), edgeOf(edge.record->prev).end());
}

bool FaceCutter::startsAt(const Edge& edge, const Vec3& point) const {
    return distance(edge.start(), point) <= vertexRadius(edge);
}

bool FaceCutter::nearBoundary(const Vec3& point, double reach) const {
    return std::any_of(mEdges.begin(), mEdges.end(), [&](const Edge& edge) {
        // The box test comes first because it spares the search for the closest point on edges
        // that are far away.
        return edge.box.contains(point, reach) && footOn(edge.pcurve, point).distance <= reach;
    });
}

bool FaceCutter::grazesBoundary(const Spline& cutter, Interval range) const {
    // How far anchoring may move an end: at least the tolerance, or more where the end lies within
    // the reach of a vertex but off the start of its edge.
    double shift = mTolerance;
    for (const Vec3& end : {cutter.point(range.lo), cutter.point(range.hi)}) {
        bool anchored = nearBoundary(end, 2 * mTolerance);
        for (const Edge& edge : mEdges) {
            if (!startsAt(edge, end)) continue;
            anchored = true;
            shift = std::max(shift, distance(edge.start(), end));
        }
        // An end that touches no edge and no vertex is free and stays where it is, so the stretch
        // does not count as grazing.
        if (!anchored) return false;
    }
    const auto isNear = [&](double share) {
        return nearBoundary(cutter.point(range.at(share)), shift + 8 * mTolerance);
    };
    // All three inner samples must be close. With a tolerance and shift of 0.001 each, close means
    // within 0.009.
    return isNear(0.21) && isNear(0.47) && isNear(0.76);
}

std::vector<Interval> FaceCutter::stretchesInside(const Spline& cutter) const {
    const Box box = cutter.box();
    std::vector<double> stops{cutter.domain().lo, cutter.domain().hi};
    for (const Edge& edge : mEdges) {
        const double radius = vertexRadius(edge);
        if (!box.overlaps(edge.box, radius)) continue;
        for (const Crossing& crossing : intersect({&cutter, 1}, edge.pcurve, mTolerance)) stops.push_back(crossing.t1);

        // A cutter may slip through the gap between two edges without meeting either.
        const Vec3 before = edgeOf(edge.record->prev).end();
        if (distance(before, edge.start()) <= mTolerance) continue;
        for (const Crossing& crossing : intersect(cutter, line(before, edge.start(), {0, 1}, 2), mTolerance))
            stops.push_back(crossing.t1);
    }
    // Crossings arrive edge by edge, and a vertex may be reported by both of its edges. Sorting
    // brings such stops together, and the length test below drops the tiny stretches between them.
    std::sort(stops.begin(), stops.end());

    // A loop out of reach holds no point of the cutter, so it changes no answer here.
    const TrimRegion region(mLoopsInPlay);
    std::vector<Interval> stretches;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Interval range{stops[i - 1], stops[i]};
        const Vec3 from = cutter.point(range.lo), middle = cutter.point(range.mid()), to = cutter.point(range.hi);
        if (distance(from, middle) + distance(middle, to) <= 4 * mTolerance) continue;
        // True if a single vertex reaches the start, middle and end of the stretch, which then has
        // no inside part worth cutting.
        const auto swallows = [&](const Edge& edge) {
            return startsAt(edge, middle) && startsAt(edge, from) && startsAt(edge, to);
        };
        if (nearBoundary(middle, mTolerance) || std::any_of(mEdges.begin(), mEdges.end(), swallows)) continue;
        // No crossing was found between neighbouring stops, so the middle answers for the whole
        // stretch.
        if (region.contains(middle.xy()) && !grazesBoundary(cutter, range)) stretches.push_back(range);
    }
    return stretches;
}

void FaceCutter::divideEdgesAt(const Vec3& point) {
    const double reach = 2 * mTolerance;
    // The size is read anew on each pass, since dividing appends edges. The new halves are visited
    // too, but they now have a vertex at the point and are passed over.
    for (std::size_t i = 0; i < mEdges.size(); ++i) {
        const Edge& edge = mEdges[i];
        if (!edge.box.contains(point, reach) || startsAt(edge, point) || startsAt(edgeOf(edge.record->next), point))
            continue;
        const CurveFoot foot = footOn(edge.pcurve, point);
        // Both records are copied out here because the loop below replaces entries and may move
        // the vector, after which `edge` can no longer be used.
        nk_tedge* const record = edge.record;
        nk_tedge* const twin = record->partner;
        if (foot.distance > reach || !divideEdge(record, foot.t)) continue;

        // The division also changes the partner, which may belong to this same face. Its entry is
        // rebuilt here as well; a partner on another face has no entry and is not found.
        for (std::size_t k = 0, count = mEdges.size(); k < count; ++k) {
            nk_tedge* const divided = mEdges[k].record;
            if (divided != record && divided != twin) continue;
            mEdges[k] = Edge(divided);
            if (!mEdgeIndex.contains(divided->next)) addEdge(divided->next);
        }
    }
}

// Dividing comes first, so that an edge passing by offers a start to snap to. The nearest start
// then replaces `uv`, and the cut ends exactly on it; with none in reach `uv` comes back unchanged
// as a free end.
Vec2 FaceCutter::anchor(Vec2 uv) {
    const Vec3 point{uv.x, uv.y, 0};
    divideEdgesAt(point);
    const Edge* nearest = nullptr;
    for (const Edge& edge : mEdges)
        if (startsAt(edge, point) && (!nearest || distance(edge.start(), point) < distance(nearest->start(), point)))
            nearest = &edge;
    return nearest ? nearest->start().xy() : uv;
}

void FaceCutter::join(nk_tedge* leaving, nk_tedge* arriving, const nk_tedge* unjoined) {
    const Edge& cut = edgeOf(leaving);
    const Vec3 vertex = cut.start();
    std::vector<const Edge*> corners;
    // The radius shrinks to the shortest reach among the cut and the corner edges. At half of it
    // the circle is left by each of them, so exitAngle finds an exit for all.
    double radius = reachFrom(vertex, cut.pcurve);
    for (const Edge& edge : mEdges) {
        if (&edge == &cut || edge.record == unjoined || !startsAt(edge, vertex)) continue;
        const double reach = reachFrom(vertex, edge.pcurve);
        // An edge that starts and ends within the vertex has no direction worth comparing and
        // offers no corner.
        if (reach <= vertexRadius(edge) && startsAt(edgeOf(edge.record->next), vertex)) continue;
        corners.push_back(&edge);
        radius = std::min(radius, reach);
    }
    // Nothing else starts here, so the end stays free and the two sides of the cut remain linked
    // to each other.
    if (corners.empty()) return;

    const double heading = exitAngle(cut.pcurve, vertex, radius / 2);
    // The clockwise turn from the cut to the edge. For a cut heading at 90 degrees and edges at 0
    // and 180, the turns are 90 and 270, so the edge at 0 is the corner.
    const auto turnFrom = [&](const Edge* edge) {
        return Interval{0, 2 * kPi}.wrap(heading - exitAngle(edge->pcurve, vertex, radius / 2));
    };
    nk_tedge* const corner = (*std::min_element(corners.begin(), corners.end(), [&](auto* a, auto* b) {
                                 return turnFrom(a) < turnFrom(b);
                             }))->record;
    // This must come before the next link, which overwrites `corner->prev`.
    link(corner->prev, leaving);
    link(arriving, corner);
}

void FaceCutter::insert(const Spline& pcurve, const Spline& model) {
    nk_tedge* const forward = nk_bld_te(nullptr, nullptr, nullptr, toCurve(model), toCurve(pcurve));
    nk_tedge* const backward =
        nk_bld_te(nullptr, nullptr, nullptr, toCurve(reversed(model)), toCurve(reversed(pcurve)));
    // Linking each edge to the other makes a closed ring of two, which the joins then open at
    // either end.
    for (const auto& [edge, partner] : {std::pair{forward, backward}, std::pair{backward, forward}}) {
        link(edge, partner);
        edge->partner = partner;
        edge->boundary = mFace->first;
        // Reads the face's first loop and its first edge, so both must exist; finish takes them
        // away.
        edge->tolerance = mFace->first->first->tolerance;
        edge->pcurveTolerance = mTolerance;
        addEdge(edge);
    }
    // If the cut closes on itself, `backward` starts at this same vertex but is not spliced in
    // yet, so it is left out here. By the second join `forward` is in place and may serve as a
    // corner.
    join(forward, backward, backward);
    join(backward, forward, nullptr);
}

int FaceCutter::finish() {
    for (nk_boundary* boundary : mLoopsInPlay) {
        // The edges are taken off the old record before it goes to nk_db_bnd, as the tracing below
        // still walks them through mEdges.
        boundary->first = nullptr;
        nk_db_bnd(&boundary);
    }

    struct Loop {
        nk_boundary* boundary;
        double area;  ///< Not a number for a kept hole, which needs none.
        const Box* keptBox;
    };
    std::vector<Loop> outlines, holes;
    const auto sort = [&](nk_boundary* boundary, const Box* keptBox) {
        if (keptBox && boundary->type == NK_INNER)
            return holes.push_back({boundary, std::numeric_limits<double>::quiet_NaN(), keptBox});
        // Clockwise rings have a negative area and go to the holes together with slits. With a
        // tolerance of 0.001 and a diagonal of 10, an outline needs an area above 0.00001.
        const double area = signedArea(boundary);
        // A slit has no area but for rounding.
        (area > 1e-3 * mTolerance * boxOf(boundary).diagonal() ? outlines : holes).push_back({boundary, area, keptBox});
    };
    // The loops are taken in the order of their first edges, as if all had been traced.
    std::unordered_set<const nk_tedge*> traced;
    // Kept between calls, so each call goes on where the last one stopped. Edges are only ever
    // appended, so the counts stored in `before` still hold: a loop with 4 there comes after the
    // rings traced from the first four edges.
    std::size_t next = 0;
    const auto traceUpTo = [&](std::size_t end) {
        for (; next < end; ++next) {
            nk_tedge* const edge = mEdges[next].record;
            if (traced.contains(edge)) continue;
            for (const nk_tedge* member : ring(edge)) traced.insert(member);
            sort(nk_bld_bnd(nullptr, nullptr, nullptr, NK_OUTER, edge), nullptr);
        }
    };
    for (const KeptLoop& kept : mKeptLoops) {
        traceUpTo(kept.before);
        // Cuts the loop out of its old ring of boundaries, leaving a ring of one that can be
        // appended to a face.
        link(kept.boundary, kept.boundary);
        sort(kept.boundary, &kept.box);
    }
    traceUpTo(mEdges.size());
    // With no ring of positive area the first hole serves as the outline, so the face still gets
    // one. This relies on there being at least one loop.
    if (outlines.empty()) {
        outlines.push_back(holes.front());
        holes.erase(holes.begin());
        // The comparison of areas below needs a real number here.
        if (std::isnan(outlines.front().area)) outlines.front().area = signedArea(outlines.front().boundary);
    }

    // A hole belongs to the smallest outline round it, but never to the one on the other side of its own edges. A kept
    // hole lies wholly within one outline, which is the only one whose box holds its box when there is but one.
    std::vector<TrimRegion> regions;
    std::vector<Box> boxes;
    for (const Loop& outline : outlines) {
        regions.push_back(TrimRegion::ofLoop(outline.boundary));
        boxes.push_back(boxOf(outline.boundary));
    }
    // Starts at 0, so a hole that no outline proves to contain falls to the first one, and thus to
    // the original face.
    std::vector<std::size_t> owners(holes.size());
    std::vector<std::size_t> candidates;
    for (std::size_t h = 0; h < holes.size(); ++h) {
        candidates.clear();
        if (const Box* box = holes[h].keptBox) {
            for (std::size_t o = 0; o < outlines.size(); ++o)
                if (boxes[o].contains(box->min, mTolerance) && boxes[o].contains(box->max, mTolerance))
                    candidates.push_back(o);
            if (candidates.size() == 1) {
                owners[h] = candidates.front();
                continue;
            }
        }
        // Traced holes have no box to go by, so each outline is a candidate for them, as for a
        // kept hole that fits in no box.
        if (candidates.empty())
            for (std::size_t o = 0; o < outlines.size(); ++o) candidates.push_back(o);
        const nk_tedge* const sample = holes[h].boundary->first;
        const Vec3 point = innerPoint(sample);
        double smallest = kInfinity;
        for (const std::size_t o : candidates) {
            // Comparing areas first saves the point test. If outlines of area 100 and 9 both hold
            // the point, 9 wins in either order.
            if (outlines[o].area >= smallest || regions[o].classify(point.xy(), {mTolerance, mTolerance}) != NK_INSIDE)
                continue;
            smallest = outlines[o].area;
            owners[h] = o;
        }
    }

    // The original face takes the first outline. Each further one gets a face with its own copy of
    // the surface, placed after the last so that faces and outlines share their indices.
    std::vector<nk_face*> faces{mFace};
    while (faces.size() < outlines.size()) {
        nk_face* const piece = nk_bld_face(nullptr, nullptr, nullptr, nk_srf_copy(mFace->surface), nullptr);
        piece->shell = mFace->shell;
        insertAfter(faces.back(), piece);
        faces.push_back(piece);
    }
    const auto attach = [](nk_boundary* boundary, nk_face* face, int type) {
        boundary->face = face;
        boundary->type = type;
        appendRing(face->first, boundary);
    };
    // The old head may be a record dropped above, so the ring is built up again from nothing.
    mFace->first = nullptr;
    nk_boxdel(mFace);
    // Outlines go in before holes, which makes the outline the first loop of each face.
    for (std::size_t o = 0; o < outlines.size(); ++o) attach(outlines[o].boundary, faces[o], NK_OUTER);
    for (std::size_t h = 0; h < holes.size(); ++h) attach(holes[h].boundary, faces[owners[h]], NK_INNER);
    return static_cast<int>(faces.size()) - 1;
}

}  // namespace nk
