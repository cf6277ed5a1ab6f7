/*
 * Passes blend settings, edge contacts and edge data to one skZRT::MultiBlendCreator and reads the
 * surfaces, split points and star points back from it. The creator lives in mImpl, so what the
 * setters store there is used by computeSurfaces, and the getters read what that run left. The
 * parameters do their swapping, assigning and comparing through one shared tuple of references.
 */
#include <quillory/MultiBlend.h>
#include <zrt/MultiBlendCreator.h>

namespace skVek {

namespace {

/// All but the star point and its direction.
template <class Parameters>
auto settingsOf(Parameters& p) {
    // The tuple holds references, so swap can write through it and operator== can read through it.
    // A field left out here would be neither assigned nor compared.
    return std::tie(p.mDegreeU, p.mDegreeV, p.mCrossVariation, p.mSeamContinuity, p.mHostValue, p.mSingleSurface,
                    p.mInnerCurvature, p.mShapeFactor, p.mEdgeData, p.mDistanceTolerance, p.mAngleTolerance,
                    p.mStarPointGiven, p.mStarPointUsed);
}

bool hasStar(const MultiBlendParameters& p) { return p.mStarPointGiven && p.mStarPointUsed; }

}  // namespace

MultiBlendParameters::MultiBlendParameters() = default;
MultiBlendParameters::MultiBlendParameters(const MultiBlendParameters&) = default;
MultiBlendParameters::~MultiBlendParameters() = default;

// The argument is already a copy, so a copy that throws leaves this object unchanged, and
// self-assignment works.
MultiBlendParameters& MultiBlendParameters::operator=(MultiBlendParameters source) {
    swap(source);
    return *this;
}

void MultiBlendParameters::swap(MultiBlendParameters& other) {
    auto theirs = settingsOf(other);
    settingsOf(*this).swap(theirs);
    // The star is swapped even when the flags turn it off, so assignment carries it along.
    std::swap(mStarPoint, other.mStarPoint);
    std::swap(mStarDirection, other.mStarDirection);
}

bool MultiBlendParameters::operator==(const MultiBlendParameters& other) const {
    // Both star flags are among the settings, so once these agree, testing this object's star
    // covers the other's too. Two objects without a star are equal even if their stored points
    // differ.
    return settingsOf(*this) == settingsOf(other) &&
           (!hasStar(*this) || (mStarPoint == other.mStarPoint && mStarDirection == other.mStarDirection));
}

class MultiBlendImplementation : public sk::ImplBase {
public:
    skZRT::MultiBlendCreator creator;
};

MultiBlend::MultiBlend() : mImpl(std::make_unique<MultiBlendImplementation>()) {}
MultiBlend::MultiBlend(const MultiBlend&) = default;
MultiBlend::~MultiBlend() = default;

void MultiBlend::setParameters(const MultiBlendParameters& p) {
    skZRT::MultiBlendCreator& creator = mImpl->creator;
    creator.setDegree(p.mDegreeU, p.mDegreeV);
    creator.setSeamContinuity(p.mSeamContinuity);
    creator.setCrossVariation(p.mCrossVariation);
    creator.setSingleSurface(p.mSingleSurface);
    creator.setShapeFactor(p.mShapeFactor);
    creator.setInnerCurvature(p.mInnerCurvature);
    creator.setTolerances(p.mDistanceTolerance, p.mAngleTolerance);
    if (hasStar(p)) creator.setStarPoint(p.mStarPoint, p.mStarDirection);
}

void MultiBlend::addEdgeContact(const skZRT::EdgeContacts& contacts) { mImpl->creator.addEdgeContact(contacts); }

void MultiBlend::setEdgeData(const sk::vector<skVom::EdgeData>& data) { mImpl->creator.setEdgeData(data); }

void MultiBlend::updateSelection() { mImpl->creator.updateSelection(); }

bool MultiBlend::computeSurfaces() { return mImpl->creator.run(); }

void MultiBlend::getResults(sk::list<skZRT::SurfaceHandle>& surfaces) const { mImpl->creator.getResults(surfaces); }

void MultiBlend::getSplitPoints(sk::vector<skLinear::Point>& points) const { mImpl->creator.getSplitPoints(points); }

void MultiBlend::getStarPoints(sk::vector<skLinear::Point>& points, sk::vector<skLinear::Vector>& normals) const {
    mImpl->creator.getStarPoints(points, normals);
}

}  // namespace skVek
