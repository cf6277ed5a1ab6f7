#pragma once

// Fitting one spline in space to a chain of curves on surfaces. Curve i is a spline in the (u, v) of surface i; both
// are left as they were. `range` selects a part of the chain, in fractions of its parameters; null is all of it.
// The result runs over [0, 1] and is the caller's. It is null when the vectors are empty or of unequal lengths, or
// when no such fit exists.

#include <nk/records.h>
#include <plinth/Range.h>
#include <quillory/export.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skVek {

/// What the fit's parameter keeps pace with.
enum class COSFittingMethod : std::int32_t {
    kParameter = 0,  ///< The curves' own parameters.
    kChordal = 1,    ///< Their length.
    kCurvature = 2,  ///< Their length, counted more where they bend.
    kSurfaceUV = 3,  ///< Their length in (u, v).
    kBestFit = 4,    ///< Whichever of these comes closest.
    kBlend = 5,      ///< Between `kSurfaceUV` at a blend value of 0 and `kChordal` at 1.
};

enum class COSFitSegmentation : std::int32_t {
    kNURBS = 0,          ///< Simple knots.
    kDetach = 1,         ///< The same, with a full knot where one curve of the chain follows another.
    kBezier = 2,         ///< Spans fitted one by one, which share their tangents from degree 3 on.
    kBezierNoRefit = 3,  ///< The `kNURBS` fit with full knots.
    kBezierNoAlign = 4,  ///< Spans fitted one by one, which share only their ends.
};

/// Within `tolerance`, in as few spans as it finds. `setting` is the degree; 0 stands for 5.
QUILLORY_EXPORT nk_spline* COSFitDefault(std::vector<nk_surface*>& surfaces, std::vector<nk_spline*>& curves,
                                         double tolerance, int setting, skLinear::Range1d* range);
QUILLORY_EXPORT nk_spline* COSFitDefault(nk_surface* surface, nk_spline* curve, double tolerance, int setting,
                                         skLinear::Range1d* range);

/// Of degree `first`, with `second` spans; 0 stands for 5 and 1.
QUILLORY_EXPORT nk_spline* COSFitExplicit(std::vector<nk_surface*>& surfaces, std::vector<nk_spline*>& curves,
                                          int first, int second, COSFitSegmentation segmentation,
                                          COSFittingMethod method, double blend, skLinear::Range1d* range);
QUILLORY_EXPORT nk_spline* COSFitExplicit(nk_surface* surface, nk_spline* curve, int first, int second,
                                          COSFitSegmentation segmentation, COSFittingMethod method, double blend,
                                          skLinear::Range1d* range);

/// The display name; empty for an unknown value.
QUILLORY_EXPORT std::string convertFittingMethodToString(COSFittingMethod method);
QUILLORY_EXPORT std::string convertSegmentationToString(COSFitSegmentation segmentation);

}  // namespace skVek
