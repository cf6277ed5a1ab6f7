/*
 * Loads subdivision surfaces from a file or a string and keeps them in a list, from which single
 * ones can be put into a control cage. A successful read hands its surfaces to addSurfaces, which
 * splits them into parts and appends these, so a later read adds to the list and earlier indices
 * stay valid. The index that other methods take runs from 0 to subdivsCount() - 1.
 */
#include <quillory/MXReader.h>
#include <quillory/SubdivControlCage.h>

#include <fstream>
#include <sstream>

#include "morphel/Edits.h"
#include "morphel/FnSaveLoad.h"
#include "morphel/FnSymmetry.h"

namespace skVek {

using morphel::ChainGroup;
using morphel::RefTracker;
using morphel::Surface;
using morphel::SurfaceLock;

struct MXReaderImpl : sk::ImplBase {
    bool has(int index) const { return index >= 0 && static_cast<std::size_t>(index) < surfaces.size(); }

    void addSurfaces(const Surface& loaded) {
        // A non-manifold surface is passed over silently: the read still returns true, and only
        // subdivsCount() shows that nothing was added.
        if (!SurfaceLock(loaded).isManifold()) return;
        const morphel::FnSplit split(loaded);
        for (std::uint32_t index = 0; index < split.surfaceCount(); ++index) {
            Surface part = ChainGroup::defaultGroup().createChain();
            split.getSurface(part, index, RefTracker({&part}));
            // Done after the split, so that each part is checked for reflections of its own.
            freezeSymmetries(part);
            surfaces.push_back(std::move(part));
        }
    }

    static void freezeSymmetries(Surface& part) {
        if (SurfaceLock(part).reflectionCount() != 0) morphel::FnSymmetry::freezeReflections(part, RefTracker());
    }

    std::vector<Surface> surfaces;
};

MXReader::MXReader() : mImpl(std::make_unique<MXReaderImpl>()) {}
MXReader::MXReader(const MXReader&) = default;
MXReader::MXReader(MXReader&&) noexcept = default;
MXReader::~MXReader() = default;

bool MXReader::readMXM(std::string path) {
    const std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    return readMXMString(std::move(text).str());
}

bool MXReader::readMXMString(std::string text) {
    // The holder gets the address of text, so text must stay alive until loading is done.
    morphel::StreamHolder holder = morphel::StreamHolder::fromString(&text);
    const auto [outcome, surface] = morphel::loadMorphelSurface(ChainGroup::defaultGroup(), holder.stream());
    if (outcome.isFailure()) return false;
    mImpl->addSurfaces(surface);
    return true;
}

bool MXReader::readMXS(std::string path) {
    using morphel::FnSaveLoad;
    FnSaveLoad file;
    if (FnSaveLoad::openFile(FnSaveLoad::kRead, path, ChainGroup::defaultGroup(), file).isFailure()) return false;
    std::vector<Surface> loaded;
    file.loadAllMorphels(loaded, false);
    for (const Surface& surface : loaded) mImpl->addSurfaces(surface);
    return true;
}

std::uint64_t MXReader::subdivsCount() const { return mImpl->surfaces.size(); }

bool MXReader::assignSurfaceToControlCage(skVom::SubdivControlCage& cage, int index) {
    if (!mImpl->has(index)) return false;
    // A cage without its algorithm object throws, whereas a bad index merely returns false.
    if (!cage.getAlg()) throw std::bad_weak_ptr();
    const auto manip = cage.getAlg()->getTopoManip(SubdivTopoManip::Finish);
    Surface& current = manip->getModifiableSurface();
    Surface part = mImpl->surfaces[index];
    const morphel::Outcome appended = morphel::combineSurfaces({current, part}, RefTracker({&current, &part}), 1);
    // finish() stands on the left so that it runs even when appending failed; with the operands
    // swapped, && would skip it and leave the manipulation unfinished.
    return manip->finish().status == 0 && appended.isSuccess();
}

bool MXReader::updateMorphelVersion(int index) {
    if (!mImpl->has(index)) return false;
    Surface& part = mImpl->surfaces[index];
    // Works on the stored surface, so a later assignSurfaceToControlCage hands out the updated
    // one.
    return morphel::FnVersion::updateBehaviorVersion(part, RefTracker({&part})).isSuccess();
}

}  // namespace skVek
