#pragma once

#include <plinth/Progress.h>
#include <quillory/MergeSegments.h>
#include <quillory/XSectionMem.h>

#include <memory>

namespace skVek {

/// Turns one slot of several section memories into splines. Doing so empties that slot of every memory.
/// A copy has copies of the memories.
class QUILLORY_EXPORT XSectionMerge {
public:
    /// Keeps apart the ends of different planes, whose ids differ.
    class PlanarityConstraint final : public MergeSegments::VertexMergeVeto {
    public:
        bool mayMerge(int chainEndId, int candidateId) const override { return chainEndId == candidateId; }
    };

    XSectionMerge() = default;
    XSectionMerge(const XSectionMerge& other);
    XSectionMerge& operator=(const XSectionMerge& other);

    /// Takes over a memory made with `new`.
    void addXSecMemItem(XSectionMem* memory);

    /// Appends the splines of each memory on its own.
    void createSplinesUnmerged(skUtil::Progress& progress, int slot, SplineList& out, double tolerance);
    /// Appends degree-1 splines that run on from one memory's sections into another's.
    /// Splines that were stored whole are tessellated at `tolerance`.
    void mergeSegments(skUtil::Progress& progress, int slot, SplineList& out, double tolerance);

private:
    void prepareSegmentsForMerging(int slot, bool consume, std::deque<skGeom::Segment>& out, double tolerance);
    static void createSplinesFromSegments(int slot, SplineList& out, const std::deque<skGeom::Segment>& segments,
                                          double tolerance);

    std::list<std::unique_ptr<XSectionMem>> mMemories;
};

}  // namespace skVek
