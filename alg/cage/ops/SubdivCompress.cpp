/*
 * Renumbers the elements of a cage and reports, for faces, links and vertices, which old id became
 * which new one. `setInput` must come first, and the cage must outlive the call to `compress`,
 * since only its address is kept.
 */
#include <quillory/SubdivCompress.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

using morphel::TopoType;

struct SubdivCompressImpl : sk::ImplBase {
    DataCage* cage = nullptr;
};

SubdivCompress::SubdivCompress() : mImpl(std::make_unique<SubdivCompressImpl>()) {}
SubdivCompress::SubdivCompress(const SubdivCompress&) = default;
SubdivCompress::SubdivCompress(SubdivCompress&&) noexcept = default;
SubdivCompress::~SubdivCompress() = default;

void SubdivCompress::setInput(DataCage& cage) { mImpl->cage = &cage; }

bool SubdivCompress::compress(std::map<int, int>& faces, std::map<int, int>& links, std::map<int, int>& vertices) {
    if (!mImpl->cage) return false;
    CageEdit edit(*mImpl->cage, SubdivTopoManip::Revert);
    // Where no compression is suggested, this succeeds with the maps untouched, so a missing entry
    // means an unchanged id. The lock ends with the `if` statement, before the surface is edited.
    if (const morphel::SurfaceLock lock(edit.surface()); !morphels_CFnRemap_suggestCompression(lock.surface))
        return true;

    morphel::AppendLog log;
    const morphel::Outcome outcome = morphel::FnRemap::compressIndices(edit.surface(), edit.scope({&log}));
    morphel::Surface renumbered;
    const morphel::TopoTopoMap history(log.historyFor(edit.surface(), renumbered));
    if (!edit.commitIf(outcome)) return false;
    for (auto pair = history.pairsBegin(); pair != history.pairsEnd(); ++pair) {
        const auto [from, to] = *pair;
        // Edges and grips have no map of their own; the caller gets link ids instead.
        if (from.type == TopoType::Edge || from.type == TopoType::Grip) continue;
        std::map<int, int>& map = from.type == TopoType::Face ? faces : from.type == TopoType::Link ? links : vertices;
        // Entries are added to what the caller's maps already hold, and replace those with the
        // same old id.
        map[static_cast<int>(from.index)] = static_cast<int>(to.index);
    }
    return true;
}

}  // namespace skVek
