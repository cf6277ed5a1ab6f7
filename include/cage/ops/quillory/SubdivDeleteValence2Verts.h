#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivDeleteValence2VertsImpl;

/// Clears a control cage of inner vertices that have only two edges.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivDeleteValence2Verts {
public:
    SubdivDeleteValence2Verts();
    SubdivDeleteValence2Verts(const SubdivDeleteValence2Verts& other);
    SubdivDeleteValence2Verts(SubdivDeleteValence2Verts&& other) noexcept;
    ~SubdivDeleteValence2Verts();

    /// Splices out all that can go, and commits. Border vertices stay. False when the cage has no such vertex.
    bool deleteValence2Verts(skVom::SubdivControlCage& cage);

private:
    sk::Holder<SubdivDeleteValence2VertsImpl> mImpl;
};

}  // namespace skVek
