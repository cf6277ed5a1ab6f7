/*
 * Joins separate trimmed faces into a shell and can then split the result into connected shells.
 * The setters choose optional repairs, which computeInitialShell applies before it moves the faces
 * into one shell. stitch runs the stitching algorithm on that shell, and divideShellByConnectivity
 * uses the algorithm's face numbers and set numbers to distribute the faces. The calls must
 * therefore come in this order.
 */
#include <nk/build_topology.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <parlo/tolerances.h>
#include <quillory/NKFaceMisc.h>
#include <quillory/StitchSurfaces.h>
#include <quillory/mo_trim_face.h>
#include <quillory/ms_misc.h>

#include <unordered_map>

namespace skVek {
namespace {

using FaceHandle = skNK::NKSharedHandle<nk_face>;
using ShellHandle = skNK::NKSharedHandle<nk_shell>;

constexpr double kEdgeTolerance = 0.001;

/// Each face is followed by the pieces that were cut off it, and all are lone.
std::vector<FaceHandle> detachedAtSeams(const std::vector<FaceHandle>& faces) {
    const double tolerance = 0.5 * get_crv_fit_tolerance();
    std::vector<FaceHandle> pieces;
    for (const FaceHandle& face : faces) {
        MS_set_formuv(face->surface, tolerance);
        MO_face_detach_periodic(face.get());
        Mo_trim_face_set_tol(face.get(), tolerance, tolerance);
        for (nk_face* piece : nk::membersOf(face.get())) {
            piece->next = piece->prev = nullptr;
            // The original already has a handle, which is copied; just the new pieces get handles
            // of their own.
            pieces.push_back(piece == face.get() ? face : FaceHandle(piece));
        }
    }
    return pieces;
}

void append(nk_shell* shell, nk_face* face) {
    // The face may still be linked to its former neighbours, so it leaves that ring before it
    // joins the new one.
    nk::unlink(face);
    nk::appendRing(shell->first, face);
    face->shell = shell;
}

/// Each shell frees the surfaces of its faces, so two shells cannot share one.
void unshareSurfaces(const std::vector<nk_face*>& faces) {
    std::unordered_map<const nk_surface*, const nk_shell*> owners;
    for (nk_face* face : faces)
        if (owners.try_emplace(face->surface, face->shell).first->second != face->shell)
            face->surface = nk_copy(face->surface);
}

}  // namespace

struct StitchSurfaces::StitchImpl : sk::ImplBase {
    void prepare(std::vector<FaceHandle>& faces) const {
        if (splitSingleCurveBoundaries)
            for (const FaceHandle& face : faces) MO_face_split_single_boundaries(face.get());
        // Replaces the list, so the repairs below also reach the pieces that were cut off.
        if (detachPeriodic) faces = detachedAtSeams(faces);
        const double fitTolerance = get_trim_crv_fit_tolerance();
        if (poleTolerance > 0)
            for (const FaceHandle& face : faces) NKFaceMisc(face.get()).collapseNearPoles(poleTolerance, fitTolerance);
        if (cleanupTolerance > 0) {
            for (const FaceHandle& face : faces) {
                NKFaceMisc cleaner(face.get());
                cleaner.removeShortTEdges(cleanupTolerance, fitTolerance);
                cleaner.deleteShortBoundaries(cleanupTolerance, fitTolerance);
            }
        }
    }

    std::unique_ptr<skTess::AutoStitch> alg = std::make_unique<skTess::AutoStitch>(nullptr, 0);
    ShellHandle initialShell;
    std::vector<ShellHandle> dividedShells;
    // Zero or a negative value leaves this repair out; the same holds for poleTolerance.
    double cleanupTolerance = -1.0;
    double poleTolerance = -1.0;
    bool splitSingleCurveBoundaries = false;
    bool detachPeriodic = false;
};

StitchSurfaces::StitchSurfaces() : mImpl(std::make_unique<StitchImpl>()) {}

StitchSurfaces::StitchSurfaces(const StitchSurfaces& other) = default;

StitchSurfaces::~StitchSurfaces() = default;

void StitchSurfaces::cleanupTEdges(double tolerance) { mImpl->cleanupTolerance = tolerance; }

void StitchSurfaces::collapseNearPoles(double tolerance) { mImpl->poleTolerance = tolerance; }

void StitchSurfaces::detachSingleCurveBoundaries() { mImpl->splitSingleCurveBoundaries = true; }

void StitchSurfaces::detachPeriodicSurfaces() { mImpl->detachPeriodic = true; }

void StitchSurfaces::computeInitialShell(std::vector<FaceHandle>& faces) {
    std::erase_if(faces, [](const FaceHandle& face) { return !face; });
    if (faces.empty()) return;
    mImpl->prepare(faces);
    mImpl->initialShell.reset(nk_bld_sh(nullptr, nullptr, 0, 0, nullptr));
    *mImpl->alg = {nullptr, 0};
    // Ownership passes from the handles to the shell, and the caller's vector ends up empty.
    for (FaceHandle& handle : faces)
        if (nk_face* face = handle.release()) append(mImpl->initialShell.get(), face);
    faces.clear();
}

void StitchSurfaces::stitch(double tolerance, skUtil::Progress* progress) {
    nk_shell* shell = mImpl->initialShell.get();
    if (!shell) return;
    Mo_trim_face_set_tol(shell->first, kEdgeTolerance, kEdgeTolerance);
    // Replaces the algorithm object, so a reference obtained from getAlg() before this call is no
    // longer usable.
    mImpl->alg = std::make_unique<skTess::AutoStitch>(shell, tolerance);
    if (progress) mImpl->alg->setProgress(*progress);
    mImpl->alg->perform();
    Mo_trim_face_set_tol(shell->first, kEdgeTolerance, kEdgeTolerance);
}

void StitchSurfaces::divideShellByConnectivity() {
    const skTess::AutoStitch& alg = *mImpl->alg;
    // Faces are matched to sets by position, so the shell must still hold as many faces as the
    // algorithm numbered.
    if (alg.getNumConnectedSets() == 0 || nk_count(mImpl->initialShell.get()) != alg.getNumFaces()) return;
    // Empties the shell but keeps its faces in a list, in ring order, so they can be appended
    // again one by one.
    const std::vector<nk_face*> faces = nk::membersOf(std::exchange(mImpl->initialShell->first, nullptr));
    std::vector<ShellHandle>& shells = mImpl->dividedShells;
    shells.assign(alg.getNumConnectedSets(), {});
    // Set 0 reuses the initial shell and the other sets get new ones, so getInitialShell() is
    // empty afterwards. With set numbers 0, 1, 0, faces 0 and 2 return to the old shell and face 1
    // goes to a new one.
    std::swap(shells.front(), mImpl->initialShell);
    for (int face = 0; face < alg.getNumFaces(); ++face) {
        ShellHandle& shell = shells[alg.getSetNum(face)];
        if (!shell) shell.reset(nk_bld_sh(nullptr, nullptr, 0, 0, nullptr));
        append(shell.get(), faces[face]);
    }
    unshareSurfaces(faces);
}

skTess::AutoStitch& StitchSurfaces::getAlg() { return *mImpl->alg; }

ShellHandle StitchSurfaces::getInitialShell() { return mImpl->initialShell; }

std::vector<ShellHandle>& StitchSurfaces::getDividedShells() { return mImpl->dividedShells; }

}  // namespace skVek
