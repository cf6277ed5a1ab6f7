/*
 * Builds surfaces from profile curves moved along a rail, using one skZRT::ProfileSurfaceCreator
 * kept in mImpl. setParameters translates the numeric settings into the creator's own enums, the
 * other setters pass on geometry, and computeSurfaces runs it. setRailCurve also stores the rail's
 * start point, which the transformed getProfile and boundingBox need to fetch the profile there,
 * so the rail must be set before these are called.
 */
#include <defn/nk_objects.h>
#include <nk/objects.h>
#include <nk/queries.h>
#include <parlo/tolerances.h>
#include <quillory/ZRTProfile.h>
#include <zrt/ProfileSurfaceCreator.h>

namespace skVek {

using skLinear::AffineMatrix;
using skLinear::Point;
using Creator = skZRT::ProfileSurfaceCreator;

class ZRTProfileImpl : public sk::ImplBase {
public:
    /// The profile at the rail's start, in the coordinates of the frame there.
    bool startProfile(ZRTProfile::Curves& curves) const {
        AffineMatrix frame;
        if (!creator.getProfile(railStart, curves, frame)) return false;
        // The creator returns the curves in place along the rail; the inverse of the frame moves
        // them back to the frame's own coordinates.
        for (const skZRT::SplineHandle& curve : curves) skVom::nkTransform(frame.inverse(), curve.get());
        return true;
    }

    Creator creator;
    // Set by setRailCurve; it is the origin if the rail is empty or its first curve yields no
    // domain.
    Point railStart;
};

namespace {

Creator::ProfileOrientation orientationOf(int mode, int type) {
    // Rows stand for modes 1 and 2, columns for types 1 to 14, and the entries are values of the
    // creator's enum. Mode 2 with type 9 reads row 1, column 8, which gives 18. A change in the
    // enum's numbering has to be repeated here, since the cast checks nothing.
    constexpr int kOrientations[2][14] = {{4, 3, 4, 2, 1, 0, 5, 6, 8, 7, 10, 9, 12, 11},
                                          {16, 15, 16, 14, 13, 0, 19, 20, 18, 17, 22, 21, 24, 23}};
    // Has to come before the lookup, as the table would otherwise be read out of bounds.
    if (mode < 1 || mode > 2 || type < 1 || type > 14) return Creator::kTurning;
    return static_cast<Creator::ProfileOrientation>(kOrientations[mode - 1][type - 1]);
}

Creator::TransitionType transitionOf(int transition) {
    // Settings count from 1 and the enum from 0, so 3 becomes 2; values outside 1 to 4 become
    // linear.
    return transition >= 1 && transition <= 4 ? static_cast<Creator::TransitionType>(transition - 1) : Creator::kLinear;
}

}  // namespace

ZRTProfile::ZRTProfile() : mImpl(std::make_unique<ZRTProfileImpl>()) {}
ZRTProfile::ZRTProfile(const ZRTProfile&) = default;
ZRTProfile::ZRTProfile(ZRTProfile&&) noexcept = default;
ZRTProfile::~ZRTProfile() = default;

void ZRTProfile::setParameters(const ProfileParameters& p) {
    Creator& creator = mImpl->creator;
    creator.setProfileOrientation(orientationOf(p.mOrientationMode, p.mOrientationType));
    // Types 9 and 10 turn a scaling of 0 into 1. With type 9, 0 gives 1 and 2 stays 2; with type
    // 8, 0 stays 0.
    creator.setProfileScaling(p.mScaling == 0 && (p.mOrientationType == 9 || p.mOrientationType == 10) ? 1
                                                                                                       : p.mScaling);
    if (p.mExplicitParameterization) {
        creator.setParameterization(p.mDegreeU, p.mDegreeV, 0, 0);
        creator.setMaximumSpans(p.mMaxSpans);
    } else {
        // Without explicit values, the global surface span setting limits the spans.
        creator.setLimitSpans(get_max_surf_spans());
    }
    creator.setMultipleSurfaces(p.mMultipleSurfacesMode == 1);
    creator.setTransitionType(transitionOf(p.mTransition));
    if (p.mOrientationMode == 1) creator.setRotationAxis(skLinear::Vector::zero);
    if (p.mOrientationMode == 2) creator.setOrientationVector(skLinear::Vector::zero);
    creator.setTolerances(p.mDistanceTolerance, p.mAngleTolerance);
    creator.setShortEdgeTolerance(p.mShortEdgeTolerance);
    // Flag 7 matters only without explicit parameterization, which is why
    // ProfileParameters::operator== compares it just in that case.
    if (!p.mFlags[7] && !p.mExplicitParameterization) creator.setOriginalParameterization(true, true);
}

void ZRTProfile::setRailCurve(const Curves& rail) {
    // Reset first, so that a rail which can't be evaluated doesn't keep the start of the previous
    // one.
    mImpl->railStart = Point::origin;
    // A nonzero return from nk_domain means failure. The start is the point at the lower end of
    // the first curve's domain.
    if (double domain[2]; !rail.empty() && nk_domain(rail.front().get(), domain) == 0)
        skNK::evaluate(rail.front().get(), domain[0], mImpl->railStart);
    mImpl->creator.setRailCurve(rail);
}

void ZRTProfile::setProfileCurves(const sk::vector<Curves>& profiles, const skLinear::Vector& vector,
                                  const sk::vector<bool>& reversed) {
    // The list of flags may be shorter than the list of profiles; missing entries count as not
    // reversed. With three profiles and one flag, the second and third are passed as false.
    for (std::size_t i = 0; i < profiles.size(); ++i)
        mImpl->creator.setProfileCurves(profiles[i], vector, i < reversed.size() && reversed[i]);
}

void ZRTProfile::setRailCurves(const Curves& first, const Curves& second) {
    mImpl->creator.setRailCurves(first, second);
}

void ZRTProfile::setProfilePoint(const Point& point) { mImpl->creator.setProfilePoint(point); }

void ZRTProfile::setBaseSurfaces(const Surfaces& surfaces) { mImpl->creator.setBaseSurfaces(surfaces); }

void ZRTProfile::setTargetCurves(const Curves& curves) { mImpl->creator.setTargetCurves(curves); }

void ZRTProfile::setTargetSurfaces(const Surfaces& surfaces) { mImpl->creator.setTargetSurfaces(surfaces); }

void ZRTProfile::setLimits(const Point& start, const Point& end) { mImpl->creator.setLimits(start, end); }

void ZRTProfile::setLimits(const Point& start, const Point& end, const Point& secondStart, const Point& secondEnd) {
    mImpl->creator.setLimits(start, end, secondStart, secondEnd);
}

void ZRTProfile::setEndLimits(bool start, bool end) { mImpl->creator.setEndLimits(start, end); }

bool ZRTProfile::computeSurfaces() { return mImpl->creator.run(); }

void ZRTProfile::getResults(Surfaces& surfaces, Curves& curves, bool withCurves) const {
    mImpl->creator.getResults(surfaces, curves, withCurves);
}

bool ZRTProfile::getFrame(const Point& point, AffineMatrix& frame) const {
    return mImpl->creator.getFrame(point, frame);
}

bool ZRTProfile::getProfile(const Point& point, Curves& curves) const {
    return mImpl->creator.getProfile(point, curves);
}

bool ZRTProfile::getProfile(const Point& point, Curves& curves, AffineMatrix& frame) const {
    return mImpl->creator.getProfile(point, curves, frame);
}

double ZRTProfile::getDeviation(Point& exact, Point& onResult) const {
    return mImpl->creator.getDeviation(exact, onResult);
}

int ZRTProfile::getErrorCodes(sk::vector<int>& codes) const {
    constexpr int kLastKnownCode = 13;
    sk::vector<int> raw;
    const int count = mImpl->creator.getErrorCodes(raw);
    // Codes are appended to what the caller already has. Those outside 1 to 13 are reported as 0,
    // so 7 stays 7 and 14 becomes 0.
    for (const int code : raw) codes.push_back(code >= 1 && code <= kLastKnownCode ? code : 0);
    return count;
}

// Takes the profile from the rail's start in local coordinates and places it in the frame at the
// given point, after rotating and scaling that frame.
bool ZRTProfile::getProfile(const Point& point, const ProfileTransform& transform, Curves& curves) const {
    AffineMatrix frame;
    // The frame is fetched first, so if there is none the caller's curves are left untouched.
    if (!getFrame(point, frame) || !mImpl->startProfile(curves)) return false;
    // The factor 1.0 leaves the third axis unscaled.
    frame.rotateZ(transform.mRotation).scale(transform.mScaleX, transform.mScaleY, 1.0);
    for (const skZRT::SplineHandle& curve : curves) skVom::nkTransform(frame, curve.get());
    return true;
}

void ZRTProfile::boundingBox(skLinear::Range3d& box) const {
    // Stays the answer when no profile can be had at the rail's start.
    box.setUnbounded();
    Curves curves;
    if (!mImpl->startProfile(curves)) return;
    // The box is in the frame's coordinates and includes their origin: a curve spanning (1, 1, 0)
    // to (2, 3, 0) gives a box from (0, 0, 0) to (2, 3, 0). Curves whose own box can't be found
    // are skipped.
    box.set(Point::origin);
    for (const skZRT::SplineHandle& curve : curves)
        if (skLinear::Range3d own; nk_box_get(curve.get(), own.min.data(), own.max.data()) == 0) box.extend(own);
}

}  // namespace skVek
