#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivDeleteSymmetryImpl;

/// Takes symmetry from a control cage. All geometry stays; its halves no longer follow each other.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivDeleteSymmetry {
public:
    SubdivDeleteSymmetry();
    SubdivDeleteSymmetry(const SubdivDeleteSymmetry& other);
    SubdivDeleteSymmetry(SubdivDeleteSymmetry&& other) noexcept;
    ~SubdivDeleteSymmetry();

    /// Drops every reflection and commits. True also when there is none; false when the commit is refused.
    bool deleteSymmetry(skVom::SubdivControlCage& cage);
    /// Drops one reflection, and the later ones move up. False when the cage has reflections, but none of that index.
    bool deleteSymmetry(skVom::SubdivControlCage& cage, int index);
    /// A reflection that an edit has broken counts too.
    bool hasSymmetry(skVom::SubdivControlCage& cage);

private:
    sk::Holder<SubdivDeleteSymmetryImpl> mImpl;
};

}  // namespace skVek
