/*
 * Copies, checks and compares the seam parameters. Assignment takes its argument by value and
 * swaps with it, so self-assignment works and a failed copy leaves the target unchanged.
 * Comparison skips settings that the chosen style does not use, so equal objects need not hold
 * identical values.
 */
#include <quillory/AutoStitch.h>

#include "seam/SeamStyle.h"

#include <plinth/Point.h>

#include <tuple>

namespace skVek {
namespace {

using namespace seam;
using P = AutoStitchParameters;

// Swap, and through it assignment, reaches just the members tied here. A new member has to be
// added, or assignment will leave its old value in place.
auto membersOf(P& p) {
    return std::tie(p.mSeamStyle, p.mValue1, p.mValue2, p.mValue3, p.mValue4, p.mFlag1, p.mFlag2, p.mUseRange,
                    p.mRangeStart, p.mRangeEnd, p.mFlag3, p.mFlag4, p.mValue5, p.mFlag5, p.mFlag6, p.mValue6,
                    p.mStitchSideA, p.mStitchSideB, p.mValue7, p.mValue8, p.mValue9, p.mValue10, p.mValue11, p.mFlag7,
                    p.mFlag8, p.mFlag9, p.mFlag10, p.mFlag11, p.mValue12, p.mFlowControl, p.mFlag12, p.mTrimSeams,
                    p.mTolerance1, p.mTolerance2);
}

}  // namespace

FlowControlParameters& FlowControlParameters::operator=(FlowControlParameters other) {
    swap(other);
    return *this;
}

void FlowControlParameters::swap(FlowControlParameters& other) {
    std::swap(mStartFlow, other.mStartFlow);
    std::swap(mInteriorFlow, other.mInteriorFlow);
    std::swap(mEndFlow, other.mEndFlow);
}

void FlowControlParameters::loadParameters(int start, int interior, int end) {
    // The numbers are not range-checked here. When sewing, a start or end flow of 1 to 3 extends
    // the range.
    mStartFlow = FlowType{start};
    mInteriorFlow = FlowType{interior};
    mEndFlow = FlowType{end};
}

AutoStitchParameters& AutoStitchParameters::operator=(AutoStitchParameters other) {
    swap(other);
    return *this;
}

void AutoStitchParameters::swap(AutoStitchParameters& other) {
    auto theirs = membersOf(other);
    // Swapping tuples of references swaps the members they refer to. The other tuple needs a name
    // because tuple::swap takes an lvalue.
    membersOf(*this).swap(theirs);
}

// mValue7 reaches the engine as the thread diameter and must exceed the tolerance, even for a
// style without stitches.
bool AutoStitchParameters::isValid() const { return mValue7 > skLinear::epsilonTol; }

bool AutoStitchParameters::operator==(const AutoStitchParameters& other) const {
    const auto styleIs = [this](auto... styles) { return ((mSeamStyle == styles) || ...); };
    // Members that are not in use count as equal. Two kStripsAlone objects that differ in mValue7
    // are thus equal, while two kFrench ones with side A stitched are not.
    const auto sameIf = [&](bool used, auto... members) {
        return !used || ((this->*members == other.*members) && ...);
    };
    const bool twoStrips = styleIs(kFrench, kStripsAlone, kBaseball), strips = twoStrips || styleIs(kDeck);
    const bool twoRows = styleIs(kFrench, kBaseball, kStitchesAlone), rows = twoRows || styleIs(kDeck);
    const bool stitched = (rows && mStitchSideA) || (twoRows && mStitchSideB);
    const bool grooveA = styleIs(kFrench, kDeck), grooveB = styleIs(kFrench);

    // The conditions read the style and flags of this object alone. The result is still symmetric,
    // because each of them is itself compared wherever it decides something.
    return sameIf(true, &P::mSeamStyle, &P::mUseRange, &P::mFlag1, &P::mFlag12, &P::mTolerance1, &P::mTolerance2) &&
           sameIf(mUseRange, &P::mRangeStart, &P::mRangeEnd) &&
           sameIf(strips, &P::mValue2, &P::mValue3, &P::mFlowControl, &P::mFlag3) &&
           sameIf(twoStrips, &P::mValue4, &P::mFlag4) &&
           sameIf(styleIs(kFrench, kStripsAlone, kDeck, kStitchesAlone), &P::mValue1) &&
           sameIf(styleIs(kDeck, kStitchesAlone), &P::mFlag2) &&
           sameIf((strips && mFlag3) || (twoStrips && mFlag4), &P::mValue5) && sameIf(rows, &P::mStitchSideA) &&
           sameIf(twoRows, &P::mStitchSideB) &&
           sameIf(stitched, &P::mValue7, &P::mValue8, &P::mValue9, &P::mValue10, &P::mValue11, &P::mFlag9, &P::mFlag10,
                  &P::mTrimSeams, &P::mFlag11) &&
           sameIf(stitched && mFlag11, &P::mValue12) &&
           sameIf(stitched && styleIs(kBaseball), &P::mFlag7, &P::mFlag8) && sameIf(grooveA, &P::mFlag5) &&
           sameIf(grooveB, &P::mFlag6) && sameIf((grooveA && mFlag5) || (grooveB && mFlag6), &P::mValue6);
}

}  // namespace skVek
