#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <nk/reshape.h>
#include <parlo/tolerances.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCache.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>
#include <zrt/RefitSurfacesOperator.h>
#include <zrt/smoothing.h>

#include "mesh/bending.h"
#include "mesh/target_fit.h"
#include "mesh/triangle_normal.h"
#include "tools/records.h"
#include "tools/sampling.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace skZRT {

using nk::Vec3;

namespace {

constexpr int kRefits = 2;

/// The edges that have one triangle only, each as its two vertices in increasing order.
std::set<std::pair<int, int>> borderEdgesOf(const skGeom::MeshBoundaries& boundaries) {
    std::set<std::pair<int, int>> edges;
    for (int loop = 0; loop < boundaries.numBoundaries(); ++loop) {
        const std::span<const int> vertices = boundaries.boundary(loop);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const int a = vertices[i], b = vertices[(i + 1) % vertices.size()];
            edges.emplace(std::min(a, b), std::max(a, b));
        }
    }
    return edges;
}

std::set<int> borderVerticesOf(const skGeom::MeshBoundaries& boundaries) {
    std::set<int> vertices;
    for (int loop = 0; loop < boundaries.numBoundaries(); ++loop)
        for (const int vertex : boundaries.boundary(loop)) vertices.insert(vertex);
    return vertices;
}

struct Planes {
    /// The unit normal of each triangle's plane, or zero for one without a plane of its own (`planeNormalOf`).
    std::vector<Vec3> normals;
    /// The most by which the rounding of a corner to floats, half a step in each coordinate, can move it along the
    /// normal of a triangle with a plane.
    double rounding = 0;
};

/// How rough the mesh is where `targets` lie: the root mean square, over the inner vertices among about 4096 taken at
/// an even stride through those within the ball about the targets' mean that holds them all, of how far each one's
/// neighbours lie from the quadric through it that fits them best. A smooth shape's mesh, however coarse, is only as
/// rough as what a quadric over a vertex's neighbours leaves of it; noise on its vertices is not smoothed away. Taken
/// about the targets, it is not thinned by smooth parts of the mesh that the fit does not reach.
double roughnessOf(const skGeom::CompactMesh& mesh, const Planes& planes, const skGeom::MeshAdjTris& around,
                   std::span<const Target> targets) {
    constexpr int kSamples = 4096;
    if (targets.empty()) return 0;
    Vec3 centre{};
    for (const Target& target : targets) centre += target.point;
    centre = (1.0 / static_cast<double>(targets.size())) * centre;
    double reach = 0;
    for (const Target& target : targets) reach = std::max(reach, squaredNorm(target.point - centre));
    const float* xyz = mesh.getVertices();
    const auto pointAt = [&](int index) {
        return Vec3{xyz[3 * static_cast<std::size_t>(index)], xyz[3 * static_cast<std::size_t>(index) + 1],
                    xyz[3 * static_cast<std::size_t>(index) + 2]};
    };
    std::vector<int> within;
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex)
        if (squaredNorm(pointAt(vertex) - centre) <= reach) within.push_back(vertex);
    const std::size_t step = std::max<std::size_t>(1, within.size() / kSamples);
    std::vector<Vec3> points;
    std::vector<int> near;
    double sum = 0;
    int measured = 0;
    for (std::size_t sample = 0; sample < within.size(); sample += step) {
        const int vertex = within[sample];
        // An inner vertex has as many neighbours as triangles about it; their normals, turned to agree with the
        // first, give the plane the quadric stands on.
        points.clear();
        near.clear();
        Vec3 normal{};
        const std::span<const int> triangles = around.around(vertex);
        for (const int triangle : triangles) {
            const Vec3& own = planes.normals[triangle];
            normal += dot(own, planes.normals[triangles.front()]) < 0 ? -1 * own : own;
            for (int k = 0; k < 3; ++k)
                if (const int corner = mesh.getTriangle(triangle)[k]; corner != vertex) near.push_back(corner);
        }
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        if (near.size() != triangles.size() || !(norm(normal) > 0)) continue;
        for (std::size_t k = 0; k < near.size(); ++k) points.push_back(pointAt(near[k])), near[k] = static_cast<int>(k);
        const std::optional<Bending> bending = bendingOver(pointAt(vertex), normalized(normal), near, points);
        if (!bending) continue;
        sum += bending->roughness * bending->roughness;
        ++measured;
    }
    return measured > 0 ? std::sqrt(sum / measured) : 0;
}

Planes planesOf(const skGeom::CompactMesh& mesh) {
    Planes planes{std::vector<Vec3>(mesh.getNumTriangles())};
    // The float step at each coordinate of each vertex, found once for all the triangles that share the vertex.
    const float* xyz = mesh.getVertices();
    std::vector<float> steps(3 * static_cast<std::size_t>(mesh.getNumVertices()));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const float at = std::abs(xyz[k]);
        steps[k] = std::nextafter(at, std::numeric_limits<float>::infinity()) - at;
    }
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const Vec3 normal = planes.normals[triangle] = planeNormalOf(mesh, triangle);
        if (normal == Vec3{}) continue;
        for (const int corner : std::span(mesh.getTriangle(triangle), 3)) {
            double along = 0;
            for (int axis = 0; axis < 3; ++axis) along += std::abs(normal[axis]) * steps[3 * corner + axis];
            planes.rounding = std::max(planes.rounding, along / 2);
        }
    }
    return planes;
}

/// The nearest point of the mesh, the foot on its triangle's plane, and the triangle's unit normal.
struct Nearest {
    Vec3 foot;
    double distance = 0;
    Vec3 normal;
    int triangle = -1;
};

struct Projection {
    const skGeom::CompactMesh& mesh;
    /// The unit normal of each triangle's plane, or zero for one without a plane of its own.
    const std::vector<Vec3>& planeNormals;
    /// Over the triangles with a plane only. One without has no plane to carry a sample onto, and it is as near as
    /// the triangles along whose edge or at whose corner it lies, so that rounding would decide whether the sample
    /// keeps to the mesh.
    const skGeom::TriangleTree& tree;
    /// Over every triangle, for the hits along a line: it slips through no gap that a triangle without a plane closes.
    const skGeom::TriangleTree* whole;
    const skGeom::MeshAdjTris& around;
    std::set<std::pair<int, int>> borderEdges;
    std::set<int> borderVertices;
    /// Nothing for the closest point, and zero for the surface's normal.
    std::optional<Vec3> direction;
    /// A triangle within the band of ties about a sample: its weight, the sample's foot on its plane and its normal.
    struct Tied {
        double weight;
        Vec3 foot, normal;
    };
    /// What `footOf` found within the band and reached at its latest sample, and the sample at which it last reached
    /// each triangle and gathered the triangles about each corner: one projection serves one thread.
    mutable std::vector<Tied> near;
    mutable std::vector<int> reached, reachedAt, spreadAt;
    mutable int sample;

    /// Nothing where the nearest point of the mesh is on its border, beyond which the mesh says nothing and the
    /// surface goes on as it bends least.
    std::optional<Nearest> closest(const Vec3& point) const {
        const auto hit = tree.closest(toPoint(point));
        if (!hit) return {};
        // The nearest point is on an edge or a corner of its triangle where the weights of the others are nought.
        const int* corners = mesh.getTriangle(hit->coord.triangle);
        int on[3], count = 0;
        for (int k = 0; k < 3; ++k)
            if (hit->coord.weights[k] != 0) on[count++] = corners[k];
        if (count == 1 && borderVertices.contains(on[0])) return {};
        if (count == 2 && borderEdges.contains({std::min(on[0], on[1]), std::max(on[0], on[1])})) return {};
        const Vec3& normal = planeNormals[hit->coord.triangle];
        return Nearest{point + dot(nk::toVec(hit->point) - point, normal) * normal, hit->distance, normal,
                       hit->coord.triangle};
    }

    /// The target for `point`: the foot on the plane of its nearest triangle, where there is one.
    ///
    /// A point can be as near two triangles whose planes put their feet apart: outside a convex edge, where both are
    /// nearest at the edge, and inside a concave one, on the plane that halves the angle between them. Which of them
    /// the search finds is then decided by rounding, and so by where the mesh lies. So the feet of all triangles
    /// within a band past the nearest one's distance are weighed in, each the less the farther it is, down to nought at
    /// the band's end: a point as near two takes the mean of their feet, and the foot passes from one plane to the
    /// other without a jump. Where no other triangle is within the band, the foot is the nearest's. The band is
    /// `kTieBand` of the distance, so it is the same for a case scaled, and far wider than the rounding of the
    /// distances to the edge two triangles share; 1e4 away it is narrower than the rounding of the vertices themselves
    /// for samples within about 1.6e-2 of the mesh, where that rounding, not the search, decides. From afar it is
    /// narrower still: the sphere through its end meets the nearest triangle's plane no farther from the foot than
    /// `kTieAcross` times the triangle's longest side, so that it holds the few triangles about the foot, not a share
    /// of the mesh. A mesh that bends round the point holds more of itself within the band, and about the centre of a
    /// sphere all of it, so a triangle's weight also fades with how far its nearest point lies from the foot, from
    /// whole within `kTieAside` - 1 times that reach to nought at `kTieAside` times: no triangle within the band lies
    /// that far aside unless the point is within a ninth of the bend's radius of its centre.
    ///
    /// The triangles within the band are found from the nearest one, through the triangles that share a corner with
    /// one found within it, so that a point costs about one nearest-point search. Two parts of the mesh that no
    /// triangles within the band join, such as the two sides of a thin wall, are not weighed together.
    ///
    /// The mean of the feet across a sharp crease, or on two sides of a thin wall that meet at its rim, would lie far
    /// off the mesh. So a triangle's weight also fades with its turn from the weighed mean of their normals, from whole
    /// within `kTieTurn` to nought at twice that; the mean normal is the same whichever of two tied triangles the
    /// search found. Where the normals so nearly cancel that they give no mean way, as between the two sides of a thin
    /// wall, the nearest one's foot is kept.
    std::optional<Vec3> footOf(const Vec3& point) const {
        constexpr double kTieBand = 0.03, kTieAcross = 2, kTieAside = 4, kTieTurn = nk::kPi / 6;
        const std::optional<Nearest> nearest = closest(point);
        if (!nearest) return {};
        const double distance = nearest->distance, across = kTieAcross * longestSideOf(nearest->triangle);
        const double band = std::min(kTieBand * distance,
                                     across * across / (std::sqrt(distance * distance + across * across) + distance));
        if (!(band > 0)) return nearest->foot;
        const double reach = distance + band;
        near.clear();
        Vec3 normals;
        double weights = 0;
        ++sample;
        reached.assign(1, nearest->triangle);
        reachedAt[nearest->triangle] = sample;
        // Each corner's triangles are gathered once: a corner reached again adds none.
        const auto reachOut = [&](const int* corners) {
            for (int k = 0; k < 3; ++k) {
                if (spreadAt[corners[k]] == sample) continue;
                spreadAt[corners[k]] = sample;
                for (const int beside : around.around(corners[k]))
                    if (reachedAt[beside] != sample) {
                        reachedAt[beside] = sample;
                        reached.push_back(beside);
                    }
            }
        };
        const auto weigh = [&](double weight, const Vec3& foot, const Vec3& normal) {
            near.push_back({weight, foot, normal});
            normals += weight * normal;
            weights += weight;
        };
        weigh(1, nearest->foot, nearest->normal);
        reachOut(mesh.getTriangle(nearest->triangle));
        for (std::size_t next = 1; next < reached.size(); ++next) {
            const int index = reached[next];
            const int* corners = mesh.getTriangle(index);
            // The triangle's box is no farther than the triangle, and much quicker to measure.
            double outside = 0;
            for (int axis = 0; axis < 3; ++axis) {
                const float* xyz = mesh.getVertices() + axis;
                const auto [lo, hi] = std::minmax({xyz[3 * corners[0]], xyz[3 * corners[1]], xyz[3 * corners[2]]});
                const double beyond = std::max({lo - point[axis], point[axis] - hi, 0.0});
                outside += beyond * beyond;
            }
            if (outside > reach * reach) continue;
            const skGeom::Triangle triangle = skGeom::triangleAt(mesh.getVertices(), corners);
            const std::array<double, 3> at = skGeom::closestWeights(triangle, toPoint(point));
            const Vec3 onIt = nk::toVec(skGeom::pointOn(triangle, at.data()));
            const double inBand = 1 - (norm(onIt - point) - distance) / band;
            const double aside = norm(onIt - nearest->foot);
            if (inBand < 0 || aside > kTieAside * across) continue;
            const double weight = inBand * std::min(1.0, (kTieAside * across - aside) / across);
            reachOut(corners);
            const Vec3& normal = planeNormals[index];
            if (!(weight > 0) || normal == Vec3{}) continue;
            weigh(weight, point + dot(onIt - point, normal) * normal, normal);
        }
        if (!(norm(normals) > weights / 2)) return nearest->foot;
        const Vec3 way = normalized(normals);
        static const double whole = std::cos(kTieTurn), nought = std::cos(2 * kTieTurn);
        Vec3 feet;
        double total = 0;
        for (const Tied& each : near) {
            const double weight =
                each.weight * std::clamp((dot(each.normal, way) - nought) / (whole - nought), 0.0, 1.0);
            feet += weight * each.foot;
            total += weight;
        }
        return total > 0 ? feet / total : nearest->foot;
    }

    double longestSideOf(int triangle) const {
        const int* corners = mesh.getTriangle(triangle);
        const Vec3 a = vertexOf(mesh, corners[0]), b = vertexOf(mesh, corners[1]), c = vertexOf(mesh, corners[2]);
        return std::sqrt(std::max({dot(b - a, b - a), dot(c - b, c - b), dot(a - c, a - c)}));
    }

    std::optional<Vec3> along(const Vec3& point, const Vec3& line) const {
        if (line == Vec3{}) return {};
        auto hit = whole->firstHit(toPoint(point), toVector(line));
        const auto behind = whole->firstHit(toPoint(point), toVector(-line));
        if (!hit || (behind && behind->distance < hit->distance)) hit = behind;
        return hit ? std::optional(nk::toVec(hit->point)) : std::nullopt;
    }

    std::optional<Target> targetAt(const nk::Surface& surface, nk::Vec2 uv) const {
        const Vec3 point = surface.point(uv);
        if (direction) {
            const std::optional<Vec3> hit = along(point, *direction == Vec3{} ? surface.normal(uv) : *direction);
            return hit ? std::optional(Target{uv, *hit}) : std::nullopt;
        }
        const std::optional<Vec3> foot = footOf(point);
        return foot ? std::optional(Target{uv, *foot}) : std::nullopt;
    }

    /// What `probe` finds at samples of each span of the surface in the face, if there is one: `least` even steps
    /// across the domain in each direction, or one more than the degree across each span if that is more, at the
    /// steps' starts and the domain's far sides, or at the steps' middles. Where it finds something at some of a
    /// span's samples only, as where the span runs past the rim of the mesh, the span is sampled more finely, to find
    /// about as much as at a whole span.
    template <class Probe>
    auto sampled(const nk::Surface& surface, const nk_face* face, int least, bool middles, const Probe& probe) const {
        constexpr int kMostFiner = 8;
        using Found = typename std::invoke_result_t<Probe, nk::Vec2>::value_type;
        const std::optional<nk::TrimRegion> region = face ? std::optional(nk::TrimRegion(face)) : std::nullopt;
        const std::vector<int> spansU = surface.u.nonEmptySpans(), spansV = surface.v.nonEmptySpans();
        const int stepsU = std::max(surface.u.degree + 1, (least - 1) / static_cast<int>(spansU.size()) + 1);
        const int stepsV = std::max(surface.v.degree + 1, (least - 1) / static_cast<int>(spansV.size()) + 1);
        std::vector<Found> found, inSpan;
        for (std::size_t j = 0; j < spansV.size(); ++j) {
            for (std::size_t i = 0; i < spansU.size(); ++i) {
                const nk::Rect span{surface.u.range(spansU[i]), surface.v.range(spansV[j])};
                const int farU = !middles && i + 1 == spansU.size(), farV = !middles && j + 1 == spansV.size();
                // Returns how many samples are in the face.
                const auto sample = [&](int finer) {
                    inSpan.clear();
                    int taken = 0;
                    const int countU = finer * stepsU, countV = finer * stepsV;
                    const double shift = middles ? 0.5 : 0;
                    for (int b = 0; b < countV + farV; ++b) {
                        for (int a = 0; a < countU + farU; ++a) {
                            const nk::Vec2 uv = span.at((a + shift) / countU, (b + shift) / countV);
                            if (region && !region->contains(uv)) continue;
                            ++taken;
                            if (std::optional<Found> what = probe(uv)) inSpan.push_back(std::move(*what));
                        }
                    }
                    return taken;
                };
                const int taken = sample(1);
                if (!inSpan.empty() && static_cast<int>(inSpan.size()) < taken) {
                    const double share = static_cast<double>(inSpan.size()) / taken;
                    sample(std::min(kMostFiner, static_cast<int>(std::ceil(std::sqrt(1 / share)))));
                }
                found.insert(found.end(), inSpan.begin(), inSpan.end());
            }
        }
        return found;
    }

    std::vector<Target> targetsFor(const nk::Surface& surface, const nk_face* face) const {
        return sampled(surface, face, 16, false, [&](nk::Vec2 uv) { return targetAt(surface, uv); });
    }

    /// The largest distance from the mesh of the points of the surface over it, between the samples of its targets
    /// and at least 64 across it whatever its spans.
    double errorOf(const nk::Surface& surface, const nk_face* face) const {
        const std::vector<double> distances =
            sampled(surface, face, 64, true, [&](nk::Vec2 uv) -> std::optional<double> {
                const std::optional<Nearest> nearest = closest(surface.point(uv));
                return nearest ? std::optional(nearest->distance) : std::nullopt;
            });
        return distances.empty() ? nk::kInfinity : *std::max_element(distances.begin(), distances.end());
    }
};

/// Whether the surface has a normal, poles aside, at samples as fine as its spans: a fit whose targets all fell on
/// one point of the mesh is that point, and no surface.
bool isSurface(const nk::Surface& surface) {
    const auto countOf = [](const nk::Basis& basis) {
        return std::max(8, static_cast<int>(basis.nonEmptySpans().size()) * (basis.degree + 1));
    };
    const int countU = countOf(surface.u), countV = countOf(surface.v);
    for (int b = 0; b <= countV; ++b)
        for (int a = 0; a <= countU; ++a)
            if (surface.normal(surface.domain().at(static_cast<double>(a) / countU, static_cast<double>(b) / countV)) ==
                Vec3{})
                return false;
    return true;
}

/// A copy of the face on another surface, with new model curves for its edges.
FaceHandle carriedOnto(const nk_face* original, const nk_surface* surface) {
    FaceHandle face(nk_copy(original));
    nk_delete(&face->surface);
    face->surface = nk_copy(surface);
    nk_boxdel(face.get());
    for (nk_boundary* boundary : nk::ring(face->first)) {
        for (nk_tedge* edge : nk::ring(boundary->first)) {
            if (!edge->curve) continue;
            nk_delete(&edge->curve);
            edge->curve = nk_crv_srf_xyz_uv(surface, edge->pcurve, get_trim_crv_fit_tolerance(), nullptr);
            if (!edge->curve) return {};
            if (edge->reversed) nk_crv_rev_dir(edge->curve);
        }
    }
    return face;
}

}  // namespace

bool RefitSurfacesOperator::run() {
    mResults.clear();
    if (!mMesh || mInputs.empty() || mMinDegree > NK_MAX_DEGREE || (mSmooth && !isSmoothingWeight(mSmoothFactor)))
        return false;
    const skGeom::MeshBoundaries& boundaries = *mCache->getBoundaries(*mMesh);
    const Planes planes = planesOf(*mMesh);
    std::optional<skGeom::TriangleTree> ofPlanes;
    if (std::find(planes.normals.begin(), planes.normals.end(), Vec3{}) != planes.normals.end())
        ofPlanes.emplace(*mMesh, [&](int triangle) { return planes.normals[triangle] != Vec3{}; });
    const skGeom::TriangleTree* whole = mProject || !ofPlanes ? &mCache->getOctreeTris(*mMesh)->tree() : nullptr;
    const Projection projection{*mMesh,
                                planes.normals,
                                ofPlanes ? *ofPlanes : *whole,
                                whole,
                                *mCache->getAdjTris(*mMesh),
                                borderEdgesOf(boundaries),
                                borderVerticesOf(boundaries),
                                mProject ? std::optional(nk::toVec(mDirection)) : std::nullopt,
                                {},
                                {},
                                std::vector<int>(mMesh->getNumTriangles(), -1),
                                std::vector<int>(mMesh->getNumVertices(), -1),
                                0};
    const skGeom::MeshAdjTris& around = *mCache->getAdjTris(*mMesh);
    Objects results;
    for (const auto& input : mInputs) {
        const nk_face* face = input.second.get();
        nk::Surface start = valueOf(input.first || !face ? input.first.get() : face->surface);
        if (!start.valid()) return false;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            start = nk::elevated(start, direction, mMinDegree > 0 ? mMinDegree : 3);
        TargetFit fit;
        fit.targetsFor = [&](const nk::Surface& surface) { return projection.targetsFor(surface, face); };
        fit.errorOf = [&](const nk::Surface& surface, double) { return projection.errorOf(surface, face); };
        // Targets along a line keep the parameters of the start; the nearest points are found again near the goal.
        fit.refits = mProject ? 0 : kRefits;
        fit.spansWithinTargets = true;
        fit.meshNormalAt = [&](const Vec3& point) {
            const std::optional<Nearest> nearest = projection.closest(point);
            return nearest ? std::optional(nearest->normal) : std::nullopt;
        };
        fit.smoothing = mSmooth ? mSmoothFactor : 0;
        // Smoothing holds them already, and adds no spans that would run past the rim.
        fit.holdUndecided = !(fit.smoothing > 0);
        fit.ofDisplacement = mDifference;
        fit.rounding = planes.rounding;
        fit.roughnessAt = [&](std::span<const Target> targets) { return roughnessOf(*mMesh, planes, around, targets); };
        const auto fitted = fitToTargets(start, fit);
        if (!fitted || !isSurface(*fitted)) return false;
        const SurfaceHandle surface = handleOf(*fitted);
        results.emplace_back(surface, face ? carriedOnto(face, surface.get()) : FaceHandle());
        if (face && !results.back().second) return false;
    }
    mResults = std::move(results);
    return true;
}

}  // namespace skZRT
