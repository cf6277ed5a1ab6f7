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

struct LoopState {
    /// Null until a strip is picked.
    DataCage* cage = nullptr;
    SlideSettings settings;
    /// These four have an entry for each rung of the strip. Ids, unlike handles, outlast an undo.
    std::vector<int> ring;
    std::vector<SlideTrack> tracks;
    std::vector<Point> previewPoints;
    std::vector<int> newVertices;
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
        if (!closed) addRung(opposite(rungs.back()), !fromOrigin);
    }

    void addRung(TopoMeshEdge rung, bool fromOrigin) {
        ring.push_back(DataCage::getId(rung));
        tracks.emplace_back(fromOrigin ? rung.vertex() : rung.endVertex(), rung);
        previewPoints.push_back(tracks.back().pointAt(settings.offset, settings.type));
    }

    bool insert() {
        if (!cage || inserted) return false;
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
