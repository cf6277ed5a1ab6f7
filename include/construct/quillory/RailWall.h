#pragma once

#include <defn/ValueSpline.h>
#include <plinth/Point.h>
#include <quillory/FilletEngineState.h>
#include <quillory/FilletTypes.h>

namespace skVek {

/// A function with pairs stands in for its constant. The options, `mSecondVector`, `mMinimumBoundaryGap` and `mTolG1`
/// have no effect, but for what `mFitMode` says of `mOption10`.
class QUILLORY_EXPORT RailWallParameters {
public:
    bool operator==(const RailWallParameters&) const = default;

    /// A `WallType`. A draft wall follows the pull direction to the side that the base's normals face.
    std::int32_t mWallType = kNormal;
    /// The tilt about the rail's tangent in degrees, towards the side that the wall's normal faces.
    double mWallAngle = 0.0;
    skModeling::ValueSpline mWallAngleFunction{1, false};
    /// Becomes the flag of every result.
    bool mWallFlip = false;
    double mWallHeight = 1.0;
    skModeling::ValueSpline mWallHeightFunction{1, false};
    std::int32_t mOption1 = 0;
    /// With 7, and `mOption10` above 1, the wall's u keeps the pace of `mFitMethod`; otherwise of the rail's length.
    std::int32_t mFitMode = 0;
    /// A `COSFittingMethod`. A blend goes from the low method at a factor of 0 to the high one at 1.
    std::int32_t mFitMethod = 0;
    std::int32_t mBlendLowMethod = 3;
    std::int32_t mBlendHighMethod = 1;
    double mBlendFactor = 0.5;
    bool mOption2 = false;
    /// The part of the rail, in fractions of its length. Beyond 0 and 1 an open rail goes straight on.
    double mRange[2] = {0.0, 1.0};
    std::int32_t mOption3 = 0;
    std::int32_t mOption4 = 1;
    skLinear::Vector mPullVector = skLinear::Vector::z;
    skModeling::ValueSpline mPullVectorFunction{3, false};
    std::int32_t mOption5 = 0;
    skLinear::Vector mSecondVector = skLinear::Vector::z;
    std::int32_t mOption6 = 0;
    std::int32_t mOption7 = 1;
    double mMinimumBoundaryGap = 0.001;
    std::int32_t mOption8 = 1;
    std::int32_t mOption9 = 100;
    std::int32_t mOption10 = 5;
    std::int32_t mOption11 = 0;
    bool mOption12 = false;
    double mTolG0 = 0.01;
    double mTolG1 = 0.001745;
};

/// A ruled wall that stands on a rail: one surface for each stretch between the rail's corners, with u along the rail,
/// v from it up, and the normal rail tangent x wall direction.
class QUILLORY_EXPORT RailWall {
public:
    enum Status : std::int32_t { kSuccess = 1, kFailure = 2 };
    using Objects = std::vector<skNK::NKSharedHandle<nk_ob>>;
    using Curves = std::vector<skNK::NKSharedHandle<nk_curve>>;

    void parameters(const RailWallParameters& parameters) { mParameters = parameters; }
    const RailWallParameters& parameters() const { return mParameters; }

    /// Surfaces, faces or shells, which are shared. A flag that is not 0 turns its object's normals round.
    /// Only a draft wall can do without any.
    void loadBaseObjects(Objects& objects, std::vector<int>& flags);
    /// Curves that follow one another; one whose flag is not 0 runs backwards.
    void loadRail(Curves& curves, std::vector<int>& flags);
    /// They are kept, and have no effect on the wall.
    void loadReferenceObjects(Objects& objects, std::vector<int>& flags);

    /// A failure leaves the results of the build before.
    Status buildWall();

    /// Replaces both arguments with the shared results and their flags, and returns their number.
    std::uint64_t results(Objects& objects, std::vector<int>& flags) const;
    Objects& resultObjects() { return mResultObjects; }
    /// Null before the first build.
    qb_msf_header* msf() const { return mHeader.get(); }

private:
    RailWallParameters mParameters;
    Objects mBaseObjects;
    std::vector<int> mBaseFlags;
    Curves mRail;
    std::vector<int> mRailFlags;
    Objects mReferenceObjects;
    std::vector<int> mReferenceFlags;
    Objects mResultObjects;
    std::vector<int> mResultFlags;
    FilletEngineState mHeader;
};

}  // namespace skVek
