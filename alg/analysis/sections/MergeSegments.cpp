#include "sections/chain_segments.h"

#include <nk/build.h>
#include <strata/CompactMesh.h>
#include <strata/PointGrid.h>

#include <algorithm>

namespace skVek {

using skGeom::MeshCoord;
using skGeom::Segment;
using skLinear::Point;
using skLinear::PointFlt;

namespace {

std::vector<skGeom::PointGrid::Entry> endPointsOf(const std::deque<Segment>& segments) {
    std::vector<skGeom::PointGrid::Entry> points;
    points.reserve(2 * segments.size());
    for (const Segment& segment : segments) {
        points.push_back({segment.start});
        points.push_back({segment.end});
    }
    return points;
}

/// Works on end numbers: 2i is the start of segment i and 2i + 1 its end, so `end ^ 1` is the opposite end.
class Chainer {
public:
    Chainer(const std::deque<Segment>& segments, const MergeSegments::VertexMergeVeto* veto, float tolerance)
        : mSegments(segments),
          mVeto(veto),
          mTolerance(tolerance),
          mGrid(endPointsOf(segments), tolerance),
          mUsed(static_cast<int>(segments.size())) {}

    /// The chain through a segment, or false when that is part of an earlier one.
    bool chainFrom(int segment, std::vector<int>& chain) {
        if (!mUsed.mark(segment)) return false;
        chain = {2 * segment + 1, 2 * segment};
        extend(chain);
        std::reverse(chain.begin(), chain.end());
        extend(chain);
        return true;
    }

    const PointFlt& pointOf(int end) const { return mGrid.point(end); }
    int idOf(int end) const { return end % 2 == 0 ? mSegments[end / 2].startId : mSegments[end / 2].endId; }

private:
    void extend(std::vector<int>& chain) {
        for (;;) {
            const int next = nearestEnd(chain.back(), pointOf(chain[chain.size() - 2]));
            if (next < 0 || !mayJoin(chain.back(), next)) return;
            mUsed.set(next / 2);
            chain.push_back(next ^ 1);
        }
    }

    int nearestEnd(int chainEnd, const PointFlt& beforeTip) {
        const PointFlt& tip = pointOf(chainEnd);
        mGrid.searchAll(chainEnd, mFound);
        int best = -1;
        float bestDistance2 = 2 * mTolerance;
        for (const int found : mFound) {
            if (mUsed.test(found / 2)) continue;
            const int end = distance2(tip, pointOf(found)) <= distance2(tip, pointOf(found ^ 1)) ? found : found ^ 1;
            // A segment without length would add nothing but a repeated point; a heap of them at one place would
            // otherwise be chained one by one, each time searching them all.
            if (retraces(tip, beforeTip, pointOf(end), pointOf(end ^ 1)) ||
                (pointOf(end) == pointOf(end ^ 1) && mayJoin(chainEnd, end))) {
                mUsed.set(end / 2);
            } else if (const float gap2 = distance2(tip, pointOf(end)); gap2 < bestDistance2) {
                bestDistance2 = gap2;
                best = end;
            }
        }
        return best;
    }

    bool mayJoin(int chainEnd, int candidate) const {
        return !mVeto || mVeto->mayMerge(idOf(chainEnd), idOf(candidate));
    }

    static bool retraces(const PointFlt& tip, const PointFlt& beforeTip, const PointFlt& from, const PointFlt& to) {
        if (!(dot(Point(tip) - Point(beforeTip), Point(to) - Point(from)) < 0)) return false;
        const float epsilon = 0.01f * std::min(distance(tip, beforeTip), distance(from, to));
        return equivalent(tip, from, epsilon) && equivalent(beforeTip, to, epsilon);
    }

    const std::deque<Segment>& mSegments;
    const MergeSegments::VertexMergeVeto* mVeto;
    float mTolerance;
    skGeom::PointGrid mGrid;
    skGeom::BitVector mUsed;
    std::vector<int> mFound;
};

class SharedVertexVeto final : public MergeSegments::VertexMergeVeto {
public:
    SharedVertexVeto(const skGeom::CompactMesh& mesh, const std::deque<MeshCoord>& locations)
        : mMesh(mesh), mLocations(locations) {}

    bool mayMerge(int chainEndId, int candidateId) const override {
        const int* a = mMesh.getTriangle(mLocations[chainEndId].triangle);
        const int* b = mMesh.getTriangle(mLocations[candidateId].triangle);
        return std::find_first_of(a, a + 3, b, b + 3) != a + 3;
    }

private:
    const skGeom::CompactMesh& mMesh;
    const std::deque<MeshCoord>& mLocations;
};

}  // namespace

skNK::NKSharedHandle<nk_spline> analysis::polylineSpline(const std::vector<double>& xyz) {
    const int spans = static_cast<int>(xyz.size() / 3) - 1;
    return skNK::NKSharedHandle<nk_spline>(nk_bs_array(1, spans, 0, 0, xyz.data(), 3, nullptr, nullptr));
}

void analysis::chainSegments(SplineList& splines, IdSequences* ids, const MergeSegments::VertexMergeVeto* veto,
                             const std::deque<Segment>& segments, float tolerance, std::vector<int>* starts) {
    Chainer chainer(segments, veto, tolerance);
    std::vector<int> chain;
    std::vector<double> xyz;
    for (int segment = 0, count = static_cast<int>(segments.size()); segment < count; ++segment) {
        if (!chainer.chainFrom(segment, chain)) continue;
        xyz.resize(3 * chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i) chainer.pointOf(chain[i]).copyTo(&xyz[3 * i]);
        splines.push_back(polylineSpline(xyz));
        if (starts) starts->push_back(segment);
        if (ids)
            std::transform(chain.begin(), chain.end(), std::back_inserter(ids->emplace_back()),
                           [&](int end) { return chainer.idOf(end); });
    }
}

void MergeSegments::operator()(SplineList& splines, std::deque<std::deque<int>*>& ids, const VertexMergeVeto* veto,
                               const std::deque<Segment>& segments, float tolerance) const {
    analysis::IdSequences sequences;
    analysis::chainSegments(splines, &sequences, veto, segments, tolerance);
    for (std::deque<int>& sequence : sequences) ids.push_back(new std::deque<int>(std::move(sequence)));
}

void MergeSegments::operator()(SplineList& splines, const std::deque<Segment>& segments, float tolerance) const {
    analysis::chainSegments(splines, nullptr, nullptr, segments, tolerance);
}

void MeshMergeSegments::operator()(SplineList& splines, std::deque<std::deque<MeshCoord>>& chains,
                                   const std::deque<Segment>& segments, const std::deque<MeshCoord>& locations,
                                   double tolerance) const {
    const SharedVertexVeto veto(*mMesh, locations);
    analysis::IdSequences sequences;
    analysis::chainSegments(splines, &sequences, &veto, segments, static_cast<float>(tolerance));
    for (const std::deque<int>& ids : sequences) {
        std::deque<MeshCoord>& chain = chains.emplace_back();
        for (const int id : ids) chain.push_back(locations[id]);
    }
}

}  // namespace skVek
