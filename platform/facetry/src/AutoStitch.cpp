/*
 * Stitches the shell's members within a tolerance and takes the highest returned set number plus
 * one as the set count, or zero when nothing returns.
 */
#include <facetry/AutoStitch.h>
#include <nk/ring.h>
#include <nk/stitch.h>
#include <plinth/Progress.h>

#include <algorithm>

namespace skTess {

void AutoStitch::perform() {
    mSets = nk::stitch(nk::membersOf(mShell ? mShell->first : nullptr), mTolerance, [this](double fraction) {
        if (mProgress) mProgress->set(fraction);
    });
    mSetCount = mSets.empty() ? 0 : 1 + *std::max_element(mSets.begin(), mSets.end());
}

}  // namespace skTess
