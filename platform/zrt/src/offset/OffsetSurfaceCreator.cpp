/*
 * Offsets a list of surfaces one by one and measures how well each result keeps the distance and
 * the normals. `run` wraps a valid surface in a `Parallel`, turns it away if it lacks normals or
 * would fold over, and otherwise gets the offset by moving control points or by a fit. `errorsOf`
 * then compares the result with the exact offset at the same parameters, so both ways have to keep
 * the parametrization of the input. Output entries stand at the index of their input.
 */
#include <zrt/OffsetSurfaceCreator.h>

#include "tools/Fairing.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Surface;
using nk::Vec2;
using nk::Vec3;

namespace {

/// The exact offset.
struct Parallel {
    // Held by reference, so the surface must outlive this object; `run` keeps both within one pass
    // of its loop.
    const Surface& surface;
    double distance;

    Vec3 operator()(Vec2 uv) const { return surface.point(uv) + distance * surface.normal(uv); }

    /// Where the surface has no normal, as where it shrinks to a point, nothing says where its offset lies.
    bool hasNormals() const {
        const std::vector<Vec2> samples = samplesOf(surface);
        return std::all_of(samples.begin(), samples.end(), [&](Vec2 uv) { return surface.normal(uv) != Vec3{}; });
    }

    /// It reaches or passes a centre of curvature somewhere.
    bool foldsOver() const {
        for (const Vec2 uv : samplesOf(surface)) {
            const nk::SurfacePoint at = surface.evaluate(uv, 2);
            const Vec3 normal = normalized(cross(at.du, at.dv));
            const double e = dot(at.du, at.du), f = dot(at.du, at.dv), g = dot(at.dv, at.dv), area = e * g - f * f;
            // Where `du` and `dv` are nearly parallel, or one of them vanishes, the division by
            // `area` would give no usable curvature. Written as a negation, the test skips NaN
            // too.
            if (!(area > 1e-14 * (e + g) * (e + g))) continue;
            const double l = dot(at.duu, normal), m = dot(at.duv, normal), n = dot(at.dvv, normal);
            const double mean = (e * n - 2 * f * m + g * l) / (2 * area), gauss = (l * n - m * m) / area;
            // The left side is the larger product of the distance and a principal curvature. Along
            // that direction the offset scales lengths by 1 minus this product: with curvature
            // 0.2, distance 4 gives 0.8 and passes, while distance 5 gives 1 and folds. The `max`
            // keeps rounding from making the root NaN where both curvatures agree.
            if (distance * mean + std::abs(distance) * std::sqrt(std::max(mean * mean - gauss, 0.0)) > 1 - 1e-6)
                return true;
        }
        return false;
    }

    std::optional<Surface> byControlPoints() const {
        // Each sample is drawn to its exact offset with the same weight. The tolerance plays no
        // part here; `run` judges the result afterwards.
        Fairing fairing(surface, false);
        for (const Vec2 uv : samplesOf(surface)) fairing.attract(uv, (*this)(uv), 1);
        return fairing.solve();
    }

    nk::FitLayout layout(const Structure& structure, nk::Direction direction) const {
        const nk::Basis& basis = surface.basis(direction);
        nk::FitLayout result = layoutOf(structure, basis.domain(), std::max(basis.degree, 3), basis.kinks());
        // A periodic cubic needs a limit of at least 4 spans; with less room the direction is
        // fitted as an open one.
        result.periodic = surface.form(direction) == NK_PERIODIC && result.maxSpans > result.degree;
        // Starting from the surface's own breakpoints must leave room to refine: 5 spans are taken
        // over only if at least 10 are allowed.
        if (structure.mustMeetTolerance() && 2 * basis.spans() <= result.maxSpans) result.knots = basis.breakpoints();
        return result;
    }

    std::optional<Surface> fitted(const Structure& u, const Structure& v, double tolerance) const {
        auto fit = nk::fitSurface(*this, {layout(u, nk::Direction::U), layout(v, nk::Direction::V), tolerance});
        // Too large an error is a failure only if both directions must meet the tolerance.
        // Otherwise the fit is taken as it is, and `withinDistance` tells of the miss.
        if (!fit || (fit->error > tolerance && u.mustMeetTolerance() && v.mustMeetTolerance())) return {};
        return std::move(fit->surface);
    }
};

/// The largest deviations of one result, or of several. That of the angle holds radians as its distance.
struct Errors {
    Deviation distance, angle;

    void add(const Errors& other) {
        // Equal errors replace too, so that an error no larger than the starting value still
        // brings its points along.
        if (other.distance.distance >= distance.distance) distance = other.distance;
        if (other.angle.distance >= angle.distance) angle = other.angle;
    }
};

Errors errorsOf(const Surface& result, const Parallel& parallel) {
    Errors errors;
    for (const Vec2 uv : samplesOf(result)) {
        const Vec3 exact = parallel(uv), point = result.point(uv);
        errors.add({{distance(exact, point), exact, point},
                    {angleBetween(result.normal(uv), parallel.surface.normal(uv)), exact, point}});
    }
    return errors;
}

}  // namespace

bool OffsetSurfaceCreator::run(const double*, bool, int, bool, bool, bool, bool, bool, bool,
                               const std::vector<skVom::SurfaceData>& surfaces,
                               std::vector<skVom::SurfaceData>* results, const std::vector<skVom::SeamData>& seams,
                               std::vector<skVom::SeamData>* resultSeams, const std::vector<skVom::CrvRange>&,
                               std::vector<int>& codes, std::vector<bool>& withinDistance,
                               std::vector<bool>& withinAngle, skLinear::Point* exact, skLinear::Point* onResult,
                               skLinear::Point* exactAtAngle, skLinear::Point* onResultAtAngle,
                               std::vector<bool>& collapsed, std::vector<nk_surface*>& failed) const {
    std::vector<skVom::SurfaceData> offsets(surfaces.size());
    // This code stays for invalid surfaces and for those without normals; of the two, only the
    // latter are listed in `failed`.
    codes.assign(surfaces.size(), kNoSurface);
    withinDistance = withinAngle = collapsed = std::vector<bool>(surfaces.size());
    failed.clear();
    Errors worst;
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        const Surface surface = valueOf(surfaces[k].surface.get());
        if (!surface.valid()) continue;
        // A reversed surface counts its normal the other way, so the distance changes sign.
        const Parallel parallel{surface, surfaces[k].reversed ? -mOffset : mOffset};
        if (!parallel.hasNormals()) {
            failed.push_back(surfaces[k].surface.get());
            continue;
        }
        collapsed[k] = parallel.foldsOver();
        const std::optional<Surface> offset = collapsed[k] ? std::nullopt
                                              : mTrivial   ? parallel.byControlPoints()
                                                           : parallel.fitted(mU, mV, mTolerance);
        codes[k] = offset ? kDone : collapsed[k] ? kCollapsed : kToleranceMissed;
        if (!offset) {
            failed.push_back(surfaces[k].surface.get());
            continue;
        }
        const Errors errors = errorsOf(*offset, parallel);
        withinDistance[k] = errors.distance.distance <= mTolerance;
        // Without a positive angle tolerance, given in degrees, any angle passes.
        withinAngle[k] = !(mAngleTolerance > 0) || errors.angle.distance <= skLinear::toRadians(mAngleTolerance);
        worst.add(errors);
        offsets[k] = {handleOf(*offset), surfaces[k].reversed};
    }
    worst.distance.report(exact, onResult);
    worst.angle.report(exactAtAngle, onResultAtAngle);
    if (resultSeams) *resultSeams = seams;
    if (results) *results = std::move(offsets);
    return !codes.empty() && std::count(codes.begin(), codes.end(), kDone) == std::ssize(codes);
}

}  // namespace skZRT
