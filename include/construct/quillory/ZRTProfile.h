#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

#include <array>
#include <cstdint>

namespace skVek {

/// A scale and a turn of the profile in its own frame, at a place of the rail.
class QUILLORY_EXPORT ProfileTransform {
public:
    explicit ProfileTransform(double parameter);
    ProfileTransform(const ProfileTransform&);
    ProfileTransform& operator=(ProfileTransform source);
    void swap(ProfileTransform& other);
    bool operator==(const ProfileTransform&) const;
    bool operator!=(const ProfileTransform& other) const { return !(*this == other); }
    /// By the parameter alone.
    bool operator<(const ProfileTransform& other) const;

    void param(double parameter);
    double param() const;

    double mParameter;
    double mScaleX = 1.0, mScaleY = 1.0;
    /// In radians, about the rail.
    double mRotation = 0;
};

class QUILLORY_EXPORT ProfileParameters {
public:
    ProfileParameters();
    ProfileParameters(const ProfileParameters&);
    /// The target keeps its own two tolerances.
    ProfileParameters& operator=(const ProfileParameters& source);
    ~ProfileParameters();
    /// Leaves out the two tolerances, and the members that the chosen modes do not use.
    bool operator==(const ProfileParameters& other) const;
    bool operator!=(const ProfileParameters& other) const { return !(*this == other); }

    // The members without a comment are kept for the host, and do not bear on the sweep.

    /// 1 turns the profile with the rail; 2 keeps it parallel.
    std::int32_t mOrientationMode = 1;
    skLinear::Vector mAxis = skLinear::Vector::y;
    /// 6 spans two rails. 9 and 10 always scale the profile.
    std::int32_t mOrientationType = 5;
    skLinear::Vector mOrientationVector = skLinear::Vector::z;
    std::int32_t mPivot = 2;
    /// From one profile to the next: 1 linear, 2 smooth, 3 accelerating, 4 decelerating.
    std::int32_t mTransition = 1;
    /// With the distance to the second rail or the target: 1 in width and height, 2 in width alone, and 0 only as far
    /// as two rails need.
    std::int32_t mScaling = 0;
    double mAngle = 0;
    sk::list<ProfileTransform> mTransforms;
    /// The next three members count. u runs along the profile and v along the rail. A positive `mMaxSpans` stops
    /// refinement there each way, whatever the deviation; 0 keeps the usual 256 and the tolerance.
    bool mExplicitParameterization = false;
    std::int32_t mDegreeU = 5, mDegreeV = 5;
    std::int32_t mMaxSpans = 100;
    bool mLimitsGiven = false;
    skLinear::Range1d mFirstRange{0, 1}, mSecondRange{0, 1};
    /// 1 splits the result at the joints of the rail's and the profiles' curves.
    std::int32_t mMultipleSurfacesMode = 1;
    bool mMultipleSurfacesFlag = true;
    double mShortEdgeTolerance = 0.001;
    /// Without the last, and without an explicit parameterization, u keeps the profile's own parameters.
    std::array<bool, 8> mFlags{false, false, false, false, false, true, true, true};
    std::int32_t mHostValue = 0;
    /// How far the result may lie from the exact sweep.
    double mDistanceTolerance = 0.001;
    double mAngleTolerance = 0.1;
};

class ZRTProfileImpl;

/// Sweeps profiles along one rail or two. A profile is given in place, anywhere along the rail; the inputs stay as they
/// are. A frame has its origin on the rail and its z axis along it.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTProfile {
public:
    using Curves = sk::list<skNK::NKSharedHandle<nk_spline>>;
    using Surfaces = sk::list<skNK::NKSharedHandle<nk_surface>>;

    ZRTProfile();
    ZRTProfile(const ZRTProfile&);
    ZRTProfile(ZRTProfile&&) noexcept;
    ~ZRTProfile();

    void setParameters(const ProfileParameters& parameters);
    /// The start of the first curve becomes the rail's start point, or the origin without one.
    void setRailCurve(const Curves& rail);
    /// It leaves the start point as it is.
    void setRailCurves(const Curves& first, const Curves& second);
    /// Adds profiles, each reversed where its flag is set; one replaces an earlier one at the same place of the rail.
    /// The vector has no effect.
    void setProfileCurves(const sk::vector<Curves>& profiles, const skLinear::Vector& vector,
                          const sk::vector<bool>& reversed);
    /// The first profile is moved so that this point of it lies on the rail.
    void setProfilePoint(const skLinear::Point& point);
    /// The frames' y axis follows their normal.
    void setBaseSurfaces(const Surfaces& surfaces);
    /// Without base surfaces, the frames' x axis points at the nearest target.
    void setTargetCurves(const Curves& curves);
    void setTargetSurfaces(const Surfaces& surfaces);
    /// The sweep covers the rail, or each rail, between the points nearest to these.
    void setLimits(const skLinear::Point& start, const skLinear::Point& end);
    void setLimits(const skLinear::Point& start, const skLinear::Point& end, const skLinear::Point& secondStart,
                   const skLinear::Point& secondEnd);
    /// Whether each of the two limits counts; both do at first.
    void setEndLimits(bool start, bool end);

    /// A failure leaves no results. A rail with corners gives a surface for each smooth stretch, without mitres. A
    /// surface has at most 256 spans each way, and the computation fails with code 5 where those do not come within
    /// `mDistanceTolerance`, as for a wavy profile of 256 spans. With an explicit parameterization and a positive
    /// `mMaxSpans`, a surface has at most that many spans each way instead, and the computation succeeds however far
    /// off it stays: `getDeviation` tells how far.
    bool computeSurfaces();
    /// Replaces the lists: the surfaces and, when `withCurves`, the two ends of each across the rail.
    void getResults(Surfaces& surfaces, Curves& curves, bool withCurves) const;
    double getDeviation(skLinear::Point& exact, skLinear::Point& onResult) const;
    /// Appends the codes of the last computation and returns their number: 1 no rail, 2 no profile, 3 no frame,
    /// 4 nothing between the limits, 5 tolerance missed.
    int getErrorCodes(sk::vector<int>& codes) const;

    // These work at the point of the rail nearest to `point`, need no computation, and replace `curves` by new ones.
    bool getFrame(const skLinear::Point& point, skLinear::AffineMatrix& frame) const;
    bool getProfile(const skLinear::Point& point, Curves& curves) const;
    bool getProfile(const skLinear::Point& point, Curves& curves, skLinear::AffineMatrix& frame) const;
    /// The profile of the rail's start, scaled and turned in its frame, and carried to the frame at `point`.
    bool getProfile(const skLinear::Point& point, const ProfileTransform& transform, Curves& curves) const;

    /// The box of the start profile and the origin, in the profile's own frame; unbounded when there is none.
    void boundingBox(skLinear::Range3d& box) const;

private:
    sk::Holder<ZRTProfileImpl> mImpl;
};

}  // namespace skVek
