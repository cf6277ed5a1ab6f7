#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivSplitImpl;

/// The connected parts of a control cage as it was at construction, numbered from 0. Later edits do not show.
/// The cage's context must outlive this object.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivSplit {
public:
    explicit SubdivSplit(skVom::SubdivControlCage& cage);
    SubdivSplit(const SubdivSplit& other);
    SubdivSplit(SubdivSplit&& other) noexcept;
    ~SubdivSplit();

    int disconnectedPartsCount();
    /// -1 when there was no such face.
    int getPartIndexByFace(int faceId) const;
    /// Replaces the content of a cage, which may be the analysed one, by a part, and commits. The part has ids from 0,
    /// its creases, and the reflections that map it onto itself. Nothing changes when there is no such part.
    void assingPartToSubdiv(int part, skVom::SubdivControlCage& cage);

private:
    sk::Holder<SubdivSplitImpl> mImpl;
};

}  // namespace skVek
