#pragma once

#include <facetry/export.h>

#include <vector>

struct nk_shell;

namespace skUtil {
class Progress;
}

namespace skTess {

/// Sews the faces of a shell together in place, as `nk::stitch` describes. The ring keeps its order.
class FACETRY_EXPORT AutoStitch {
public:
    AutoStitch(nk_shell* shell, double tolerance) : mShell(shell), mTolerance(tolerance) {}
    virtual ~AutoStitch() = default;

    /// It must live until `perform` has returned.
    void setProgress(skUtil::Progress& progress) { mProgress = &progress; }
    void perform();

    /// These answer for the shell as `perform` left it; the counts are 0 before.
    int getNumConnectedSets() const { return mSetCount; }
    int getNumFaces() const { return static_cast<int>(mSets.size()); }
    /// The set, counted from 0, of the face at this place in the ring; -1 when there is no such face.
    int getSetNum(int face) const { return face >= 0 && face < getNumFaces() ? mSets[face] : -1; }

private:
    nk_shell* mShell;
    double mTolerance;
    skUtil::Progress* mProgress = nullptr;
    std::vector<int> mSets;
    int mSetCount = 0;
};

}  // namespace skTess
