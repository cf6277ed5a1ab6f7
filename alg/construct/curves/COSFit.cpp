/*
 * Fits one spline to a chain of curves on surfaces, with either a tolerance or explicit settings.
 * The caller's splines are wrapped in kernel curves for the length of the engine call and detached
 * again afterwards. The versions for a single surface and curve put them into lists of one and go
 * through the chain versions. Those return null when the lists are empty or differ in length;
 * otherwise the result is whatever spline the engine has delivered, or null.
 */
#include <quillory/COSFit.h>

#include <defn/cos_fit.h>
#include <nk/build.h>
#include <nk/objects.h>

namespace skVek {
namespace {

/// Kernel curves round the caller's splines, which outlive them.
class BorrowedCurves {
public:
    explicit BorrowedCurves(const std::vector<nk_spline*>& splines) {
        for (nk_spline* spline : splines) mCurves.push_back(nk_crv_bs(spline));
    }
    // Two copies would hold the same kernel curves and delete them twice.
    BorrowedCurves(const BorrowedCurves&) = delete;
    BorrowedCurves& operator=(const BorrowedCurves&) = delete;
    ~BorrowedCurves() {
        for (nk_curve* curve : mCurves) {
            // Detaching the spline first keeps the deletion from taking the caller's spline along
            // with the curve.
            if (curve) curve->first = nullptr;
            nk_delete(&curve);
        }
    }

    int count() const { return static_cast<int>(mCurves.size()); }
    nk_curve* const* data() const { return mCurves.data(); }

private:
    std::vector<nk_curve*> mCurves;
};

// Without a range the interval is 0 to 1. The callers also pass the engine a flag that says
// whether a range was given.
nk::Interval intervalOf(const skLinear::Range1d* range) {
    return range ? nk::Interval{range->min, range->max} : nk::Interval{0, 1};
}

// Methods other than the blend are converted by number, so both enumerations have to keep the same
// values. A blend factor close to either end is replaced by the pure method: 0.0005 becomes
// SurfaceUV, 0.9995 becomes Chordal, and 0.3 stays a mixture of the two.
defn::FitPace paceOf(COSFittingMethod method, double blend) {
    using defn::FitMethod;
    if (method != COSFittingMethod::kBlend) return {.method = static_cast<FitMethod>(method), .factor = blend};
    if (blend <= 0.001) return {.method = FitMethod::SurfaceUV, .factor = blend};
    if (blend >= 0.999) return {.method = FitMethod::Chordal, .factor = blend};
    return {FitMethod::Blend, FitMethod::SurfaceUV, FitMethod::Chordal, blend};
}

// The names must stand in the order of the enumeration's values. A value past the list gives an
// empty string, and so does a negative one, which becomes very large as an unsigned index.
template <class Enum>
std::string nameOf(Enum value, std::initializer_list<const char*> names) {
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names.begin()[index] : "";
}

}  // namespace

nk_spline* COSFitDefault(std::vector<nk_surface*>& surfaces, std::vector<nk_spline*>& curves, double tolerance,
                         int setting, skLinear::Range1d* range) {
    if (curves.empty() || curves.size() != surfaces.size()) return nullptr;
    // Has to outlive the engine call, which works on the pointers it holds.
    const BorrowedCurves borrowed(curves);
    const nk::Interval part = intervalOf(range);
    nk_spline* result = nullptr;
    qb_fit_COS_chain_default(borrowed.count(), surfaces.data(), borrowed.data(), range != nullptr, &part, tolerance,
                             setting, &result);
    return result;
}

nk_spline* COSFitDefault(nk_surface* surface, nk_spline* curve, double tolerance, int setting,
                         skLinear::Range1d* range) {
    std::vector surfaces{surface};
    std::vector curves{curve};
    return COSFitDefault(surfaces, curves, tolerance, setting, range);
}

nk_spline* COSFitExplicit(std::vector<nk_surface*>& surfaces, std::vector<nk_spline*>& curves, int first, int second,
                          COSFitSegmentation segmentation, COSFittingMethod method, double blend,
                          skLinear::Range1d* range) {
    if (curves.empty() || curves.size() != surfaces.size()) return nullptr;
    const BorrowedCurves borrowed(curves);
    const nk::Interval part = intervalOf(range);
    nk_spline* result = nullptr;
    qb_fit_COS_chain_explicit(borrowed.count(), surfaces.data(), borrowed.data(), range != nullptr, &part, first,
                              second, static_cast<defn::FitSegmentation>(segmentation), paceOf(method, blend), &result);
    return result;
}

nk_spline* COSFitExplicit(nk_surface* surface, nk_spline* curve, int first, int second, COSFitSegmentation segmentation,
                          COSFittingMethod method, double blend, skLinear::Range1d* range) {
    std::vector surfaces{surface};
    std::vector curves{curve};
    return COSFitExplicit(surfaces, curves, first, second, segmentation, method, blend, range);
}

std::string convertFittingMethodToString(COSFittingMethod method) {
    return nameOf(method, {"Parameter", "Chordal", "Curvature", "Surface UV", "Best Fit", "Blend"});
}

std::string convertSegmentationToString(COSFitSegmentation segmentation) {
    return nameOf(segmentation, {"NURBS", "Detach", "Bezier", "Bezier No Refit", "Bezier No Align"});
}

}  // namespace skVek
