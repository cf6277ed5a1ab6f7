#include <nk/build_topology.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <quillory/StitchSurfaces.h>

#include <unordered_map>

namespace skVek {
namespace {

using FaceHandle = skNK::NKSharedHandle<nk_face>;
using ShellHandle = skNK::NKSharedHandle<nk_shell>;

void append(nk_shell* shell, nk_face* face) {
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
    std::unique_ptr<skTess::AutoStitch> alg = std::make_unique<skTess::AutoStitch>(nullptr, 0);
    ShellHandle initialShell;
    std::vector<ShellHandle> dividedShells;
};

StitchSurfaces::StitchSurfaces() : mImpl(std::make_unique<StitchImpl>()) {}

StitchSurfaces::StitchSurfaces(const StitchSurfaces& other) = default;

StitchSurfaces::~StitchSurfaces() = default;

void StitchSurfaces::computeInitialShell(std::vector<FaceHandle>& faces) {
    std::erase_if(faces, [](const FaceHandle& face) { return !face; });
    if (faces.empty()) return;
    mImpl->initialShell.reset(nk_bld_sh(nullptr, nullptr, 0, 0, nullptr));
    *mImpl->alg = {nullptr, 0};
    for (FaceHandle& handle : faces)
        if (nk_face* face = handle.release()) append(mImpl->initialShell.get(), face);
    faces.clear();
}

void StitchSurfaces::stitch(double tolerance, skUtil::Progress* progress) {
    nk_shell* shell = mImpl->initialShell.get();
    if (!shell) return;
    mImpl->alg = std::make_unique<skTess::AutoStitch>(shell, tolerance);
    if (progress) mImpl->alg->setProgress(*progress);
    mImpl->alg->perform();
}

void StitchSurfaces::divideShellByConnectivity() {
    const skTess::AutoStitch& alg = *mImpl->alg;
    if (alg.getNumConnectedSets() == 0 || nk_count(mImpl->initialShell.get()) != alg.getNumFaces()) return;
    const std::vector<nk_face*> faces = nk::membersOf(std::exchange(mImpl->initialShell->first, nullptr));
    std::vector<ShellHandle>& shells = mImpl->dividedShells;
    shells.assign(alg.getNumConnectedSets(), {});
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
