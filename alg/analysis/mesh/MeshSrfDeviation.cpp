/*
 * Measures how far a mesh lies from a surface by sampling the surface in combs, rows of points
 * along one parameter, and finding the nearest place on the mesh for each sample. Each
 * calculateDeviation flattens the stored surface record, chooses the comb direction and the
 * counts, and passes them to sample, which spaces the parameters and calls measure for each point.
 * A sample moves into mesh space for the search and the place found moves back, so distances are
 * in the surface's space. The getters hand out what the last sampling stored, so a successful
 * calculation has to come first.
 */
#include <quillory/MeshSrfDeviation.h>

#include <nk/ArcLength.h>
#include <nk/flatten.h>
#include <nk/reshape.h>
#include <strata/MeshQueries.h>

namespace skVek {

using namespace skLinear;
using namespace skGeom;
using nk::Direction;

namespace {

/// A side of the surface that runs in `direction`, at the start or the end of the other one.
nk::ArcLength sideAlong(const nk::Surface& surface, Direction direction, bool atEnd = false) {
    // A side along `direction` is the isocurve that holds the other parameter fixed at one end of
    // its domain.
    const Direction across = other(direction);
    return nk::ArcLength(nk::isocurve(surface, across, surface.domain()[across].at(atEnd ? 1 : 0)));
}

// Takes the longer of two opposite sides, so a surface that narrows to a point at one end still
// has a length in this direction.
double longerSide(const nk::Surface& surface, Direction direction) {
    return std::max(sideAlong(surface, direction).total(), sideAlong(surface, direction, true).total());
}

/// `count` parameters, even in arc length along the first side in `direction`; none when that has no length.
std::vector<double> evenParameters(const nk::Surface& surface, Direction direction, int count) {
    const nk::ArcLength side = sideAlong(surface, direction);
    std::vector<double> parameters;
    // The negated comparison also turns away a length that is not a number.
    if (count < 1 || !(side.total() > epsilonTol)) return parameters;
    parameters.push_back(surface.domain()[direction].lo);
    // Both ends come straight from the domain, so rounding cannot move them off the border; only
    // the inner parameters are found by length. With a length of 8 and a count of 5 those lie at
    // lengths 2, 4 and 6.
    for (int i = 1; i < count - 1; ++i) parameters.push_back(side.parameterAt(i * side.total() / (count - 1)));
    // A count of 1 leaves just the low end.
    if (count > 1) parameters.push_back(surface.domain()[direction].hi);
    return parameters;
}

}  // namespace

// Refers to the mesh, both adjacencies and the surface record without owning them, so they must
// outlive this object. The matrices and the closest point search are held by value.
class MeshSrfDeviationImpl : public sk::ImplBase {
public:
    // Start value of the least distance and, negated, of the greatest. When no sample is accepted
    // both stay put, so the least is then larger than the greatest.
    static constexpr double kFar = 1e7;

    MeshSrfDeviationImpl(const CompactMesh& mesh, const MeshClosestPoint& closestPoint, const MeshAdjTris& adjTris,
                         const MeshAdjVertices& adjVertices, const AffineMatrix& meshToSurface,
                         const AffineMatrix& surfaceToMesh, const nk_surface* surface)
        : record(surface),
          mMesh(mesh),
          mClosestPoint(closestPoint),
          mAdjTris(adjTris),
          mAdjVertices(adjVertices),
          mMeshToSurface(meshToSurface),
          mSurfaceToMesh(surfaceToMesh) {}

    bool sample(const nk::Surface& surface, bool combsAlongU, int samplesPerComb, int combCount, bool useSelection) {
        const Direction along = combsAlongU ? Direction::U : Direction::V;
        const std::vector<double> inComb = evenParameters(surface, along, samplesPerComb);
        const std::vector<double> ofComb = evenParameters(surface, other(along), combCount);
        // This return comes before the reset, so a failed call leaves the earlier combs and
        // distances in place.
        if (inComb.empty() || ofComb.empty()) return false;
        minDistance = kFar;
        maxDistance = -kFar;
        // The selection is used only when it has one flag for each triangle, because isSelected
        // looks flags up by triangle index. Otherwise the whole mesh takes part.
        useSelection = useSelection && mMesh.getSelectedTriangles().size() == mMesh.getNumTriangles();
        combs.resize(combCount);
        for (int i = 0; i < combCount; ++i) {
            combs[i].resize(samplesPerComb);
            // Neighbouring samples lie near each other's nearest places, so each search starts from the last one's.
            MeshCoord coord;
            Point lastPoint;
            for (int j = 0; j < samplesPerComb; ++j) {
                nk::Vec2 uv;
                uv[along] = inComb[j];
                uv[other(along)] = ofComb[i];
                combs[i][j] = measure(surface, uv, useSelection, coord, lastPoint);
            }
        }
        return true;
    }

    const nk_surface* const record;
    std::vector<std::vector<DeviationSample>> combs;
    double minDistance = kFar;
    double maxDistance = -kFar;
    // The places of the two extremes are written together with the distance they belong to. The
    // comparisons are strict, so on a tie the first sample keeps its place.
    MeshCoord meshMinCoord;
    MeshCoord meshMaxCoord;
    Point2 srfMinCoord;
    Point2 srfMaxCoord;

private:
    DeviationSample measure(const nk::Surface& surface, nk::Vec2 uv, bool useSelection, MeshCoord& coord,
                            Point& lastPoint) {
        DeviationSample sample;
        surface.point(uv).store(sample.surfacePoint.data());
        const Point point = sample.surfacePoint * mSurfaceToMesh;
        // The first sample of a comb, or one after a failed search, has no place to start from.
        // `lastPoint` is read only when `coord` is valid, and by then it has been set.
        if (coord.valid()) coord = startNear(point, lastPoint, coord);
        lastPoint = point;
        mClosestPoint.compute(point, &coord);
        // A place that is refused still serves as the start for the next sample; only its distance
        // is left out. The sample keeps its surface point but gets no mesh point.
        sample.valid = coord.valid() && accepts(coord, useSelection);
        if (!sample.valid) return sample;
        sample.meshPoint = coord.evaluate(mMesh.getVertices(), mMesh.getTriangles()) * mMeshToSurface;
        const double away = distance(sample.meshPoint, sample.surfacePoint);
        if (away < minDistance) {
            minDistance = away;
            meshMinCoord = coord;
            srfMinCoord = {uv.x, uv.y};
        }
        if (away > maxDistance) {
            maxDistance = away;
            meshMaxCoord = coord;
            srfMaxCoord = {uv.x, uv.y};
        }
        return sample;
    }

    /// The last place, or where the sample has moved farther than the last triangle is long, a triangle about the
    /// vertex nearest to it that a walk over the mesh from there reaches: the nearer the start, the less the search
    /// visits.
    MeshCoord startNear(const Point& point, const Point& lastPoint, const MeshCoord& last) const {
        const float* vertices = mMesh.getVertices();
        const auto vertex = [&](int index) { return Point(vertices + 3 * static_cast<std::size_t>(index)); };
        const int* corners = mMesh.getTriangle(last.triangle);
        double longest2 = 0;
        for (int k = 0; k < 3; ++k)
            longest2 = std::max(longest2, distance2(vertex(corners[k]), vertex(corners[(k + 1) % 3])));
        if (!(distance2(point, lastPoint) > longest2)) return last;
        // The walk begins at the corner with the largest weight, the one that the last place leans
        // towards most.
        int at = corners[std::max_element(last.weights, last.weights + 3) - last.weights];
        double least = distance2(point, vertex(at));
        for (bool moved = true; moved;) {
            moved = false;
            // `least` falls with each step, so the walk cannot circle and ends at a vertex with no
            // nearer neighbour. That may be only locally the nearest, which is enough for a
            // starting place.
            for (const int next : mAdjVertices.around(at))
                if (const double d2 = distance2(point, vertex(next)); d2 < least) least = d2, at = next, moved = true;
        }
        const std::span<const int> around = mAdjTris.around(at);
        // The weights put the start on the triangle's first corner, whichever corner `at` is. A
        // vertex without triangles falls back to the last place.
        return around.empty() ? last : MeshCoord(around[0], 1, 0, 0);
    }

    // Counts the corners that carry the place: three inside a triangle, two on an edge, one at a
    // vertex. Weights of 0.5, 0.4995 and 0.0005 count as an edge, since the last is below 0.001.
    bool accepts(const MeshCoord& coord, bool useSelection) const {
        int carriers[3];
        int count = 0;
        for (int k = 0; k < 3; ++k)
            if (std::abs(coord.weights[k]) >= 0.001) carriers[count++] = mMesh.getTriangle(coord.triangle)[k];
        // At a vertex the search names just one of the triangles that meet there, so a selected
        // neighbour counts as well.
        if (useSelection && !isSelected(coord.triangle) && !(count == 1 && touchesSelection(carriers[0]))) return false;
        // A vertex inside the mesh has as many neighbours as triangles, say six and six, while a
        // border vertex with three triangles has four neighbours. A place on an edge or vertex
        // whose carriers all lie on the border is refused, because the surface may run on past the
        // mesh there.
        return count == 3 || std::any_of(carriers, carriers + count, [this](int vertex) {
                   return mAdjVertices.numVertices(vertex) == mAdjTris.numTris(vertex);
               });
    }

    bool isSelected(int triangle) const { return mMesh.getSelectedTriangles().test(triangle); }

    bool touchesSelection(int vertex) const {
        const std::span<const int> triangles = mAdjTris.around(vertex);
        return std::any_of(triangles.begin(), triangles.end(), [this](int triangle) { return isSelected(triangle); });
    }

    const CompactMesh& mMesh;
    MeshClosestPoint mClosestPoint;
    const MeshAdjTris& mAdjTris;
    const MeshAdjVertices& mAdjVertices;
    AffineMatrix mMeshToSurface;
    AffineMatrix mSurfaceToMesh;
};

MeshSrfDeviation::MeshSrfDeviation(const CompactMesh& mesh, const Octree& octree, const OctreeTris& octreeTris,
                                   const MeshAdjTris& adjTris, const MeshAdjVertices& adjVertices,
                                   const AffineMatrix& meshToSurface, const AffineMatrix& surfaceToMesh,
                                   nk_surface* surface)
    : mImpl(std::make_unique<MeshSrfDeviationImpl>(mesh, MeshClosestPoint(mesh, octree, octreeTris), adjTris,
                                                   adjVertices, meshToSurface, surfaceToMesh, surface)) {}

// Combs run in the direction with fewer samples. With 10 in u and 20 in v there are 20 combs along
// u, each of 10 samples; equal counts also run along u.
bool MeshSrfDeviation::calculateDeviation(int vSamples, int uSamples, bool useSelection) {
    const nk::Surface surface = nk::flatten(mImpl->record);
    return surface.valid() && mImpl->sample(surface, uSamples <= vSamples, std::min(uSamples, vSamples),
                                            std::max(uSamples, vSamples), useSelection);
}

bool MeshSrfDeviation::calculateDeviation(int n, bool useSelection, bool swap) {
    const nk::Surface surface = nk::flatten(mImpl->record);
    if (!surface.valid()) return false;
    const double inU = longerSide(surface, Direction::U);
    const double inV = longerSide(surface, Direction::V);
    const double ratio = std::min(inU, inV) / std::max(inU, inV);
    // Two sides without length give 0/0, which is not a number and fails this test too.
    if (!(ratio > 0)) return false;
    const bool longerInU = inV <= inU;
    // Keeps the spacing about equal in both directions. For lengths 10 in u and 5 in v with n = 20
    // the ratio is 0.5 and `across` is 11: normally 11 combs of 20 samples along u, with `swap` 20
    // combs of 11 along v.
    const int across = static_cast<int>(ratio * n) + 1;
    return swap ? mImpl->sample(surface, !longerInU, across, n, useSelection)
                : mImpl->sample(surface, longerInU, n, across, useSelection);
}

const std::vector<std::vector<DeviationSample>>& MeshSrfDeviation::getCombs() const { return mImpl->combs; }

double MeshSrfDeviation::getMinDistance() const { return mImpl->minDistance; }

double MeshSrfDeviation::getMaxDistance() const { return mImpl->maxDistance; }

const MeshCoord& MeshSrfDeviation::getMeshMinCoord() const { return mImpl->meshMinCoord; }

const MeshCoord& MeshSrfDeviation::getMeshMaxCoord() const { return mImpl->meshMaxCoord; }

void MeshSrfDeviation::getSrfMinCoord(double* uv) const { mImpl->srfMinCoord.copyTo(uv); }

void MeshSrfDeviation::getSrfMaxCoord(double* uv) const { mImpl->srfMaxCoord.copyTo(uv); }

}  // namespace skVek
