/*
 * Builds a skin surface through a row of sections. setInputs stores the curves, surfaces and
 * tolerances; each computation then makes a new DuctSurfaceCreator and feeds it from that store
 * through assemble. computeSurfaces also uses computeCurves, to get the trimmed sections on which
 * the caller's ranges are converted from domain fractions to length fractions. Its surfaces and
 * deviation are kept in mImpl for the getters.
 */
#include <nk/ArcLength.h>
#include <nk/objects.h>
#include <nk/tolerances.h>
#include <quillory/ZRTSkin.h>
#include <zrt/DuctSurfaceCreator.h>

namespace skVek {

using skZRT::DuctSurfaceCreator;

ZRTSkinParameters::ZRTSkinParameters() = default;
ZRTSkinParameters::ZRTSkinParameters(const ZRTSkinParameters&) = default;
ZRTSkinParameters::ZRTSkinParameters(ZRTSkinParameters&&) noexcept = default;
ZRTSkinParameters& ZRTSkinParameters::operator=(const ZRTSkinParameters&) = default;
ZRTSkinParameters& ZRTSkinParameters::operator=(ZRTSkinParameters&&) noexcept = default;
ZRTSkinParameters::~ZRTSkinParameters() = default;

class ZRTSkinImpl : public sk::ImplBase {
public:
    /// Gives the creator the inputs, and appends the sections that it makes of them.
    void assemble(DuctSurfaceCreator& creator, ZRTSkin::Curves& curves) const {
        // The tolerances and inputs must be in place before the assembled curves are asked for.
        creator.setCurveTolerances(fitTolerance, gapTolerance);
        creator.setInputCurves(inSpace, onSurfaces, surfaces);
        creator.getAssembledCurves(curves);
    }

    /// A section that one list lacks has no curves there.
    bool isTwoSingleCurves() const {
        // Walks both lists side by side and adds up the curves of each section. Sizes {1, 0} in
        // space and {0, 1} on surfaces give one curve per section, so true; {1, 1} and {1} give
        // two in the first section, so false.
        if (inSpace.size() != 2) return false;
        auto onSurface = onSurfaces.begin();
        for (const ZRTSkin::Curves& curves : inSpace) {
            // The iterator moves on only while it isn't at the end, so a shorter second list is
            // allowed.
            const std::size_t more = onSurface == onSurfaces.end() ? 0 : (onSurface++)->size();
            if (curves.size() + more > 1) return false;
        }
        return true;
    }

    std::list<ZRTSkin::Curves> inSpace, onSurfaces;
    std::list<ZRTSkin::Surfaces> surfaces;
    ZRTSkin::Surfaces results;
    double fitTolerance = -1.0, gapTolerance = -1.0;
    double deviation = 0;
    skLinear::Point onSection, onSkin;
};

namespace {

DuctSurfaceCreator::LengthAdoptionType adoptionOf(Tmsf::FlowOption flow) {
    switch (flow) {
        case Tmsf::kFlowFirst:
            return DuctSurfaceCreator::kAdoptFirst;
        case Tmsf::kFlowSecond:
            return DuctSurfaceCreator::kAdoptSecond;
        case Tmsf::kFlowConnect:
            return DuctSurfaceCreator::kAdoptBoth;
        // All other flow options leave the length as it is, without adoption.
        default:
            return DuctSurfaceCreator::kNoAdoption;
    }
}

/// Turns fractions of each curve's domain into fractions of its length.
bool toLengthFractions(const ZRTSkin::Curves& curves, std::vector<double>& starts, std::vector<double>& ends) {
    // Both lists need one entry per curve, since they are indexed along with the curves below.
    // Nothing is changed if this or the finite check fails.
    if (starts.size() != curves.size() || ends.size() != curves.size()) return false;
    const auto finite = [](double fraction) { return std::isfinite(fraction); };
    if (!std::all_of(starts.begin(), starts.end(), finite) || !std::all_of(ends.begin(), ends.end(), finite))
        return false;
    auto curve = curves.begin();
    for (std::size_t i = 0; i < curves.size(); ++i, ++curve) {
        int error = 0;
        const double length = nk_len_bs(curve->get(), NK_tol_dist, &error);
        double domain[2];
        // A curve that can't be measured, or whose length is close to zero, keeps its fractions as
        // given; this also avoids dividing by zero.
        if (error != 0 || std::abs(length) < skLinear::epsilonTol || nk_domain(curve->get(), domain) != 0) continue;
        const auto convert = [&](double fraction, int end) {
            // For a domain of 0 to 4, the fraction 0.25 gives t = 1; if the curve is 3 long up to
            // there and 6 in total, the result is 0.5. At the matching end of the domain the
            // result is exactly 0 or 1, free of measuring error.
            const double t = domain[0] + (domain[1] - domain[0]) * fraction;
            return std::abs(t - domain[end]) < skLinear::epsilonTol ? end
                                                                    : Nk_get_crv_length_to_pt(curve->get(), t) / length;
        };
        starts[i] = convert(starts[i], 0);
        ends[i] = convert(ends[i], 1);
    }
    return true;
}

void setStructure(DuctSurfaceCreator& creator, const ZRTSkinParameters& p, int sections) {
    if (p.mExplicitParameterization) {
        // In section mode the V spans follow from the number of sections: 5 sections with degree 3
        // give 2 spans, while 3 sections with degree 3 would give 0 and are raised to 1.
        creator.setParameterization(p.mDegreeU, p.mDegreeV, p.mSpanModeU == 0 ? p.mSpansU : 0,
                                    p.mSectionMode ? std::max(sections - p.mDegreeV, 1) : p.mSpansV);
        // The span mode decides whether U gets a fixed number of spans (0) or an upper limit (1);
        // the one not chosen is passed as 0.
        creator.setMaxNSegments(p.mSpanModeU == 1 ? p.mMaxSpansU : 0, 0);
    } else if (!p.mKeepCreatorParameterization) {
        creator.setOriginalParameterization(true, false);
    }
    creator.setLimitNSegments(p.mSegmentLimit);
}

void setCrown(DuctSurfaceCreator& creator, const ZRTSkinParameters& p, int sections) {
    // A crown applies just between two sections. With any other number the mode becomes 0, which
    // switches off both kinds of crown and the tangency matching.
    const int mode = sections == 2 ? p.mCrownMode : 0;
    // Inverting flips the sign of the height, so 0.3 becomes -0.3; fullness and position are
    // unaffected.
    const double sign = p.mInvertCrown ? -1 : 1;
    creator.setProportionalCrown(mode == 1, sign * p.mProportionalCrown, true, p.mCrownFullness, p.mCrownPosition);
    creator.setAbsoluteCrown(mode == 2, sign * p.mAbsoluteCrown, p.mCrownFullness, p.mCrownPosition);
    creator.setTangencyMatching(mode == 1 || mode == 2);
    creator.setCrownEvaluationBase(false);
}

}  // namespace

ZRTSkin::ZRTSkin() : mImpl(std::make_unique<ZRTSkinImpl>()) {}
ZRTSkin::ZRTSkin(const ZRTSkin&) = default;
ZRTSkin::ZRTSkin(ZRTSkin&&) noexcept = default;
ZRTSkin::~ZRTSkin() = default;

void ZRTSkin::setInputs(const std::list<Curves>& inSpace, const std::list<Curves>& onSurfaces,
                        const std::list<Surfaces>& surfaces, double fitTolerance, double gapTolerance) {
    mImpl->inSpace = inSpace;
    mImpl->onSurfaces = onSurfaces;
    mImpl->surfaces = surfaces;
    mImpl->fitTolerance = fitTolerance;
    mImpl->gapTolerance = gapTolerance;
}

// The curves should come in empty: assemble appends to them and the count below includes whatever
// was there. On success they are replaced by the trimmed curves.
bool ZRTSkin::computeCurves(Tmsf::FlowOption first, Tmsf::FlowOption second, Curves& curves) {
    DuctSurfaceCreator creator;
    mImpl->assemble(creator, curves);
    if (curves.size() < 2) return false;
    creator.setLengthAdoption(adoptionOf(first), adoptionOf(second));
    if (!creator.run()) return false;
    curves.clear();
    creator.getTrimmedCurves(curves);
    return !curves.empty();
}

bool ZRTSkin::computeSurfaces(const ZRTSkinParameters& p) {
    DuctSurfaceCreator creator;
    Curves curves;
    mImpl->assemble(creator, curves);
    const int sections = static_cast<int>(curves.size());
    if (sections < 2) return false;
    // Needed because computeCurves appends the sections again; without it three sections would
    // count as six.
    curves.clear();
    // If its run fails, the list still holds the untrimmed sections, and the ranges are then
    // measured on those.
    computeCurves(p.mFirstFlow, p.mSecondFlow, curves);
    // Copies, because the conversion overwrites the values in place.
    std::vector<double> starts = p.mRangeStarts, ends = p.mRangeEnds;
    if (!toLengthFractions(curves, starts, ends)) return false;

    creator.setDeviationTolerance(p.mDeviationTolerance);
    creator.setInputRanges(starts, ends);
    setStructure(creator, p, sections);
    creator.setClosedTopology(p.mTopologyMode == 1);
    creator.setShortEdgeTolerance(p.mShortEdgeTolerance);
    creator.setRelativeLengthTolerance(p.mRelativeLengthTolerance);
    creator.setSingleSurface(true);
    creator.setAvoidMultipleKnots(!mImpl->isTwoSingleCurves());
    setCrown(creator, p, sections);
    // The same flow options as for computeCurves above, so this run trims the sections as they
    // were when the ranges were measured.
    creator.setLengthAdoption(adoptionOf(p.mFirstFlow), adoptionOf(p.mSecondFlow));
    creator.setAllowNonClamped(true);
    creator.setSplitAtLinks(p.mSplitMode == 2);
    creator.setForceSplittingU(p.mSplitMode == 2);
    creator.setAutoCoupling(true);
    creator.setForceCubicCouplingMapping(true);
    creator.setSmoothingU(0, 0);
    // Results and deviation are stored after a successful run, so a failed one leaves those of the
    // previous computation.
    if (!creator.run()) return false;
    creator.getResults(mImpl->results, p.mSectionMode && p.mSplitMode != 1);
    mImpl->deviation = creator.getMaxDeviation(mImpl->onSection, mImpl->onSkin);
    return !mImpl->results.empty();
}

// Refers to the stored list, so its contents change with the next successful computeSurfaces.
const ZRTSkin::Surfaces& ZRTSkin::getResults() const { return mImpl->results; }

double ZRTSkin::getMaxDeviation(skLinear::Point& onSection, skLinear::Point& onSkin) const {
    onSection = mImpl->onSection;
    onSkin = mImpl->onSkin;
    return mImpl->deviation;
}

}  // namespace skVek
