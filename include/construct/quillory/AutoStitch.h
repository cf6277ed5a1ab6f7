#pragma once

#include <nk/NKSharedHandle.h>
#include <quillory/export.h>

#include <cstdint>
#include <vector>

namespace skVek {

/// How a seam of `AutoStitch` runs on beyond the ends of its range.
class QUILLORY_EXPORT FlowControlParameters {
public:
    /// At an end, 1, 2 and 3 alike carry the seam straight on by a quarter of the rail's length, 0 leaves it to the
    /// explicit range, and other values do nothing. The interior flow has no effect.
    enum FlowType : std::int32_t {};

    FlowControlParameters() = default;
    FlowControlParameters(const FlowControlParameters&) = default;
    FlowControlParameters& operator=(FlowControlParameters other);
    void swap(FlowControlParameters& other);
    bool operator==(const FlowControlParameters&) const = default;

    FlowType startFlow() const { return mStartFlow; }
    FlowType interiorFlow() const { return mInteriorFlow; }
    FlowType endFlow() const { return mEndFlow; }
    void startFlow(FlowType flow) { mStartFlow = flow; }
    void interiorFlow(FlowType flow) { mInteriorFlow = flow; }
    void endFlow(FlowType flow) { mEndFlow = flow; }
    void loadParameters(int start, int interior, int end);

private:
    FlowType mStartFlow{0};
    FlowType mInteriorFlow{4};
    FlowType mEndFlow{0};
};

/// The flags 1, 7, 8, 9, 10 and 12 and `mTolerance2` have no effect.
class QUILLORY_EXPORT AutoStitchParameters {
public:
    AutoStitchParameters() = default;
    AutoStitchParameters(const AutoStitchParameters&) = default;
    AutoStitchParameters& operator=(AutoStitchParameters other);
    void swap(AutoStitchParameters& other);

    /// Compares only the members that the left operand's style uses.
    bool operator==(const AutoStitchParameters& other) const;
    bool operator!=(const AutoStitchParameters& other) const { return !other.operator==(*this); }
    /// The thread has a thickness.
    bool isValid() const;

    /// 1: french, a strip and a row of stitches on each side. 2: the strips alone. 3: baseball, with stitches that
    /// cross the rail. 4: deck, side A alone. 5: rows of stitches on the surfaces themselves.
    std::int32_t mSeamStyle = 1;
    double mValue1 = 1.0;  ///< The distance of each row of stitches from the rail, over the surface.
    double mValue2 = 0.1;  ///< The height of a strip above the surface, out to its row.
    double mValue3 = 1.0;  ///< The width beyond the row, over which a strip sinks to the surface.
    double mValue4 = 0.0;  ///< The gap between the two strips.
    bool mFlag1 = true;
    bool mFlag2 = false;  ///< A deck seam lies on the other side of the rail.
    /// The seam covers this part of the rail, in fractions of its length.
    bool mUseRange = false;
    double mRangeStart = 0.0;
    double mRangeEnd = 1.0;
    bool mFlag3 = true;    ///< Side A has the fold.
    bool mFlag4 = true;    ///< Side B has the fold.
    double mValue5 = 0.1;  ///< The radius with which a strip folds down at the rail.
    bool mFlag5 = true;    ///< Side A has the groove.
    bool mFlag6 = true;    ///< Side B has the groove.
    double mValue6 = 0.2;  ///< How far the groove under a row reaches to each side; it is a quarter as deep.
    bool mStitchSideA = true;
    bool mStitchSideB = true;
    double mValue7 = 0.1;   ///< The thread's diameter.
    double mValue8 = 1.0;   ///< A stitch's overall length.
    double mValue9 = 0.1;   ///< The space between stitches. With their length it makes the pitch.
    double mValue10 = 0.0;  ///< The slant of the stitches in degrees, mirrored on side B.
    double mValue11 = 0.5;  ///< How much higher than need be a stitch arches, in quarters of its span.
    bool mFlag7 = false;
    bool mFlag8 = false;
    bool mFlag9 = true;
    bool mFlag10 = true;
    bool mFlag11 = false;   ///< The stitches have the phase.
    double mValue12 = 0.0;  ///< The phase, which moves the stitches along the rail, in pitches.
    FlowControlParameters mFlowControl;
    bool mFlag12 = false;
    /// Styles 1 and 4 also make faces of their stitched strips, with holes where the thread goes in.
    bool mTrimSeams = false;
    double mTolerance1 = 0.001;  ///< Of the strips.
    double mTolerance2 = 0.1;
};

/// A sewn seam along a rail: on each side a strip, a shell with one face for each stitch, and the strip's outer edge to
/// trim the side's objects with. Side A is that on which its objects lie, or else the rail's left, seen from the side
/// of their normals. The inputs stay the caller's, and must live until `doStitching` returns.
class QUILLORY_EXPORT AutoStitch {
public:
    enum Status : std::int32_t {
        kSuccess = 0,
        kBadRail = 1,
        kBadSides = 2,
        kBadSizes = 3,  ///< They make no sense, or the rail bends too sharply for them.
        kBadParameters = 4,
    };
    using Curves = std::vector<skNK::NKSharedHandle<nk_curve>>;

    AutoStitch() = default;
    explicit AutoStitch(const AutoStitchParameters& parameters) : mParameters(parameters) {}

    /// Curves that follow one another smoothly; one whose flag is not 0 runs backwards.
    void loadRail(std::vector<nk_curve*>& curves, std::vector<int>& flags);
    /// Surfaces, faces or shells. A flag that is not 0 turns its object's normals round.
    void loadSideA(std::vector<nk_ob*>& objects, std::vector<int>& flags);
    /// Without any objects, side B lies on those of side A.
    void loadSideB(std::vector<nk_ob*>& objects, std::vector<int>& flags);

    /// A failure leaves the results of the call before.
    Status doStitching();

    /// Each is empty when the style and the flags make none.
    skNK::NKSharedHandle<nk_surface> sideASeam() const { return mSideASeam; }
    skNK::NKSharedHandle<nk_surface> sideBSeam() const { return mSideBSeam; }
    skNK::NKSharedHandle<nk_face> sideASeamFace() const { return mSideASeamFace; }
    skNK::NKSharedHandle<nk_face> sideBSeamFace() const { return mSideBSeamFace; }
    skNK::NKSharedHandle<nk_shell> sideAStitches() const { return mSideAStitches; }
    skNK::NKSharedHandle<nk_shell> sideBStitches() const { return mSideBStitches; }
    Curves& sideATrimCurves() { return mSideATrimCurves; }
    Curves& sideBTrimCurves() { return mSideBTrimCurves; }

private:
    AutoStitchParameters mParameters;
    std::vector<nk_ob*> mSideAObjects;
    std::vector<int> mSideAFlags;
    std::vector<nk_ob*> mSideBObjects;
    std::vector<int> mSideBFlags;
    std::vector<nk_curve*> mRail;
    std::vector<int> mRailFlags;
    skNK::NKSharedHandle<nk_surface> mSideASeam;
    skNK::NKSharedHandle<nk_face> mSideASeamFace;
    skNK::NKSharedHandle<nk_shell> mSideAStitches;
    skNK::NKSharedHandle<nk_surface> mSideBSeam;
    skNK::NKSharedHandle<nk_face> mSideBSeamFace;
    skNK::NKSharedHandle<nk_shell> mSideBStitches;
    Curves mSideATrimCurves;
    Curves mSideBTrimCurves;
};

}  // namespace skVek
