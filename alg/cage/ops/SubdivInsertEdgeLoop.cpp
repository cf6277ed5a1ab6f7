#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivTopology.h>

#include <algorithm>
#include <deque>

#include "Sliding.h"
#include "morphel/FnInsertEdge.h"

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using skLinear::AffineMatrix;
using skLinear::Point;

namespace {

TopoMeshEdge opposite(TopoMeshEdge edge) { return edge.next().next(); }
bool isInQuad(TopoMeshEdge edge) { return edge && edge.face().isQuad(); }

/// A face beyond an end of an open strip, which gets the vertex that the loop makes on its side.
struct EndFace {
    std::vector<Point> corners;
    /// For each corner, the track whose vertex follows it; -1 where none does.
    std::vector<int> tracks;
};

struct LoopState {
    /// Null until a strip is picked.
    DataCage* cage = nullptr;
    SlideSettings settings;
    /// These four have an entry for each rung of the strip. Ids, unlike handles, outlast an undo.
    std::vector<int> ring;
    std::vector<SlideTrack> tracks;
    std::vector<Point> previewPoints;
    std::vector<int> newVertices;
    std::vector<EndFace> endFaces;
    std::vector<TopoMeshEdge> newEdges;
    bool closed = false;
    bool inserted = false;
};

}  // namespace

struct SubdivInsertEdgeLoopImpl : sk::ImplBase, LoopState {
    void prepare(TopoMeshEdge start, TopoMeshVertex vertex) {
        // All these run the same way across the strip, each in the quad that follows it.
        std::deque<TopoMeshEdge> rungs;
        for (TopoMeshEdge rung = start; !closed && isInQuad(rung); closed = rung == start) {
            rungs.push_back(rung);
            rung = opposite(rung).twin();
        }
        for (TopoMeshEdge back = start.twin(); !closed && isInQuad(back); back = rungs.front().twin())
            rungs.push_front(opposite(back));

        const bool fromOrigin = vertex == start.vertex();
        for (const TopoMeshEdge rung : rungs) addRung(rung, fromOrigin);
        if (closed) return;
        addRung(opposite(rungs.back()), !fromOrigin);
        addEndFaces(rungs.front(), opposite(rungs.back()));
    }

    /// The faces beyond the two end rungs, of which there may be one, or none on a border.
    void addEndFaces(TopoMeshEdge first, TopoMeshEdge last) {
        const std::pair<TopoMeshEdge, int> sides[] = {{first.twin(), 0},
                                                      {last.twin(), static_cast<int>(tracks.size()) - 1}};
        for (const TopoMeshEdge side : {sides[0].first, sides[1].first}) {
            if (!side || (side == sides[1].first && sides[0].first && side.face() == sides[0].first.face())) continue;
            EndFace& face = endFaces.emplace_back();
            for (const TopoMeshEdge edge : side.face().edges()) {
                face.corners.push_back(edge.vertex().point());
                face.tracks.push_back(edge == sides[0].first   ? sides[0].second
                                      : edge == sides[1].first ? sides[1].second
                                                               : -1);
            }
        }
    }

    void addRung(TopoMeshEdge rung, bool fromOrigin) {
        ring.push_back(DataCage::getId(rung));
        tracks.emplace_back(fromOrigin ? rung.vertex() : rung.endVertex(), rung);
        previewPoints.push_back(tracks.back().pointAt(settings.offset, settings.type));
    }

    /// Whether, with the new vertices where the slide puts them, each lies between the ends of its rung, each quad of
    /// the strip is cut into two that keep its way round, and each face beyond an end stays a simple polygon.
    bool fitsInFaces() const {
        std::vector<Point> targets;
        for (const SlideTrack& track : tracks) {
            targets.push_back(targetOn(track, settings));
            if (!track.holdsBetweenEnds(targets.back())) return false;
        }
        const std::size_t quads = closed ? tracks.size() : tracks.size() - 1;
        for (std::size_t i = 0; i < quads; ++i) {
            const std::size_t j = (i + 1) % tracks.size();
            const SlideTrack &a = tracks[i], &b = tracks[j];
            const Outline quad({a.nearEnd, a.farEnd, b.farEnd, b.nearEnd});
            if (!quad.holdsSimple({a.nearEnd, targets[i], targets[j], b.nearEnd}) ||
                !quad.holdsSimple({targets[i], a.farEnd, b.farEnd, targets[j]}))
                return false;
        }
        for (const EndFace& face : endFaces) {
            std::vector<Point> polygon;
            for (std::size_t i = 0; i < face.corners.size(); ++i) {
                polygon.push_back(face.corners[i]);
                if (face.tracks[i] >= 0) polygon.push_back(targets[static_cast<std::size_t>(face.tracks[i])]);
            }
            if (!Outline(face.corners).holdsSimple(polygon)) return false;
        }
        return true;
    }

    bool insert() {
        // The kernel cuts through the middles of the rungs, wherever the slide then takes the cuts.
        if (!cage || inserted || !fitsInFaces()) return false;
        CageEdit edit(*cage, SubdivTopoManip::Revert);
        morphel::FnInsertEdge insertion;
        if (insertion.setSelection(edit.refs(ring, morphel::TopoType::Edge)) != morphel::Outcome::kSuccess ||
            !edit.commitIf(insertion.performInsertion(false, false, true, 0.5, edit.scope())))
            return false;
        newEdges = cageEdgesOf(*cage, insertion.getNewEdges());
        findNewVertices();
        inserted = true;
        return true;
    }

    /// Each lies in the middle of its rung.
    void findNewVertices() {
        std::vector<TopoMeshVertex> left = SubdivTopology(*cage).getVertices(newEdges);
        // They were made rung by rung, so each search ends at once.
        std::reverse(left.begin(), left.end());
        for (const SlideTrack& track : tracks) {
            const Point middle = skLinear::combine(track.nearEnd, track.farEnd);
            const auto found = std::find_if(left.rbegin(), left.rend(),
                                            [&](TopoMeshVertex v) { return skLinear::equivalent(v.point(), middle); });
            newVertices.push_back(found == left.rend() ? -1 : DataCage::getId(*found));
            if (found != left.rend()) left.erase(std::next(found).base());
        }
    }

    void slide() const {
        if (!inserted) return;
        SlideTargets targets;
        addSlideTargets(targets, *cage, newVertices, tracks, settings);
        SubdivMoveCV::moveCV(*cage, std::move(targets));
    }

    std::vector<Point> polyline(std::vector<Point> points, const AffineMatrix& matrix) const {
        if (closed) points.push_back(points.front());
        return transformed(std::move(points), matrix);
    }

    std::vector<Point> ends(Point SlideTrack::*end) const {
        std::vector<Point> points;
        for (const SlideTrack& track : tracks) points.push_back(track.*end);
        return points;
    }
};

SubdivInsertEdgeLoop::SubdivInsertEdgeLoop() : mImpl(std::make_unique<SubdivInsertEdgeLoopImpl>()) {}
SubdivInsertEdgeLoop::SubdivInsertEdgeLoop(const SubdivInsertEdgeLoop&) = default;
SubdivInsertEdgeLoop::SubdivInsertEdgeLoop(SubdivInsertEdgeLoop&&) noexcept = default;
SubdivInsertEdgeLoop::~SubdivInsertEdgeLoop() = default;

bool SubdivInsertEdgeLoop::setParams(DataCage& cage, TopoMeshEdge edge, TopoMeshVertex vertex, double offset,
                                     SubdivInsertEdgeInsertType type, bool edgeFlow) {
    static_cast<LoopState&>(*mImpl) = {};
    if (DataCage::getId(edge) < 0 || (vertex != edge.vertex() && vertex != edge.endVertex())) return false;
    if (!isInQuad(edge) && !isInQuad(edge.twin())) return false;
    mImpl->cage = &cage;
    mImpl->settings = {offset, type, edgeFlow};
    mImpl->prepare(edge, vertex);
    return true;
}

bool SubdivInsertEdgeLoop::insertLoop() {
    if (!mImpl->insert()) return false;
    mImpl->slide();
    return true;
}

void SubdivInsertEdgeLoop::slideLoop(double offset) {
    mImpl->settings.offset = offset;
    mImpl->slide();
}

void SubdivInsertEdgeLoop::changeEdgeFlow(bool edgeFlow) {
    mImpl->settings.edgeFlow = edgeFlow;
    mImpl->slide();
}

void SubdivInsertEdgeLoop::changeInsertType(SubdivInsertEdgeInsertType type) {
    mImpl->settings.type = type;
    mImpl->slide();
}

const std::vector<Point> SubdivInsertEdgeLoop::getPreviewPoints(const AffineMatrix& matrix) const {
    return mImpl->polyline(mImpl->previewPoints, matrix);
}

const std::vector<Point> SubdivInsertEdgeLoop::getManipNegativePoints(const AffineMatrix& matrix) const {
    return mImpl->polyline(mImpl->ends(&SlideTrack::nearEnd), matrix);
}

const std::vector<Point> SubdivInsertEdgeLoop::getManipPositivePoints(const AffineMatrix& matrix) const {
    return mImpl->polyline(mImpl->ends(&SlideTrack::farEnd), matrix);
}

const std::vector<TopoMeshEdge>& SubdivInsertEdgeLoop::getNewEdges() const { return mImpl->newEdges; }

}  // namespace skVek
