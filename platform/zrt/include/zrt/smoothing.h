#pragma once

// Smoothing minimises the mean squared displacement plus a weight times the mean squared second derivative, over the
// same knots, with 1/(20π) of the domain as the unit of each parameter. So it weighs unevenness against the whole
// shape, whatever the net: the weight 1 halves a wave a tenth of the domain long, a wave k times as long changes about
// k⁴ times less, and a fair shape that spans the domain keeps its size. A circle or a sphere keeps its radius to about
// a thousandth up to the weight 1 (2e-3 for a sphere of 64 x 64 spans). A circle shrinks by w/(w + 1e4) of its radius
// at the weight w, 0.1 % at 10, 1 % at 100, 9 % at 1000 and a half at 1e4, as its bend weighs (2π / 20π)⁴ = 1e-4 of its
// size; the exact circle of rational quarters shrinks unevenly, by 0.9 to 1.3 % at 100. A sphere moves by up to 0.7 %,
// 2.5 %, 15 % and nearly two thirds. Scaling or moving the input scales or moves the result alike. 0 changes nothing; a
// weight that is negative, not a number or above `kMostSmoothingWeight` fails.

#include <zrt/types.h>

namespace skZRT {

/// At this weight a wave three times the domain's length is halved and a shape that spans it keeps about a hundredth
/// of its bend, so a larger weight asks for nothing more; beyond it rounding decides more of a fine net's result than
/// the weight does (a circle of 1024 spans comes back uneven at 1e7). A net of more than about 4000 spans meets that
/// sooner: a circle of 8192 spans comes back bending unevenly by 2 % at 1e5 and by about a quarter at 1e6.
inline constexpr double kMostSmoothingWeight = 1e6;

/// From 0 to `kMostSmoothingWeight`; not a number is not.
constexpr bool isSmoothingWeight(double weight) { return weight >= 0 && weight <= kMostSmoothingWeight; }

/// The ends of an open curve stay.
class ZRT_EXPORT Curve3dSmoothOperator {
public:
    /// The curve that the deviation is measured from. It also becomes the input.
    void setInitialCurve(const SplineHandle& curve) { mInitial = mInput = curve; }
    void setInputCurve(const SplineHandle& curve) { mInput = curve; }
    void setSmoothingWeights(double weight) { mWeight = weight; }
    void setDeviationEvaluation(bool evaluate) { mEvaluate = evaluate; }

    bool run();
    void getResult(SplineHandle& result) const { result = mResult; }
    /// 0 unless the last successful run evaluated it. The points may be null.
    double getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const {
        return mDeviation.report(initial, result);
    }

private:
    SplineHandle mInitial, mInput, mResult;
    double mWeight = 0;
    bool mEvaluate = false;
    Deviation mDeviation;
};

class ZRT_EXPORT SurfaceSmoothOperator {
public:
    /// The surface that the deviation is measured from. It also becomes the input.
    void setInitialSurface(const SurfaceHandle& surface) { mInitial = mInput = surface; }
    void setInputSurface(const SurfaceHandle& surface) { mInput = surface; }
    void setSmoothingWeightsU(double weight) { mWeightU = weight; }
    void setSmoothingWeightsV(double weight) { mWeightV = weight; }
    void setPreserveBorder(bool preserve) { mPreserveBorder = preserve; }
    /// From 0 to 1: the share of the way from the border to the middle over which the smoothing fades in. A run with
    /// any other value fails.
    void setBorderInfluence(double influence) { mBorderInfluence = influence; }
    void setDeviationEvaluation(bool evaluate) { mEvaluate = evaluate; }

    bool run();
    void getResult(SurfaceHandle& result) const { result = mResult; }
    /// 0 unless the last successful run evaluated it. The points may be null.
    double getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const {
        return mDeviation.report(initial, result);
    }

private:
    SurfaceHandle mInitial, mInput, mResult;
    double mWeightU = 0, mWeightV = 0;
    bool mPreserveBorder = false;
    double mBorderInfluence = 0;
    bool mEvaluate = false;
    Deviation mDeviation;
};

/// Each sets `result` to the object whose control points lie at `fraction` of the way from those of `from` to those of
/// `to`. False, leaving `result`, unless the two have the same knots once they are clamped.
struct ZRT_EXPORT ConstructionUtils {
    static bool mergeCurve(double fraction, const SplineHandle& from, const SplineHandle& to, SplineHandle& result);
    static bool mergeSurface(double fraction, const SurfaceHandle& from, const SurfaceHandle& to,
                             SurfaceHandle& result);
};

}  // namespace skZRT
