/*
 * Gives the profile settings and their transforms copying, ordering and comparison. Equality of
 * the settings depends on the modes: a field that the chosen mode or orientation type doesn't use
 * may differ without making two objects unequal. Assignment and comparison each go through a tuple
 * of references, and the two lists differ on purpose of use, so a new field has to be considered
 * for both.
 */
#include <quillory/ZRTProfile.h>

#include <algorithm>
#include <tuple>

namespace skVek {
namespace {

/// All but the two tolerances.
template <class Parameters>
auto assignedFields(Parameters& p) {
    // Assignment writes through these references. An assigned object therefore keeps its own
    // mDistanceTolerance and mAngleTolerance, while a copy-constructed one takes those of its
    // source.
    return std::tie(p.mOrientationMode, p.mAxis, p.mOrientationType, p.mOrientationVector, p.mPivot, p.mTransition,
                    p.mScaling, p.mAngle, p.mTransforms, p.mExplicitParameterization, p.mDegreeU, p.mDegreeV,
                    p.mMaxSpans, p.mLimitsGiven, p.mFirstRange, p.mSecondRange, p.mMultipleSurfacesMode,
                    p.mMultipleSurfacesFlag, p.mShortEdgeTolerance, p.mFlags, p.mHostValue);
}

auto alwaysCompared(const ProfileParameters& p) {
    // The mode fields belong here because operator== picks the remaining comparisons from this
    // object's modes alone. Flag 7 is compared separately, under a condition.
    return std::tie(p.mShortEdgeTolerance, p.mFlags[2], p.mFlags[3], p.mFlags[4], p.mFlags[5], p.mFlags[6],
                    p.mOrientationMode, p.mPivot, p.mTransition, p.mTransforms, p.mHostValue, p.mOrientationType,
                    p.mMultipleSurfacesMode, p.mExplicitParameterization, p.mLimitsGiven);
}

}  // namespace

ProfileTransform::ProfileTransform(double parameter) : mParameter(parameter) {}
ProfileTransform::ProfileTransform(const ProfileTransform&) = default;
bool ProfileTransform::operator==(const ProfileTransform&) const = default;

ProfileTransform& ProfileTransform::operator=(ProfileTransform source) {
    swap(source);
    return *this;
}

// Assignment relies on this swap, so a member missing here would keep its old value when assigned.
void ProfileTransform::swap(ProfileTransform& other) {
    std::swap(mParameter, other.mParameter);
    std::swap(mScaleX, other.mScaleX);
    std::swap(mScaleY, other.mScaleY);
    std::swap(mRotation, other.mRotation);
}

// Orders by parameter alone, while operator== compares all members, so two transforms can be
// equivalent in a sort and still be unequal.
bool ProfileTransform::operator<(const ProfileTransform& other) const { return mParameter < other.mParameter; }

void ProfileTransform::param(double parameter) { mParameter = parameter; }

double ProfileTransform::param() const { return mParameter; }

ProfileParameters::ProfileParameters() = default;
ProfileParameters::ProfileParameters(const ProfileParameters&) = default;
ProfileParameters::~ProfileParameters() = default;

ProfileParameters& ProfileParameters::operator=(const ProfileParameters& source) {
    assignedFields(*this) = assignedFields(source);
    return *this;
}

bool ProfileParameters::operator==(const ProfileParameters& other) const {
    const auto typeIn = [&](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), mOrientationType) != types.end();
    };
    // Gives true at once for unused members; otherwise each listed member must match in both
    // objects.
    const auto agree = [&](bool used, auto... members) { return !used || ((this->*members == other.*members) && ...); };
    using P = ProfileParameters;
    // With type 7, for example, a different mAngle makes the objects unequal but a different
    // mScaling doesn't; with type 2 it is the other way round.
    return alwaysCompared(*this) == alwaysCompared(other) && agree(typeIn({2, 9, 11}), &P::mScaling) &&
           agree(typeIn({7, 9, 10, 11, 12, 14}), &P::mAngle) &&
           agree(mOrientationMode == 1 && mOrientationType != 5, &P::mAxis) &&
           agree(mOrientationMode == 2 && mOrientationType == 5, &P::mOrientationVector) &&
           agree(mMultipleSurfacesMode == 1, &P::mMultipleSurfacesFlag) &&
           agree(mExplicitParameterization, &P::mDegreeU, &P::mDegreeV, &P::mMaxSpans) &&
           (mExplicitParameterization || mFlags[7] == other.mFlags[7]) && agree(mLimitsGiven, &P::mFirstRange) &&
           agree(mLimitsGiven && mOrientationType == 6, &P::mSecondRange);
}

}  // namespace skVek
