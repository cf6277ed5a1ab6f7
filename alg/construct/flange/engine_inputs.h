#pragma once

// What the stages of a fillet flange share in talking to the engine.

#include <defn/ValueSpline.h>
#include <defn/panel_gap.h>
#include <nk/objects.h>
#include <nk/queries.h>
#include <quillory/HemFlange.h>

namespace skVek::flange {

/// A constant with its function, whose spline lives as long as this does.
class Varying {
public:
    Varying(double constant, const skModeling::ValueSpline& function, bool reversed)
        : mConstant(constant), mFunction(function.Spline(reversed)) {}
    /// A radius function counts only from two pairs on.
    static Varying radius(double constant, const skModeling::ValueSpline& function, bool reversed) {
        return {constant, function.size() > 1 ? function : skModeling::ValueSpline(), reversed};
    }

    qb_msf_value value() const { return {mConstant, mFunction.get()}; }

private:
    double mConstant;
    skNK::NKSharedHandle<nk_spline> mFunction;
};

/// What the radius, the centre radius and the form factor come to.
struct FormFactorRule {
    std::int32_t formFactorMode = 0;
    std::int32_t parameterMode = 0;
    double radius;
    double formFactor;
};

template <class Parameters>
FormFactorRule formFactorRule(const Parameters& p, std::int32_t continuityA, std::int32_t continuityB) {
    const double radius = p.mFilletRadius, centreRadius = p.mFilletCenterRadius, formFactor = p.mFilletFormFactor;
    if (p.mFormFactorVersion != k2014)
        return {continuityA == kG2Curvature || continuityB == kG2Curvature, 0, radius, formFactor};
    if (continuityA == kG1Circular && continuityB == kG1Circular) return {0, 0, radius, formFactor};
    if (p.mParameterType == kTangentOffset) return {2, 1, radius, formFactor};
    if (p.mParameterType == kCenterRadius) return {2, 2, centreRadius / formFactor, formFactor};
    return {2, 0, radius, p.mParameterType == kBoth ? centreRadius / radius : formFactor};
}

inline double toleranceOf(double tolG0) {
    double position = 0, angle = 0;
    qb_msf_verify_tolerances(tolG0, 0, &position, &angle);
    return position;
}

inline qb_msf_hem hemOf(const HemFlangeParameters& p, qb_msf_objects base) {
    const auto orderOf = [](std::int32_t continuity) {
        return continuity == kG2Curvature || continuity == kG3Flow ? continuity : 1;
    };
    const FormFactorRule rule = formFactorRule(p, p.mContinuityA, p.mContinuityB);
    return {std::move(base),
            toleranceOf(p.mTolG0),
            {.order = std::max(orderOf(p.mContinuityA), orderOf(p.mContinuityB)),
             .degree = p.mFilletVDegree,
             .formFactor = rule.formFactorMode != 0 ? std::optional(rule.formFactor) : std::nullopt,
             .singleSpan = p.mSingleSpan}};
}

/// `angle` must outlive the result.
inline qb_msf_flange_turn turnOf(const HemFlangeParameters& p, const Varying& angle) {
    return {angle.value(), p.mFlangeType == kPartingLine, nk::toVec(p.mFlangePullVector), p.mFlangePullObject.get()};
}

/// New copies of a header's results; none without a header.
inline std::vector<skNK::NKSharedHandle<nk_ob>> copiedResults(const qb_msf_header* header) {
    std::vector<skNK::NKSharedHandle<nk_ob>> copies;
    if (header)
        for (const auto& result : header->results) copies.emplace_back(nk_copy(result.get()));
    return copies;
}

}  // namespace skVek::flange
