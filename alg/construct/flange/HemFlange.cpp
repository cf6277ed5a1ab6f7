/*
 * Carries a hem and its optional flange through one engine header. Base objects are loaded first,
 * init() turns them and the parameters into panel gap data in the header, and updateData() then
 * applies angle, shift and length and builds the parting line. Cross-sections, their range and the
 * flange length are read from that same header, so they reflect its state at the time of the call.
 */
#include <quillory/HemFlange.h>

#include "flange/engine_inputs.h"

#include <nk/eval.h>
#include <nk/flatten.h>
#include <nk/primitives.h>

namespace skVek {
namespace {

// Gives null both for a missing header and for one without panel gap data, so callers test one
// pointer. It points into the header and must not outlive that data.
const qb_msf_panelGap_data* panelGapOf(const qb_msf_header* header) {
    return header && header->panelGap ? &*header->panelGap : nullptr;
}

HemFlange::Status statusOfUpdate(int code) {
    switch (code) {
        case 1:
            return HemFlange::kNoFillet;
        case 2:
            return HemFlange::kNoSections;
        case 3:
            return HemFlange::kNotInitialised;
        default:
            return HemFlange::kFailure;
    }
}

// The flange runs on straight from the section's last two points: with these at (8,0,0) and
// (10,0,0) and a length of 5 it ends at (15,0,0). Points 0 to 2 are read as well, so a section
// needs at least three.
void describe(const qb_msf_xsect& section, double flangeLength, CrossSectionGeometry& geometry) {
    const nk::Vec3 inner = section.point(1), end = section.point(section.last());
    const nk::Vec3 direction = normalized(end - section.point(section.last() - 1));
    const nk::Vec3 flangeEnd = end + flangeLength * direction;
    geometry.mInnerPoint = toPoint(inner);
    // Middle of the parameter domain, which need not be half the length of the curve.
    geometry.mMidPoint = toPoint(section.spline.point(section.spline.domain().mid()));
    geometry.mStartPoint = toPoint(section.point(0));
    geometry.mEndPoint = geometry.mFlangeStart = toPoint(end);
    geometry.mPlaneNormal = toVector(cross(end - inner, section.point(2) - inner));
    geometry.mFlangeDirection = toVector(direction);
    geometry.mFlangeLength = flangeLength;
    geometry.mFlangeEnd = toPoint(flangeEnd);
    geometry.mFlangeLine.reset(toRecord(line(end, flangeEnd)));
}

}  // namespace

void HemFlange::loadBaseObjects(Objects objects, std::vector<int> flags) {
    mBaseObjects = std::move(objects);
    mBaseFlags = std::move(flags);
}

void HemFlange::init() { qb_msf_init_panelGap(flange::hemOf(mParameters, {mBaseObjects, mBaseFlags}), mHeader.edit()); }

HemFlange::Status HemFlange::updateData(qb_msf_header* filletHeader) {
    const HemFlangeParameters& p = mParameters;
    // Both objects must live until the engine call below returns, since the settings hold only raw
    // pointers to their splines.
    const flange::Varying angle(p.mFlangeAngle, p.mFlangeAngleFunction, p.mReversed);
    const flange::Varying length(p.mFlangeLength, p.mFlangeLengthFunction, p.mReversed);
    qb_msf_flange settings{flange::turnOf(p, angle)};
    if (p.mHasShift) settings.shift = {p.mShiftValue, p.mShiftFunction.get()};
    if (p.mWantFlange) settings.length = length.value();

    const int code = qb_msf_update_panelGap_data(*mHeader.edit(), filletHeader, settings);
    // An abort outranks the engine's code: code 2 with an abort gives kAborted, not kNoSections.
    if (const bool aborted = qb_msf_check_abort(); aborted || code > 0) {
        clear();
        return aborted ? kAborted : statusOfUpdate(code);
    }
    if (qb_msf_build_partingLineFun(mHeader.get()) < 0) return kNoPartingLine;
    return qb_msf_check_abort() ? kAborted : kSuccess;
}

void HemFlange::clear() {
    qb_msf_header* header = *mHeader.edit();
    if (!header) return;
    qb_msf_panelGap_data_dbl(header);
    qb_msf_xsections_dbl(header);
}

qb_msf_xsect* HemFlange::createCrossSection(double u, qb_msf_xsect*, CrossSectionGeometry* geometry) {
    qb_msf_xsect* result = nullptr;
    if (mHeader.get()) qb_msf_xse_calc_u_panelGap(mHeader.get(), u, &result);
    // Without a section the geometry stays untouched.
    if (!result || !geometry) return result;
    geometry->mSection = crossSectionSpline(result);
    describe(*result, flangeLength(u), *geometry);
    return result;
}

skLinear::Range1d HemFlange::crossSectionRange() const {
    const qb_msf_panelGap_data* data = panelGapOf(mHeader.get());
    return data ? skLinear::Range1d(data->range.lo, data->range.hi) : skLinear::Range1d(0, 1);
}

skNK::NKSharedHandle<nk_spline> HemFlange::crossSectionSpline(qb_msf_xsect* section) const {
    return skNK::NKSharedHandle<nk_spline>(qb_msf_bs_from_xse(mHeader.get(), section));
}

double HemFlange::flangeLength(double u) const {
    const qb_msf_panelGap_data* data = panelGapOf(mHeader.get());
    if (!data) return 0;
    if (!data->flangeLengthFunction) return data->flangeLength;
    double value[3] = {};
    // A u outside the range reads the function at its nearer end, as the fraction is held to 0 to
    // 1.
    const double fraction = std::clamp(data->range.fractionOf(u), 0.0, 1.0);
    return nk_eval1_0(fraction, data->flangeLengthFunction.get(), value) == 0 ? value[0] : 0;
}

}  // namespace skVek
