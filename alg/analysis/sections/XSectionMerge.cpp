/*
 * Turns the sections gathered in several XSectionMem items into splines, one slot at a time.
 * createSplinesUnmerged treats each item alone, so no chain runs from one item into another, while
 * mergeSegments first pours the segments of all items into one list so that chains can. Both empty
 * the slot in the items they read, so a second call finds nothing there until new data is set up.
 */
#include <quillory/XSectionMerge.h>

#include "sections/chain_segments.h"

#include <quillory/tessCurve.h>

namespace skVek {

using skGeom::Segment;

XSectionMerge::XSectionMerge(const XSectionMerge& other) {
    for (const auto& memory : other.mMemories) mMemories.push_back(std::make_unique<XSectionMem>(*memory));
}

XSectionMerge& XSectionMerge::operator=(const XSectionMerge& other) {
    // The copy is complete before the swap, so self-assignment works and an exception leaves this
    // object as it was.
    XSectionMerge copy(other);
    mMemories.swap(copy.mMemories);
    return *this;
}

// Takes ownership of memory, so the caller must not delete it; null is ignored.
void XSectionMerge::addXSecMemItem(XSectionMem* memory) {
    if (memory) mMemories.push_back(std::unique_ptr<XSectionMem>(memory));
}

void XSectionMerge::createSplinesUnmerged(skUtil::Progress& progress, int slot, SplineList& out, double tolerance) {
    for (const auto& memory : mMemories) {
        if (memory->isTypeNurbs()) {
            memory->createSplinesFromSections(slot, out);
            memory->mSections[slot].clear();
        } else if (memory->isTypeMesh()) {
            createSplinesFromSegments(slot, out, memory->mSegments[slot], tolerance);
            memory->mSegments[slot].clear();
        }
    }
    progress.set(1.0);
}

void XSectionMerge::mergeSegments(skUtil::Progress& progress, int slot, SplineList& out, double tolerance) {
    std::deque<Segment> segments;
    prepareSegmentsForMerging(slot, true, segments, tolerance);
    createSplinesFromSegments(slot, out, segments, tolerance);
    progress.set(1.0);
}

void XSectionMerge::prepareSegmentsForMerging(int slot, bool consume, std::deque<Segment>& out, double tolerance) {
    const auto append = [&](const XSectionMem::PlaneAndSection& record) {
        sk::vector<double> points = record.points;
        // Records set up without tessellation carry only a spline, which is broken into points
        // here.
        if (points.empty()) tessCrvToPoints(record.spline.get(), points, tolerance);
        // Each point after the first closes a segment: 9 numbers are 3 points and give 2 segments,
        // and a single point gives none.
        for (std::size_t i = 3; i < points.size(); i += 3) {
            out.emplace_back(&points[i - 3], &points[i]);
            // The plane index travels with the segment, since the one ARB list mixes the segments
            // of different planes.
            if (slot == XSectionMem::ARB) out.back().setIds(record.plane, record.plane);
        }
    };
    for (const auto& memory : mMemories) {
        if (memory->isTypeMesh()) {
            out.insert(out.end(), memory->mSegments[slot].begin(), memory->mSegments[slot].end());
            if (consume) memory->mSegments[slot].clear();
        } else if (memory->isTypeNurbs()) {
            for (const auto& record : memory->mSections[slot]) append(record);
            if (consume) memory->mSections[slot].clear();
        }
    }
}

void XSectionMerge::createSplinesFromSegments(int slot, SplineList& out, const std::deque<Segment>& segments,
                                              double tolerance) {
    const PlanarityConstraint samePlane;
    // Only ARB passes samePlane, because its list can hold segments of several planes that meet
    // where the planes cross.
    analysis::chainSegments(out, nullptr, slot == XSectionMem::ARB ? &samePlane : nullptr, segments,
                            static_cast<float>(tolerance));
}

}  // namespace skVek
