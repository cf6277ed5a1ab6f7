#pragma once

#include <defn/Contact.h>
#include <quillory/export.h>

#include <cstdint>

namespace skVek {

/// The continuity and the shape at each end of a `FreeformCurve`.
class QUILLORY_EXPORT FreeformCurveParameters {
public:
    FreeformCurveParameters();
    FreeformCurveParameters(const FreeformCurveParameters&);
    FreeformCurveParameters& operator=(FreeformCurveParameters other);
    void swap(FreeformCurveParameters& other);

    /// Compares only the members that the chosen modes use.
    bool operator==(const FreeformCurveParameters& other) const;

    /// The order of continuity at each end, 0 to 3. The curve's degree is their sum and one.
    std::int32_t mContinuityA = 1;
    std::int32_t mContinuityB = 1;
    /// 0: the curve ends at `mParameterB`. Otherwise it ends at the point of B nearest to its start.
    std::int32_t mParameterBMode = 0;
    /// How the curve leaves a contact on a surface: 1 across it, 2 along u, 3 towards the other end, 4 along v; 0 and
    /// any other value along it. It always leaves a free curve along it.
    std::int32_t mShapeA = 1;
    std::int32_t mShapeB = 1;
    /// 0: each end has its own magnitude. 1: both have `mBlendValue`. Otherwise both have 1.
    std::int32_t mMagnitudeMode = 0;
    /// B takes the parameter and the shape of A.
    bool mSymmetric = false;
    /// The ends, as fractions from 0 to 1 of each contact's range.
    double mParameterA = 0.5;
    double mParameterB = 0.5;
    /// The speed at each end, in chords. The curve sets out towards its other end, or away for a negative value.
    double mMagnitudeA = 1;
    double mMagnitudeB = 1;
    double mBlendValue = 1;
    double mDistanceTolerance = 0.001;  ///< Has no effect on the curve.
    double mAngleTolerance = 0.1;       ///< Has no effect on the curve.
};

/// A blend curve between two contacts, which it shares.
class QUILLORY_EXPORT FreeformCurve {
public:
    enum Status : std::int32_t { kSuccess = 0, kFailure = 1 };

    FreeformCurve();
    FreeformCurve(sk::Reference<skVom::Contact> a, sk::Reference<skVom::Contact> b,
                  const FreeformCurveParameters& parameters);

    /// Fails for a missing contact, ends that coincide, a continuity out of range or a magnitude of 0; also for
    /// a direction that does not exist, such as round a pole, and above G1 at a doubled control point.
    Status doBlend();
    /// The curve from A to B; empty before a run has succeeded.
    skNK::NKSharedHandle<nk_spline> getResults() const { return mResult; }
    /// The fraction of contact B at which the curve ends.
    double projectionParameter() const { return mProjectionParameter; }

private:
    FreeformCurveParameters mParameters;
    sk::Reference<skVom::Contact> mContactA, mContactB;
    skNK::NKSharedHandle<nk_spline> mResult;
    double mProjectionParameter = 0.5;
};

}  // namespace skVek
