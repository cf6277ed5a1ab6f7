/*
 * Fits a surface to the band of a mesh beside a curve or a boundary loop. Both entry points check
 * and sort the coordinates, let mCollar sample the spine and, for an open band, pick the curves
 * that its ends follow. Then fit() turns the coordinates into knots between 0 and 1, builds a
 * square or a tube with them and has InsideTensorFit shape it through a MeshSampleWarp. Rejected
 * input or a failed fit gives an empty handle.
 */
#include <nk/flatten.h>
#include <quillory/InsideTensorFit.h>
#include <quillory/MeshCollarSrf.h>

#include <algorithm>

#include "MeshSampleWarp.h"
#include "initial_surfaces.h"

namespace skVek {

using collar::CollarPoints;
using collar::EndCurve;
using skGeom::MeshCoord;
using Coordinates = sk::vector<MeshCoord>;
using SurfaceHandle = skNK::NKSharedHandle<nk_surface>;

namespace {

// An end at a boundary vertex that opens 135 degrees or more gets no end curve and stays square to
// the spine.
constexpr double kLargestCornerAngle = 3 * std::numbers::pi / 4;
constexpr double kFitWeight = 0.1;

/// How far `parameter` lies after `base` on a closed line.
double distanceAfter(double base, double parameter, const skGeom::Polyline& line) {
    // With a length of 10 and a base of 8, a parameter of 9 gives 1, and 3 gives 3 - 8 + 10 = 5.
    return parameter - base + (parameter < base ? line.domain().max : 0);
}

// Turning both the order and the sides puts the band on the other side of the curve but on the
// same hand of its spine.
void flip(CollarPoints& points) {
    std::reverse(points.begin(), points.end());
    for (auto& point : points) point.side = -point.side;
}

}  // namespace

class CollarSrfImpl : public sk::ImplBase {
public:
    using Params = MeshCollarSrf::Params;

    CollarSrfImpl(const skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                  const skGeom::MeshBoundaries& boundaries, const skGeom::Octree& octree,
                  const skGeom::OctreeTris& triangles)
        : mMesh(mesh),
          mAdjacency(adjacency),
          mBoundaries(boundaries),
          mOctree(octree),
          mTriangles(triangles),
          mCollar(mesh, adjacency, boundaries) {}

    SurfaceHandle alongCurve(const Params& params, const skGeom::MeshCurve& curve, Coordinates coordinates) {
        if (!accepts(params, coordinates)) return {};
        order(coordinates, curve, params.closed);
        CollarPoints points;
        if (params.closed)
            mCollar.getPoints({}, curve, points);
        else
            mCollar.getPoints(coordinates.front(), coordinates.back(), {}, curve, points);
        // The coordinates turn with the points, so that the front one of an open band stays at the
        // start of the spine.
        if (!params.keepDirection) {
            std::reverse(coordinates.begin(), coordinates.end());
            flip(points);
        }
        if (params.closed) return fit(params, std::move(points), coordinates);

        // The directions in which the ends follow the boundary need not depend on keepDirection,
        // because flip() keeps the hand of the band.
        const collar::BoundaryContext context{mMesh, mBoundaries, params.snapTolerance};
        return fit(params, std::move(points), coordinates,
                   curveEndCurve(context, coordinates.front(), params.width, false),
                   curveEndCurve(context, coordinates.back(), params.width, true));
    }

    SurfaceHandle alongBoundary(const Params& params, int boundary, Coordinates coordinates) {
        mSamplePoints.clear();
        const skGeom::MeshCurve loop = meshConvertLine(mMesh, mAdjacency, mBoundaries.loops(), boundary);
        if (loop.coords.empty() || !accepts(params, coordinates)) return {};
        // A place just round a corner would start the band with a short piece that points the wrong way.
        for (MeshCoord& coord : coordinates) snapToVertex(coord, params.snapTolerance);
        // This comes after snapping, which can move a place along the loop. The loop has no start
        // of its own, so even an open band counts from its first coordinate.
        order(coordinates, loop, true);
        CollarPoints points;
        if (params.closed) {
            mCollar.getPoints({}, loop, points);
            return fit(params, std::move(points), coordinates);
        }

        // The first coordinate stays the start: A, B, C, D becomes A, D, C, B, and the band ends
        // at B.
        if (!params.keepDirection) std::reverse(coordinates.begin() + 1, coordinates.end());
        mCollar.getPoints(coordinates.front(), coordinates.back(), {}, boundary, params.keepDirection, points);
        // The walks lead away from the stretch that the spine covers: with keepDirection backwards
        // from the start and forwards from the end, otherwise the reverse.
        const auto endCurve = [&](const MeshCoord& coord, bool forward) {
            return collar::boundaryEndCurve({mMesh, mBoundaries, params.snapTolerance}, boundary, coord, params.width,
                                            forward, kLargestCornerAngle);
        };
        return fit(params, std::move(points), coordinates, endCurve(coordinates.front(), !params.keepDirection),
                   endCurve(coordinates.back(), params.keepDirection));
    }

    sk::list<skLinear::Point>& samplePoints() { return mSamplePoints; }

private:
    // A closed band can do with one coordinate, an open one needs both ends. The degree of a
    // closed band goes straight into its basis and so must be at least 1, while an open one is
    // raised from a line. A NaN width fails the comparison, an infinite one only isfinite().
    bool accepts(const Params& params, const Coordinates& coordinates) const {
        const auto isOnMesh = [&](const MeshCoord& coord) { return meshContains(mMesh, coord); };
        return coordinates.size() >= (params.closed ? 1u : 2u) &&
               std::all_of(coordinates.begin(), coordinates.end(), isOnMesh) && params.degree <= NK_MAX_DEGREE &&
               (params.degree >= 1 || !params.closed) && params.width >= 0 && std::isfinite(params.width);
    }

    void snapToVertex(MeshCoord& coord, double tolerance) const {
        if (const auto vertex = coord.onVertex(mMesh.getVertices(), mMesh.getTriangles(), tolerance))
            coord.setFromPoint(coord.triangle, mMesh.getVertices(), mMesh.getTriangles(),
                               skGeom::pointAt(mMesh.getVertices(), *vertex));
    }

    double parameterOf(const MeshCoord& coord, const skGeom::Polyline& line) const {
        return skGeom::PolylineProjectPt(line).project(coord.evaluate(mMesh.getVertices(), mMesh.getTriangles()));
    }

    /// Sorts along the curve: from its start or, when `relative`, from the first coordinate round.
    void order(Coordinates& coordinates, const skGeom::MeshCurve& curve, bool relative) const {
        const sk::Reference<skGeom::Polyline> line = curve.asPolyline(mMesh);
        const double base = relative ? parameterOf(coordinates.front(), *line) : 0;
        // Equal distances keep their order of insertion, so the first coordinate, at distance 0,
        // is still in front after a relative sort.
        std::multimap<double, MeshCoord> sorted;
        for (const MeshCoord& coord : coordinates)
            sorted.emplace(distanceAfter(base, parameterOf(coord, *line), *line), coord);
        coordinates.clear();
        for (const auto& entry : sorted) coordinates.push_back(entry.second);
    }

    /// The distances along the spine from the first coordinate to each.
    std::vector<double> knotParameters(const Coordinates& coordinates, const skGeom::Polyline& spine) const {
        const double base = parameterOf(coordinates.front(), spine);
        std::vector<double> parameters;
        for (const MeshCoord& coord : coordinates)
            parameters.push_back(distanceAfter(base, parameterOf(coord, spine), spine));
        // The initial surfaces need ascending values from 0.
        std::sort(parameters.begin(), parameters.end());
        return parameters;
    }

    SurfaceHandle fit(const Params& params, CollarPoints points, const Coordinates& coordinates, EndCurve start = {},
                      EndCurve end = {}) {
        if (points.empty()) return {};
        const collar::CollarSamples samples(std::move(points));
        std::vector<double> parameters = knotParameters(coordinates, samples.spine());
        const double whole = params.closed ? samples.length() : parameters.back();
        // Coordinates that all project to one place leave an open band no length to divide by.
        if (!(whole > 0)) return {};
        // Distances 0, 2 and 5 become 0, 0.4 and 1 in an open band, but 0, 0.2 and 0.5 in a closed
        // one of length 10.
        for (double& parameter : parameters) parameter /= whole;
        const auto initialSurface = params.closed ? collar::closedInitialSurface : collar::openInitialSurface;
        skNK::nkCompactSurface surface = initialSurface(params.degree, params.spans, parameters);

        // Knots count from the first coordinate but the spine from its own start; in a closed band
        // the warp adds this offset.
        const double phase = parameterOf(coordinates.front(), samples.spine()) / samples.length();
        const sk::Reference<collar::MeshSampleWarp> warp(new collar::MeshSampleWarp(
            mMesh, mOctree, mTriangles, samples,
            {std::move(start), std::move(end), params.width, params.circleTolerance, params.closed, phase}));
        skWarp::WarpSequence sequence;
        sequence.append(warp);
        if (!InsideTensorFit(surface, sequence, kFitWeight, 0.0, 0.0).fit()) return {};
        mSamplePoints = warp->hits();
        return SurfaceHandle(nk::toRecord(surface.value()));
    }

    // These are references, so the mesh and its structures must outlive this object.
    const skGeom::CompactMesh& mMesh;
    const skGeom::MeshAdjTris& mAdjacency;
    const skGeom::MeshBoundaries& mBoundaries;
    const skGeom::Octree& mOctree;
    const skGeom::OctreeTris& mTriangles;
    skGeom::MeshCollar mCollar;
    sk::list<skLinear::Point> mSamplePoints;
};

MeshCollarSrf::MeshCollarSrf(const skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                             const skGeom::MeshBoundaries& boundaries, const skGeom::Octree& octree,
                             const skGeom::OctreeTris& triangles)
    : mImpl(std::make_unique<CollarSrfImpl>(mesh, adjacency, boundaries, octree, triangles)) {}

MeshCollarSrf::MeshCollarSrf(const MeshCollarSrf& other) = default;

MeshCollarSrf::~MeshCollarSrf() = default;

SurfaceHandle MeshCollarSrf::computeSurface(const Params& params, const skGeom::MeshCurve& curve,
                                            const Coordinates& coordinates) {
    return mImpl->alongCurve(params, curve, coordinates);
}

SurfaceHandle MeshCollarSrf::computeSurface(const Params& params, int boundary, const Coordinates& coordinates) {
    return mImpl->alongBoundary(params, boundary, coordinates);
}

sk::list<skLinear::Point>& MeshCollarSrf::getSamplePoints() { return mImpl->samplePoints(); }

}  // namespace skVek
