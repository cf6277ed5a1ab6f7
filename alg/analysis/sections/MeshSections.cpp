#include <quillory/MeshSections.h>

#include "analysis_report.h"
#include "mesh/triangle_box.h"
#include "sections/chain_segments.h"
#include "sections/sweep.h"

#include <plinth/ThreadPool.h>
#include <quillory/MergeSegments.h>
#include <quillory/MeshTriangles.h>
#include <strata/MeshOps.h>

#include <array>
#include <atomic>
#include <cfloat>
#include <optional>

namespace skVek {

using namespace skLinear;
using analysis::kDebugChannel;
using skGeom::BoundingBox;
using skGeom::CompactMesh;

namespace {

using Segments = std::deque<skGeom::Segment>;
using AxisSegments = std::array<Segments, 3>;
using AxisFlags = std::array<bool, 3>;
/// {n, d} of n . p + d = 0.
using PlaneRecord = std::array<double, 4>;

constexpr const char* kXYZHeading = "MeshXYZSections: %d vertices, %d triangles\n";
constexpr const char* kRadialHeading = "MeshRadialSections: %d vertices, %d triangles\n";
constexpr const char* kAxisReports[] = {"  X: %d segs, %f s\n", "  Y: %d segs, %f s\n", "  Z: %d segs, %f s\n"};

PlaneRecord recordOf(const Plane& plane) {
    return {plane.normal[0], plane.normal[1], plane.normal[2], plane.calculateD()};
}

template <class Planes>
std::vector<PlaneRecord> recordsOf(const Planes& planes) {
    std::vector<PlaneRecord> records;
    for (const Plane& plane : planes) records.push_back(recordOf(plane));
    return records;
}

void moveTo(Segments& out, Segments& segments) {
    if (out.empty())
        out.swap(segments);
    else
        out.insert(out.end(), segments.begin(), segments.end());
    segments.clear();
}

/// Cuts an even share of the triangles in each part, into segment lists of the part's own.
class SegmentCollector : public skUtil::ThreadedAlg {
public:
    SegmentCollector(const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix, double tolerance)
        : mMesh(mesh), mVertices(mesh.getVertices()), mTolerance(tolerance) {
        if (equivalent(vertexMatrix, AffineMatrixFlt(), epsilonTolFlt)) return;
        mMovedVertices.assign(mVertices, mVertices + 3 * static_cast<std::size_t>(mesh.getNumVertices()));
        skGeom::meshTransform(mMovedVertices.data(), mesh.getNumVertices(), vertexMatrix);
        mVertices = mMovedVertices.data();
    }

    std::vector<AxisSegments> collect() {
        skUtil::ThreadPool::get().run(*this);
        return std::move(mParts);
    }

    /// Runs the job and joins the parts in order, reporting under `heading`.
    AxisSegments collectAxes(const char* heading) {
        rptDebug(kDebugChannel, heading, mMesh.getNumVertices(), mMesh.getNumTriangles());
        skOS::StopWatch watch;
        const auto count = [](const Segments& segments) { return static_cast<int>(segments.size()); };
        AxisSegments joined;
        int index = 0;
        for (AxisSegments& part : collect()) {
            rptDebug(kDebugChannel, "segments[%d]: (%d,%d,%d)\n", index++, count(part[0]), count(part[1]),
                     count(part[2]));
            for (int axis = 0; axis < 3; ++axis) moveTo(joined[axis], part[axis]);
        }
        rptDebug(kDebugChannel, "  %d segments: %f s\n", count(joined[0]) + count(joined[1]) + count(joined[2]),
                 watch.clear());
        return joined;
    }

protected:
    /// Cuts the triangles [first, end).
    virtual void cutShare(int first, int end, AxisSegments& out) const = 0;

    double tolerance() const { return mTolerance; }

    BoundingBox boxOf(int triangle) const { return analysis::triangleBox(mVertices, mMesh.getTriangle(triangle)); }

    /// False only when everything in the box is farther from the plane than the tolerance.
    bool reaches(const PlaneRecord& plane, const BoundingBox& box) const {
        double low = 0;
        double high = 0;
        for (int axis = 0; axis < 3; ++axis) {
            low += std::min(plane[axis] * box.min[axis], plane[axis] * box.max[axis]);
            high += std::max(plane[axis] * box.min[axis], plane[axis] * box.max[axis]);
        }
        return low + plane[3] <= mTolerance && high + plane[3] >= -mTolerance;
    }

    void cut(int triangle, const PlaneRecord& plane, std::optional<int> id, Segments& out) const {
        const int kind = meshTriPlaneIntersect(mVertices, mMesh.getTriangle(triangle), plane.data(), mTolerance, out);
        if (id && (kind == 1 || kind == 3))
            std::for_each(out.end() - kind, out.end(), [&](skGeom::Segment& segment) { segment.setIds(*id, *id); });
    }

    /// Triangles that follow each other mostly lie together, so a whole run of them can be spared most planes.
    void cutWithAll(int first, int end, const std::vector<PlaneRecord>& planes, bool setIds, Segments& out) const {
        constexpr int kRunLength = 32;
        std::vector<int> nearby;
        for (int count = 0; first < end && !planes.empty(); first += count) {
            count = std::min(kRunLength, end - first);
            BoundingBox boxes[kRunLength];
            BoundingBox whole;
            for (int i = 0; i < count; ++i) whole.extend(boxes[i] = boxOf(first + i));
            nearby.clear();
            for (std::size_t plane = 0; plane < planes.size(); ++plane)
                if (reaches(planes[plane], whole)) nearby.push_back(static_cast<int>(plane));
            for (int i = 0; i < count; ++i)
                for (const int plane : nearby)
                    if (reaches(planes[plane], boxes[i]))
                        cut(first + i, planes[plane], setIds ? std::optional(plane) : std::nullopt, out);
        }
    }

private:
    void prepare(int parts) override { mParts.resize(parts); }

    void run(int part, int parts) override {
        const auto [first, end] = share(mMesh.getNumTriangles(), part, parts);
        cutShare(static_cast<int>(first), static_cast<int>(end), mParts[part]);
    }

    const CompactMesh& mMesh;
    std::vector<float> mMovedVertices;
    const float* mVertices;
    double mTolerance;
    std::vector<AxisSegments> mParts;
};

/// Where the planes along the axes lie.
struct XYZFrame {
    const BoundingBox& box;
    const VectorFlt& spacing;
    bool isMesh;
    const AffineMatrix& toMesh;
    const AffineMatrix& fromMesh;
};

class XYZSegments final : public SegmentCollector {
public:
    XYZSegments(const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix, double tolerance, const XYZFrame& frame,
                const AxisFlags& wanted)
        : SegmentCollector(mesh, vertexMatrix, tolerance), mFrame(frame) {
        const AffineMatrix& toMesh = frame.isMesh ? AffineMatrix::identity : frame.toMesh;
        for (int axis = 0; axis < 3; ++axis) {
            if (!wanted[axis] || !(frame.spacing[axis] > 0)) continue;
            const Plane atZero = analysis::axisPlane(axis, 0) * toMesh;
            mFamilies.push_back({axis, recordOf(atZero), dot(atZero.normal, Vector(toMesh[axis]))});
        }
    }

    /// How far apart at least the planes along the axis lie in the mesh's space; 0 or less when they may meet.
    double planeGap(int axis) const {
        for (const Family& family : mFamilies)
            if (family.axis == axis) {
                // Each position in the frame is rounded twice to floats, so two planes may come closer than the
                // spacing by 3 float epsilons of the box's far end, and fall together far from the frame's origin.
                const double far = std::max(std::abs(mFrame.box.min[axis]), std::abs(mFrame.box.max[axis]));
                return std::abs(family.rate) * (mFrame.spacing[axis] - 3 * FLT_EPSILON * far);
            }
        return 0;
    }

private:
    struct Family {
        int axis;
        PlaneRecord atZero;
        /// How far the plane moves in the mesh's space for a unit along the frame's axis.
        double rate;
    };

    void cutShare(int first, int end, AxisSegments& out) const override {
        for (int triangle = first; triangle < end; ++triangle) {
            BoundingBox inFrame = boxOf(triangle);
            if (!mFrame.isMesh) inFrame.transform(mFrame.fromMesh);
            for (const Family& family : mFamilies) cutWithFamily(triangle, inFrame, family, out[family.axis]);
        }
    }

    void cutWithFamily(int triangle, const BoundingBox& inFrame, const Family& family, Segments& out) const {
        const float start = mFrame.box.min[family.axis];
        const float spacing = mFrame.spacing[family.axis];
        const float low = std::max(inFrame.min[family.axis], start);
        const float high = std::min(inFrame.max[family.axis], mFrame.box.max[family.axis]);
        const float last = (high - start) / spacing;
        if (!(low <= high && last < analysis::kMaxPlanes)) return;
        for (int k = static_cast<int>((low - start) / spacing); k <= static_cast<int>(last); ++k) {
            const float position = static_cast<float>(k) * spacing + start;
            // The first plane lies at or below the triangle, and for most triangles it is the only one.
            if (mFrame.isMesh && static_cast<double>(low) - position > tolerance()) continue;
            PlaneRecord plane = family.atZero;
            plane[3] -= family.rate * position;
            cut(triangle, plane, k, out);
        }
    }

    XYZFrame mFrame;
    std::vector<Family> mFamilies;
};

class ArbitrarySegments final : public SegmentCollector {
public:
    ArbitrarySegments(const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix, double tolerance,
                      const std::list<Plane>& planes)
        : SegmentCollector(mesh, vertexMatrix, tolerance), mPlanes(recordsOf(planes)) {}

    void appendTo(Segments& out) {
        for (AxisSegments& part : collect()) moveTo(out, part[0]);
    }

private:
    void cutShare(int first, int end, AxisSegments& out) const override {
        cutWithAll(first, end, mPlanes, true, out[0]);
    }

    std::vector<PlaneRecord> mPlanes;
};

class RadialSegments final : public SegmentCollector {
public:
    RadialSegments(const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix, double tolerance, const Point& centre,
                   double step, const AxisFlags& wanted)
        : SegmentCollector(mesh, vertexMatrix, tolerance) {
        for (int axis = 0; axis < 3; ++axis)
            if (wanted[axis]) mPlanes[axis] = recordsOf(analysis::radialPlanes(centre, axis, step));
    }

private:
    void cutShare(int first, int end, AxisSegments& out) const override {
        for (int axis = 0; axis < 3; ++axis) cutWithAll(first, end, mPlanes[axis], false, out[axis]);
    }

    std::vector<PlaneRecord> mPlanes[3];
};

template <class Output>
AxisFlags given(const Output* x, const Output* y, const Output* z) {
    return {x != nullptr, y != nullptr, z != nullptr};
}

/// Chains the segments of each plane of a family apart, on the pool. The splines come in the order in which one
/// chaining of all the segments would give them: by the first segment of each chain.
class PlaneChains final : public skUtil::ThreadedAlg {
public:
    /// The segments' start ids number their planes. Points farther than `reach` from the origin are too coarse, in
    /// floats, to be kept apart by the planes' spacing.
    PlaneChains(const Segments& segments, float tolerance, double reach) : mTolerance(tolerance), mReach(reach) {
        const auto [lowest, highest] = std::minmax_element(
            segments.begin(), segments.end(), [](const auto& a, const auto& b) { return a.startId < b.startId; });
        if (segments.empty() || lowest->startId < 0 ||
            static_cast<double>(highest->startId) - lowest->startId >= static_cast<double>(segments.size())) {
            mFailed = true;
            return;
        }
        const int lowestId = lowest->startId;
        // Marked, then numbered in the order of the planes.
        std::vector<int> planeOf(highest->startId - lowestId + 1, -1);
        for (const skGeom::Segment& segment : segments) planeOf[segment.startId - lowestId] = 0;
        int count = 0;
        for (int& plane : planeOf)
            if (plane == 0) plane = count++;
        mPlanes.resize(count);
        for (int index = 0; index < static_cast<int>(segments.size()); ++index) {
            Plane& plane = mPlanes[planeOf[segments[index].startId - lowestId]];
            plane.segments.push_back(segments[index]);
            plane.indices.push_back(index);
        }
    }

    /// False, adding nothing, when the planes cannot be chained apart.
    bool appendTo(SplineList& out) {
        if (mFailed) return false;
        skUtil::ThreadPool::get().run(*this);
        if (mFailed) return false;
        std::vector<std::pair<int, SplineList::iterator>> order;
        for (Plane& plane : mPlanes) {
            auto spline = plane.splines.begin();
            for (const int start : plane.starts) order.emplace_back(plane.indices[start], spline++);
        }
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [index, spline] : order) out.push_back(std::move(*spline));
        return true;
    }

private:
    struct Plane {
        Segments segments;
        /// Of each segment among all.
        std::vector<int> indices;
        SplineList splines;
        std::vector<int> starts;
    };

    void prepare(int) override {}

    void run(int part, int parts) override {
        const auto [first, end] = share(mPlanes.size(), part, parts);
        for (std::size_t index = first; index < end && !mFailed; ++index) {
            Plane& plane = mPlanes[index];
            const auto isNear = [this](const PointFlt& point) {
                return std::abs(point[0]) <= mReach && std::abs(point[1]) <= mReach && std::abs(point[2]) <= mReach;
            };
            if (!std::all_of(plane.segments.begin(), plane.segments.end(), [&](const skGeom::Segment& segment) {
                    return isNear(segment.start) && isNear(segment.end);
                }))
                mFailed = true;
            else
                analysis::chainSegments(plane.splines, nullptr, nullptr, plane.segments, mTolerance, &plane.starts);
        }
    }

    float mTolerance;
    double mReach;
    std::atomic<bool> mFailed = false;
    std::vector<Plane> mPlanes;
};

/// `gaps`, when given, tells how far apart the planes along each axis lie, and `offPlane` how far a segment may lie
/// from its plane, so that planes that no chain can bridge may be chained apart.
void mergeAxes(const AxisSegments& segments, const std::array<SplineList*, 3>& outputs, float tolerance,
               const std::array<double, 3>* gaps = nullptr, double offPlane = 0) {
    skOS::StopWatch watch;
    for (int axis = 0; axis < 3; ++axis) {
        if (segments[axis].empty()) continue;
        // A chain bridges the tolerance, the segments' distances from their planes and the rounding of their points to
        // floats.
        const double reach = gaps ? ((*gaps)[axis] / 2 - tolerance - offPlane) / (8 * FLT_EPSILON) : 0;
        if (!(reach > 0 && PlaneChains(segments[axis], tolerance, reach).appendTo(*outputs[axis])))
            MergeSegments()(*outputs[axis], segments[axis], tolerance);
        rptDebug(kDebugChannel, kAxisReports[axis], static_cast<int>(segments[axis].size()), watch.clear());
    }
}

}  // namespace

void MeshXYZSections::operator()(skUtil::Progress& progress, const CompactMesh& mesh,
                                 const AffineMatrixFlt& vertexMatrix, const BoundingBox& box, const VectorFlt& spacing,
                                 double intersectionTolerance, float, bool frameIsMesh, const AffineMatrix& frameToMesh,
                                 const AffineMatrix& meshToFrame, Segments* x, Segments* y, Segments* z) const {
    XYZSegments job(mesh, vertexMatrix, intersectionTolerance, {box, spacing, frameIsMesh, frameToMesh, meshToFrame},
                    given(x, y, z));
    AxisSegments segments = job.collectAxes(kXYZHeading);
    Segments* const outputs[] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
        if (outputs[axis]) moveTo(*outputs[axis], segments[axis]);
    progress.set(1.0);
}

void MeshXYZSections::operator()(skUtil::Progress&, const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix,
                                 const BoundingBox& box, const VectorFlt& spacing, double intersectionTolerance,
                                 float mergeTolerance, bool frameIsMesh, const AffineMatrix& frameToMesh,
                                 const AffineMatrix& meshToFrame, SplineList* x, SplineList* y, SplineList* z) const {
    XYZSegments job(mesh, vertexMatrix, intersectionTolerance, {box, spacing, frameIsMesh, frameToMesh, meshToFrame},
                    given(x, y, z));
    const std::array<double, 3> gaps{job.planeGap(0), job.planeGap(1), job.planeGap(2)};
    mergeAxes(job.collectAxes(kXYZHeading), {x, y, z}, mergeTolerance, &gaps, intersectionTolerance);
}

void MeshArbitrarySections::operator()(skUtil::Progress& progress, const CompactMesh& mesh,
                                       const AffineMatrixFlt& vertexMatrix, const std::list<Plane>& planes,
                                       double intersectionTolerance, float, Segments& out) const {
    ArbitrarySegments(mesh, vertexMatrix, intersectionTolerance, planes).appendTo(out);
    progress.set(1.0);
}

void MeshArbitrarySections::operator()(skUtil::Progress&, const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix,
                                       const std::list<Plane>& planes, double intersectionTolerance,
                                       float mergeTolerance, SplineList& out) const {
    Segments segments;
    ArbitrarySegments(mesh, vertexMatrix, intersectionTolerance, planes).appendTo(segments);
    MergeSegments()(out, segments, mergeTolerance);
}

void MeshRadialSections::operator()(const CompactMesh& mesh, const AffineMatrixFlt& vertexMatrix, const Point& centre,
                                    double step, double intersectionTolerance, float mergeTolerance, SplineList* x,
                                    SplineList* y, SplineList* z) const {
    RadialSegments job(mesh, vertexMatrix, intersectionTolerance, centre, step, given(x, y, z));
    mergeAxes(job.collectAxes(kRadialHeading), {x, y, z}, mergeTolerance);
}

}  // namespace skVek
