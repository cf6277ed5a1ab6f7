#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Outcome.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivAppendQuadImpl;

/// Adds one face to a control cage, from the positions of its corners.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivAppendQuad {
public:
    SubdivAppendQuad();
    SubdivAppendQuad(const SubdivAppendQuad& other);
    SubdivAppendQuad(SubdivAppendQuad&& other) noexcept;
    ~SubdivAppendQuad();

    /// Adds a face of three or more corners, and commits. A corner within 0.001 of a vertex is welded to it, and the
    /// face takes its neighbours' winding. No symmetric image is made. Any failure, such as a face that touches the
    /// cage at a corner alone, gives status 1 with "Non manifold topology rejected." and leaves the cage as it was.
    skOutcome appendQuad(skVom::SubdivControlCage& cage, const std::vector<skLinear::Point>& points);

private:
    sk::Holder<SubdivAppendQuadImpl> mImpl;
};

}  // namespace skVek
