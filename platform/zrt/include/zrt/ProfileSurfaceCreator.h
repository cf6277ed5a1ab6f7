#pragma once

#include <plinth/Matrix.h>
#include <zrt/types.h>

#include <array>
#include <optional>

namespace skZRT {

/// Sweeps profiles along a rail: u runs along the profile and v along the rail. A profile is given in place, anywhere
/// along the rail. A frame has its origin on the rail and its z axis along it.
class ZRT_EXPORT ProfileSurfaceCreator {
public:
    /// 0 spans two rails, with x from the first to the second. 1 to 12 turn with the rail: y follows the normal of the
    /// base surfaces, or else x points at the target, or else the frame twists as little as it can. 13 to 24 keep the
    /// axes of the rail's start. The values within a group mean the same.
    enum ProfileOrientation : int { kTwoRails = 0, kTurning = 1, kParallel = 13 };
    /// How one profile turns into the next.
    enum TransitionType : int { kLinear = 0, kSmooth = 1, kAccelerating = 2, kDecelerating = 3 };
    enum ErrorCode : int { kNoRail = 1, kNoProfile = 2, kNoFrame = 3, kEmptyRange = 4, kToleranceMissed = 5 };
    using Curves = sk::list<SplineHandle>;
    using Surfaces = sk::list<SurfaceHandle>;

    void setRailCurve(const Curves& rail) { mInput.rail = rail; }
    void setRailCurves(const Curves& first, const Curves& second) {
        mInput.rail = first;
        mInput.secondRail = second;
    }
    void setBaseSurfaces(const Surfaces& surfaces) { mInput.bases = surfaces; }
    void setTargetCurves(const Curves& curves) { mInput.targetCurves = curves; }
    void setTargetSurfaces(const Surfaces& surfaces) { mInput.targetSurfaces = surfaces; }
    /// Adds a profile, which replaces an earlier one at the same place of the rail. The vector is ignored.
    void setProfileCurves(const Curves& curves, const skLinear::Vector&, bool reversed) {
        mInput.profiles.emplace_back(curves, reversed);
    }
    /// The first profile is moved so that this point of it lies on the rail.
    void setProfilePoint(const skLinear::Point& point) { mInput.profilePoint = point; }
    /// The sweep covers the rail between the points nearest to these.
    void setLimits(const skLinear::Point& start, const skLinear::Point& end) { mInput.limits = {start, end}; }
    /// The same for both rails.
    void setLimits(const skLinear::Point& start, const skLinear::Point& end, const skLinear::Point& secondStart,
                   const skLinear::Point& secondEnd) {
        mInput.limits = {start, end, secondStart, secondEnd};
    }
    /// Whether each of the two limits counts; both do at first.
    void setEndLimits(bool start, bool end) { mInput.limited = {start, end}; }

    void setProfileOrientation(ProfileOrientation orientation) { mInput.orientation = orientation; }
    /// How the profile follows the distance to the second rail or the target: 1 in x and y, 2 in x alone, and 0 only
    /// as far as it must to span two rails.
    void setProfileScaling(int scaling) { mInput.scaling = scaling; }
    void setTransitionType(TransitionType transition) { mInput.transition = transition; }
    void setParameterization(int degreeU, int degreeV, int spansU, int spansV) {
        mAlong.fixedDegree = degreeU;
        mAcross.fixedDegree = degreeV;
        mAlong.fixedSpans = spansU;
        mAcross.fixedSpans = spansV;
    }
    void setMaximumSpans(int spans) { mAlong.maxSpans = mAcross.maxSpans = spans; }
    /// Leaves degrees and spans to the creator again.
    void setLimitSpans(int spans) { mAlong = mAcross = {.spanLimit = spans}; }
    /// u keeps pace with the profiles' own parameters instead of their length. v always follows the rail's length.
    void setOriginalParameterization(bool alongProfile, bool /*alongRail*/) { mInput.native = alongProfile; }
    /// The result is split at the joints of the rail's and the profiles' curves. It always is at a corner of the rail,
    /// where the two sides are not mitred.
    void setMultipleSurfaces(bool multiple) { mMultiple = multiple; }
    void setTolerances(double distance, double /*angle*/) { mInput.tolerance = toleranceOr(distance); }

    // These have no effect.
    void setRotationAxis(const skLinear::Vector&) {}
    void setOrientationVector(const skLinear::Vector&) {}
    void setShortEdgeTolerance(double) {}

    /// A failure leaves no results, and an error code.
    bool run();
    /// Replaces the lists: the surfaces and, when `withCurves`, the two ends of each across the rail.
    void getResults(Surfaces& surfaces, Curves& curves, bool withCurves) const;
    double getDeviation(skLinear::Point& exact, skLinear::Point& onResult) const {
        return mDeviation.report(&exact, &onResult);
    }
    /// Replaces the list by the codes of the last run, and returns their number.
    int getErrorCodes(sk::vector<int>& codes) const {
        codes = mErrors;
        return static_cast<int>(codes.size());
    }

    /// At the point of the rail nearest to `point`. These need no run.
    bool getFrame(const skLinear::Point& point, skLinear::AffineMatrix& frame) const;
    /// Replaces the list by the swept profile there.
    bool getProfile(const skLinear::Point& point, Curves& curves) const;
    bool getProfile(const skLinear::Point& point, Curves& curves, skLinear::AffineMatrix& frame) const {
        return getFrame(point, frame) && getProfile(point, curves);
    }

    struct Input {
        Curves rail, secondRail, targetCurves;
        Surfaces bases, targetSurfaces;
        std::vector<std::pair<Curves, bool>> profiles;
        std::optional<skLinear::Point> profilePoint;
        std::vector<skLinear::Point> limits;
        std::array<bool, 2> limited{true, true};
        int orientation = kTurning, scaling = 0, transition = kLinear;
        bool native = false;
        double tolerance = kDefaultTolerance;
    };

private:
    bool fail(ErrorCode code);

    Input mInput;
    Structure mAlong, mAcross;
    bool mMultiple = false;
    Surfaces mResults;
    Deviation mDeviation;
    sk::vector<int> mErrors;
};

}  // namespace skZRT
