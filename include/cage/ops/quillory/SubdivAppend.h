#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivAppendImpl;

/// Adds the whole content of one control cage to another, and tells where its ids went.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivAppend {
public:
    SubdivAppend();
    SubdivAppend(const SubdivAppend& other);
    SubdivAppend(SubdivAppend&& other) noexcept;
    ~SubdivAppend();

    /// Adds `b`, with its creases and reflections, to `a` as separate parts, and commits. `b` may be of another
    /// context. It stays as it is, but for a sole mirror that faces against `a`'s in the same plane: that is turned
    /// round.
    void append(skVom::SubdivControlCage& a, skVom::SubdivControlCage& b);
    /// What the last `append` added to `b`'s ids; 0 before the first, and when it failed, as it does for one cage
    /// twice.
    int getFaceIdOffset();
    int getEdgeIdOffset();
    int getVertIdOffset();

private:
    sk::Holder<SubdivAppendImpl> mImpl;
};

}  // namespace skVek
