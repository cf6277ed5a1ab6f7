#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <map>

namespace skVek {

struct SubdivCompressImpl;

/// Closes the gaps that deletions leave in the ids of a control cage.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivCompress {
public:
    SubdivCompress();
    SubdivCompress(const SubdivCompress& other);
    SubdivCompress(SubdivCompress&& other) noexcept;
    ~SubdivCompress();

    /// The cage must outlive the calls of `compress`.
    void setInput(skVom::SubdivControlCage& cage);
    /// Renumbers from 0, keeping the order, and commits. Each id that changes is entered, old to new, in its map, whose
    /// other entries stay. True also when there is no gap; false, with nothing changed, without an input or on failure.
    bool compress(std::map<int, int>& faces, std::map<int, int>& links, std::map<int, int>& vertices);

private:
    sk::Holder<SubdivCompressImpl> mImpl;
};

}  // namespace skVek
