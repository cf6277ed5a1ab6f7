#pragma once

// Fitting one spline in space to a chain of curves that lie on surfaces.

#include <defn/ContactTrace.h>

namespace defn {

/// What the parameter of a fit keeps pace with.
enum class FitMethod : std::int32_t {
    Parameter = 0,  ///< The curves' own parameters.
    Chordal = 1,    ///< Their length.
    Curvature = 2,  ///< Their length, counted more where they bend.
    SurfaceUV = 3,  ///< Their length in (u, v).
    BestFit = 4,    ///< Whichever of these four gives the fewest spans, and then the least error.
    Blend = 5,      ///< A mix of two of the four.
};

struct FitPace {
    FitMethod method = FitMethod::BestFit;
    /// What a blend is at the factors 0 and 1.
    FitMethod low = FitMethod::Parameter, high = FitMethod::Parameter;
    double factor = 0.5;
};

enum class FitSegmentation : std::int32_t {
    Nurbs = 0,          ///< Simple knots.
    Detach = 1,         ///< The same, with a full knot where one curve of the chain follows another.
    Bezier = 2,         ///< Spans fitted one by one, which share their tangents from degree 3 on.
    BezierNoRefit = 3,  ///< The `Nurbs` fit with full knots.
    BezierNoAlign = 4,  ///< Spans fitted one by one, which share only their ends.
};

struct ChainFitOptions {
    int degree = 5;
    int spans = 1;
    /// When positive, spans are added until the fit is this close, corners are kept, and `segmentation` is ignored.
    double tolerance = 0;
    /// The part to fit, in fractions of the sum of the curves' ranges of parameters.
    nk::Interval range{0, 1};
    FitPace pace = {};
    FitSegmentation segmentation = FitSegmentation::Nurbs;
};

/// A polynomial spline over [0, 1] through the ends of the chain, whose curves are turned round where they need it to
/// follow one another. Not `valid()` when the options make no sense or the tolerance cannot be met.
DEFN_EXPORT nk::Spline fitChain(std::vector<ContactTrace> chain, const ChainFitOptions& options);

}  // namespace defn

/// Curve i is one spline in the (u, v) of surface i. `range` counts only with `useRange`, and a degree or a number of
/// spans of 0 stands for that of `ChainFitOptions`. `*result` becomes a new spline that the caller owns, or null.
DEFN_EXPORT void qb_fit_COS_chain_default(int count, nk_surface* const* surfaces, nk_curve* const* curves,
                                          bool useRange, const nk::Interval* range, double tolerance, int degree,
                                          nk_spline** result);
DEFN_EXPORT void qb_fit_COS_chain_explicit(int count, nk_surface* const* surfaces, nk_curve* const* curves,
                                           bool useRange, const nk::Interval* range, int degree, int spans,
                                           defn::FitSegmentation segmentation, const defn::FitPace& pace,
                                           nk_spline** result);
