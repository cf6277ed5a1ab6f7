#pragma once

#include <facetry/AutoStitch.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

/// Sews loose trimmed faces into shells. Make the settings, then call `computeInitialShell`, `stitch` and
/// `divideShellByConnectivity`; a step whose input is missing does nothing.
///
/// The faces are changed in place: edges are divided at T-junctions, and faces are reversed to agree with their
/// neighbours. A face narrower than both the tolerance and the gaps around it may be left as a shell of its own, with
/// its neighbours joined across it. A copy of this object is a view of the same state.
class QUILLORY_EXPORT StitchSurfaces {
public:
    StitchSurfaces();
    StitchSurfaces(const StitchSurfaces& other);
    ~StitchSurfaces();

    /// Removes edges and boundaries shorter than `tolerance`, if that is positive.
    void cleanupTEdges(double tolerance);
    /// Makes poles of the surface sides shorter than `tolerance`, if that is positive.
    void collapseNearPoles(double tolerance);
    /// Divides each boundary of one edge in two.
    void detachSingleCurveBoundaries();
    /// Cuts in two each face that reaches the seam of a closed surface.
    void detachPeriodicSurfaces();

    /// Prepares the faces and moves them, in order, into a new shell. `faces` and all other handles of them are left
    /// empty.
    void computeInitialShell(std::vector<skNK::NKSharedHandle<nk_face>>& faces);
    /// Makes partners of the edges within `tolerance` of each other. `progress` may be null.
    void stitch(double tolerance, skUtil::Progress* progress);
    /// Moves each connected set of faces into a shell of its own; the initial shell becomes the first.
    void divideShellByConnectivity();

    /// The stitcher; before `stitch`, one that knows no faces.
    skTess::AutoStitch& getAlg();
    /// Empty again after `divideShellByConnectivity`.
    skNK::NKSharedHandle<nk_shell> getInitialShell();
    std::vector<skNK::NKSharedHandle<nk_shell>>& getDividedShells();

private:
    struct StitchImpl;
    sk::Holder<StitchImpl> mImpl;
};

}  // namespace skVek
