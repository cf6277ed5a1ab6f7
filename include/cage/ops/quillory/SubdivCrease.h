#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

struct SubdivCreaseImpl;

/// Makes edges of a control cage, and their symmetric images, sharp or smooth. Each call commits; it gives false and
/// changes nothing when an edge that it would change is not the cage's.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivCrease {
public:
    SubdivCrease();
    SubdivCrease(const SubdivCrease& other);
    SubdivCrease(SubdivCrease&& other) noexcept;
    ~SubdivCrease();

    /// False also when no edge needs the change.
    bool crease(skVom::SubdivControlCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges);
    bool uncrease(skVom::SubdivControlCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges);
    /// Uncreases the edges when all are creased, and otherwise creases them. True for an empty list.
    bool toggleCrease(skVom::SubdivControlCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges);

private:
    sk::Holder<SubdivCreaseImpl> mImpl;
};

}  // namespace skVek
