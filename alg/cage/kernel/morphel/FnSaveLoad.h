#pragma once

#include <string>
#include <utility>
#include <vector>

#include "morphel/Streams.h"

namespace morphel {

using UniqueFnSaveLoad = UniqueHandle<morphels_FnSaveLoad, morphels_destroyFnSaveLoad>;

/// Loads a one-surface file into a new chain of `group`; the surface is null on failure.
std::pair<Outcome, Surface> loadMorphelSurface(const ChainGroup& group, morphels_Stream* stream);
/// Writes a one-surface file.
Outcome saveMorphelSurface(const Surface& surface, morphels_Stream* stream);

/// A several-surface file, which is closed when the holder goes. Until it is open, its operations give `kFailure`.
class FnSaveLoad {
public:
    static constexpr std::uint32_t kRead = 0;
    static constexpr std::uint32_t kWrite = 1;

    /// Loaded surfaces will become chains of `group`. Gives `kBadStream` when the file does not open.
    static Outcome openFile(std::uint32_t mode, const std::string& path, const ChainGroup& group, FnSaveLoad& holder);

    /// Replaces `out`, which is left empty by an empty file (`kNothingDone`) and a damaged one (`kInvalidArgument`).
    Outcome loadAllMorphels(std::vector<Surface>& out, bool skipPrepare) const;
    /// Merges the outcomes of all surfaces; one that fails does not stop the others.
    Outcome saveMorphel(const std::vector<Surface>& surfaces, std::uint8_t flag) const;

private:
    const ChainGroup* group_ = nullptr;
    UniqueStream stream_;
    UniqueFnSaveLoad file_;
};

}  // namespace morphel
