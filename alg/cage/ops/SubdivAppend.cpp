/*
 * Appends the surface of cage `b` to cage `a` and works out, for each element type, the offset
 * that the append gave to the elements of `b`. The symmetry orientations are matched before either
 * edit is opened. The id getters answer from the last append.
 */
#include <quillory/SubdivAppend.h>

#include "CageEdit.h"
#include "SymmetryOrientation.h"
#include "morphel/Edits.h"

namespace skVek {

using morphel::TopoType;

struct SubdivAppendImpl : sk::ImplBase {
    int offset(TopoType type) const {
        return offsets.empty() ? 0 : static_cast<int>(offsets[static_cast<std::size_t>(type)]);
    }

    /// By `TopoType`; empty unless the last append succeeded.
    std::vector<std::uint32_t> offsets;
};

SubdivAppend::SubdivAppend() : mImpl(std::make_unique<SubdivAppendImpl>()) {}
SubdivAppend::SubdivAppend(const SubdivAppend&) = default;
SubdivAppend::SubdivAppend(SubdivAppend&&) noexcept = default;
SubdivAppend::~SubdivAppend() = default;

void SubdivAppend::append(DataCage& a, DataCage& b) {
    // Cleared before any work, so that after a failed append each getter gives 0 and not an offset
    // of an earlier one.
    mImpl->offsets.clear();
    matchSubdivSymmetryOrientation(a, b);
    CageEdit receiver(a, SubdivTopoManip::Finish);
    // Filled while the giver and the log still exist, and published once the commit has succeeded.
    std::vector<std::uint32_t> offsets;
    {
        const CageEdit giver(b, SubdivTopoManip::Revert);
        morphel::AppendLog log;
        morphel::combineSurfaces({receiver.surface(), giver.surface()}, receiver.scope({&log}), 1);
        morphel::collectAppendOffsets(log.links, giver.surface(), offsets);
    }
    if (receiver.commit()) mImpl->offsets = std::move(offsets);
}

int SubdivAppend::getFaceIdOffset() { return mImpl->offset(TopoType::Face); }
int SubdivAppend::getEdgeIdOffset() { return mImpl->offset(TopoType::Link); }
int SubdivAppend::getVertIdOffset() { return mImpl->offset(TopoType::Vert); }

}  // namespace skVek
