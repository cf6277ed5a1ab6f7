#pragma once

// Approximating a function by a polynomial spline or surface with the same parameters. The fit is by least squares
// and passes exactly through the ends, the corners and the breaks. A surface's side depends on the function along that
// side alone.

#include <nk/Spline.h>
#include <nk/Surface.h>

#include <functional>
#include <optional>

namespace nk {

/// The knots that a fit starts from in one direction.
struct FitLayout {
    Interval domain{0, 1};
    int degree = 3;
    /// The domain is cut into this many even spans, or, given `breaks` or `knots`, into at least about as many.
    int spans = 1;
    /// Refinement stops here.
    int maxSpans = 2048;
    /// The function repeats smoothly over the domain. Given `breaks`, the result is closed rather than periodic.
    bool periodic = false;
    /// Parameters at which the function may have a kink.
    std::vector<double> breaks = {};
    /// Further simple knots.
    std::vector<double> knots = {};
};

struct CurveFitOptions {
    FitLayout layout = {};
    /// Spans are halved until the distance from the function is within this. 0 keeps the layout's spans.
    double tolerance = 0;
    /// The first, second, ... derivative at each end, `dim` values each, to be met exactly. Spans are added if the
    /// control points would not suffice. Not for a periodic fit.
    std::vector<double> startDerivatives = {};
    std::vector<double> endDerivatives = {};
};

struct SurfaceFitOptions {
    FitLayout u = {.maxSpans = 256};
    FitLayout v = {.maxSpans = 256};
    double tolerance = 0;
};

/// `error` is the largest distance at the samples. It exceeds the tolerance when refinement had to stop: check it.
/// A feature that fits between two samples, an eighth of a span on a curve and a quarter on a surface, goes unseen;
/// where the function has knots of its own, give them as `knots`.
struct CurveFit {
    Spline spline;
    double error = 0;
};

struct SurfaceFit {
    Surface surface;
    double error = 0;
};

/// These write `dim` values, or return false, which fails the fit. They are called once for each parameter, in
/// ascending order (u fastest) within each round of refinement.
using CurveFunction = std::function<bool(double t, double* value)>;
using SurfaceFunction = std::function<bool(Vec2 uv, double* value)>;

/// Nothing for a layout that makes no sense, or when the function fails or is not finite somewhere.
NK_EXPORT std::optional<CurveFit> fitCurve(int dim, const CurveFunction& function, const CurveFitOptions& options);
NK_EXPORT std::optional<CurveFit> fitCurve(const std::function<Vec3(double)>& function, const CurveFitOptions& options);
NK_EXPORT std::optional<SurfaceFit> fitSurface(int dim, const SurfaceFunction& function,
                                               const SurfaceFitOptions& options);
NK_EXPORT std::optional<SurfaceFit> fitSurface(const std::function<Vec3(Vec2)>& function,
                                               const SurfaceFitOptions& options);

/// The spline over `basis` nearest to `dim` values at each of `parameters`. Over a clamped basis it passes through
/// those given at the ends and kinks. Not `valid()` when the samples do not determine it.
NK_EXPORT Spline fitSamples(const Basis& basis, bool periodic, std::span<const double> parameters,
                            std::span<const double> values, int dim);

}  // namespace nk
