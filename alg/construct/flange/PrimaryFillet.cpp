/*
 * Builds a fillet between floor and flange objects in one engine header. The objects are loaded
 * first, init() passes them on with radius, style and tolerances, and buildCenterRail() follows;
 * cross-sections and results are then taken from the header. Sections are kept there by parameter,
 * which is what lets one be found again and their range be read.
 */
#include <quillory/PrimaryFillet.h>

#include "flange/engine_inputs.h"

namespace skVek {
namespace {

// The degree is clamped by class: class 1 with degree 8 gets 6, and class 2 with degree 3 and mode
// 1 gets 5. Class 1 takes the form factor in mode 2 only, class 2 in modes 1 and 2.
qb_msf_section_style styleOf(const PrimaryFilletParameters& p) {
    const auto formFactorIf = [&](bool used) { return used ? std::optional(p.mFilletFormFactor) : std::nullopt; };
    if (p.mContinuityClass == 1) return {1, std::clamp(p.mFilletVDegree, 3, 6), formFactorIf(p.mFormFactorMode == 2)};
    if (p.mContinuityClass != 2) return {1, 3};
    const bool shaped = p.mFormFactorMode == 1 || p.mFormFactorMode == 2;
    return {2, shaped ? std::clamp(p.mFilletVDegree, 5, 7) : 5, formFactorIf(shaped)};
}

}  // namespace

void PrimaryFillet::loadFloorObjects(Objects& objects, std::vector<int>& flags) {
    mFloorObjects = objects;
    mFloorFlags = flags;
}

void PrimaryFillet::loadFlangeObjects(Objects& objects, std::vector<int>& flags) {
    mFlangeObjects = objects;
    mFlangeFlips = flags;
}

PrimaryFillet::Status PrimaryFillet::init() {
    const PrimaryFilletParameters& p = mParameters;
    // Must outlive qb_msf_init(), because the fillet holds only a raw pointer to its spline.
    const auto radius = flange::Varying::radius(p.mFilletRadius, p.mFilletRadiusFunction, p.mReversed);
    qb_msf_fillet fillet{.floor = {mFloorObjects, mFloorFlags},
                         .wall = {mFlangeObjects, mFlangeFlips},
                         .radius = radius.value(),
                         .style = styleOf(p)};
    qb_msf_verify_tolerances(p.mTolG0, p.mTolG1, &fillet.tolG0, &fillet.tolG1);
    qb_msf_init(fillet, mHeader.edit());
    return kSuccess;
}

int PrimaryFillet::buildCenterRail() {
    if (!msf()) return 0;
    qb_msf_header* header = *mHeader.edit();
    // Nonzero goes straight back to the caller; on zero the sections and results are dropped too,
    // so that none remain from an earlier rail.
    if (const int built = qb_msf_cenRail_bld(header)) return built;
    qb_msf_cenRail_dbl(header);
    qb_msf_xsections_dbl(header);
    header->results.clear();
    return 0;
}

PrimaryFillet::Status PrimaryFillet::createEndCrossSections() {
    // The second end is tried only if the first was added.
    const bool added = qb_msf_xse_add_end_xsect(msf(), 0) && qb_msf_xse_add_end_xsect(msf(), 1);
    // Called for its side effect: it refreshes mRange, even if an end is missing.
    crossSectionRange();
    return added ? kSuccess : kFailure;
}

qb_msf_xsect* PrimaryFillet::createCrossSection(double u) {
    qb_msf_xsect* section = nullptr;
    if (msf()) qb_msf_xse_calc_u(msf(), u, &section);
    return section;
}

qb_msf_xsect* PrimaryFillet::addCrossSection(double u) {
    qb_msf_xsect* found = nullptr;
    // Reuses the section already at u and calculates one only if the search finds none; without a
    // header the result is null.
    return msf() && qb_msf_find_xse(msf(), u, &found) == 0 ? found : createCrossSection(u);
}

skLinear::Range1d PrimaryFillet::crossSectionRange() {
    mRange.setUnbounded();
    // Sections are ordered by parameter, so first and last bound the range: 0.1, 0.5 and 0.9 give
    // 0.1 to 0.9. With none it stays unbounded.
    if (msf() && !msf()->sections.empty()) mRange.set(msf()->sections.begin()->first, msf()->sections.rbegin()->first);
    return mRange;
}

skNK::NKSharedHandle<nk_spline> PrimaryFillet::crossSectionSpline(qb_msf_xsect* section) const {
    return skNK::NKSharedHandle<nk_spline>(qb_msf_bs_from_xse(msf(), section));
}

skNK::NKSharedHandle<nk_curve> PrimaryFillet::theoreticalIntersection() const {
    return skNK::NKSharedHandle<nk_curve>(msf() ? qb_msf_fillet_theoretical(msf()) : nullptr);
}

int PrimaryFillet::results(Objects& objects, std::vector<int>& flags, bool flag) const {
    objects = flange::copiedResults(msf());
    flags.assign(objects.size(), flag);
    return static_cast<int>(objects.size());
}

void PrimaryFillet::dumpCenterRail(const char* fileName) const { qb_msf_write_cenRail_to_file(fileName, msf()); }

}  // namespace skVek
