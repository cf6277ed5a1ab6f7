/*
 * Loads and saves surfaces through streams, either one surface per stream or several through a
 * FnSaveLoad holder. Loaded surfaces start as raw kernel objects under unique ownership and become
 * chains of a group, which takes them over. openFile has to succeed before the holder can load or
 * save.
 */
#include "morphel/FnSaveLoad.h"

#include <morphels/diagnostics.h>

#include "morphel/Containers.h"
#include "morphel/SurfaceLock.h"

namespace morphel {

std::pair<Outcome, Surface> loadMorphelSurface(const ChainGroup& group, morphels_Stream* stream) {
    UniqueSurface surface(morphels_createMorphelSurface());
    Outcome loaded(morphels_load_MorphelSurface(surface.get(), stream));
    if (loaded.isFailure()) {
        // The kernel keeps further details of its latest failure; they are taken over here and
        // attached to the outcome.
        loaded.ext = makeExtOutcomePtr(morphels_releaseCurrExtOutcome());
        return {loaded, {}};
    }
    try {
        const Surface chain = group.createChainFromSurface(surface.release(), false);
        return {Outcome(Outcome::kSuccess, chain), chain};
    } catch (const Outcome& thrown) {
        return {thrown, {}};
    }
}

Outcome saveMorphelSurface(const Surface& surface, morphels_Stream* stream) {
    const SurfaceLock lock(surface);
    return Outcome(lock.isLocked() ? morphels_save_MorphelSurface(lock.surface, stream) : morphels_kSurfaceGone);
}

Outcome FnSaveLoad::openFile(std::uint32_t mode, const std::string& path, const ChainGroup& group, FnSaveLoad& holder) {
    // A mode above 3 is refused before the holder is touched, so a file that it already has stays
    // open. Later failures leave it closed.
    if (mode > 3) return Outcome(Outcome::kInvalidArgument);
    // The function object goes before the stream it was created on, the same order in which the
    // members are destroyed.
    holder.file_.reset();
    holder.stream_.reset();
    UniqueStream stream(morphels_createFileStream(path.c_str(), mode));
    if (!stream) return Outcome(Outcome::kFailure);
    if (morphels_isStreamBad(stream.get())) return Outcome(Outcome::kBadStream);
    holder.file_.reset(morphels_createFnSaveLoad(stream.get()));
    if (!holder.file_) return Outcome(Outcome::kFailure);
    // The group is kept by address, so it must outlive later loads through this holder.
    holder.group_ = &group;
    holder.stream_ = std::move(stream);
    return Outcome(Outcome::kSuccess);
}

Outcome FnSaveLoad::loadAllMorphels(std::vector<Surface>& out, bool skipPrepare) const {
    out.clear();
    if (!file_) return Outcome(Outcome::kFailure);
    std::vector<morphels_Surface*> loaded;
    const Outcome result(
        morphels_FnSaveLoad_loadAllMorphels(file_.get(), TypelessContainerRef::fromSurfacePtrVector(loaded)));
    // Ownership is taken before the result is examined, so surfaces delivered by a failed load are
    // freed as well.
    std::vector<UniqueSurface> surfaces(loaded.begin(), loaded.end());
    if (result.isFailure()) return Outcome(Outcome::kInvalidArgument);
    if (result == Outcome::kNothingDone) return result;
    try {
        // Surfaces are released one at a time. If the third of five throws, the last two are still
        // owned here and get freed.
        for (UniqueSurface& surface : surfaces)
            out.push_back(group_->createChainFromSurface(surface.release(), skipPrepare));
        return Outcome(Outcome::kSuccess);
    } catch (const Outcome& thrown) {
        out.clear();
        return thrown;
    }
}

Outcome FnSaveLoad::saveMorphel(const std::vector<Surface>& surfaces, std::uint8_t flag) const {
    if (!file_) return Outcome(Outcome::kFailure);
    Outcome result(Outcome::kNothingDone);
    for (const Surface& surface : surfaces) {
        const SurfaceLock lock(surface);
        // A surface that cannot be locked counts as gone and is merged like other outcomes, and
        // the loop goes on.
        const morphels_Code code =
            lock.isLocked() ? morphels_FnSaveLoad_saveMorphel(file_.get(), lock.surface, flag) : morphels_kSurfaceGone;
        result.merge(Outcome(code, surface));
    }
    return result;
}

}  // namespace morphel
