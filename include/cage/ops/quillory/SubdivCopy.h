#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivCopyImpl;

/// Copies the content of one control cage into another.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivCopy {
public:
    SubdivCopy();
    SubdivCopy(const SubdivCopy& other);
    SubdivCopy(SubdivCopy&& other) noexcept;
    ~SubdivCopy();

    /// Adds `source` to what `destination` already holds, and commits. In a new cage the ids stay the same.
    /// False, with both as they were, when the two are one cage or the result is not manifold.
    bool copy(skVom::SubdivControlCage& source, skVom::SubdivControlCage& destination);

private:
    sk::Holder<SubdivCopyImpl> mImpl;
};

}  // namespace skVek
