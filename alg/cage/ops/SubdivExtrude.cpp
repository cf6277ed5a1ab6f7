/*
 * Extrudes faces or edges of a cage and lets the result be moved afterwards. Both classes share
 * one routine that runs a given `FnExtrude` method and commits once every step has succeeded. The
 * `FnExtrude` object outlives that edit, because a later `offset` uses it to move what was
 * extruded. The weld setting must therefore be chosen before `extrude`, and `offset` called after
 * it; the cage must stay alive throughout, as only its address is kept.
 */
#include <quillory/SubdivExtrudeEdges.h>
#include <quillory/SubdivExtrudeFaces.h>

#include <map>
#include <optional>
#include <unordered_set>

#include "CageEdit.h"
#include "morphel/FnExtrude.h"

namespace skVek {

using morphel::ChainIndexRef;
using morphel::FnExtrude;
using morphel::Outcome;
using morphel::TopoType;

/// What the extrusions of faces and of edges have in common.
struct SubdivExtrudeImpl : sk::ImplBase {
    using Runner = Outcome (FnExtrude::*)(morphel::RefArray, morphel::RefTracker, std::uint32_t);

    /// Extrudes all at once or one at a time, calling `collect` after each step, and commits if all steps succeed.
    template <class Collect>
    bool extrude(CageEdit& edit, const std::vector<ChainIndexRef>& refs, Runner runner, Collect collect) {
        const auto step = [&](morphel::RefArray some) {
            const bool succeeded = (*extrusion.*runner)(some, edit.scope(), 1).isSuccess();
            if (succeeded) collect();
            return succeeded;
        };
        // Welded, all elements go into one step and are extruded as a whole; otherwise the loop
        // below gives each its own step.
        if (weldAdjacent) return step(refs) && edit.commit();
        // An element may have been extruded already, as the image of an earlier one.
        std::unordered_set<std::uint32_t> done;
        for (const ChainIndexRef& ref : refs) {
            if (done.count(ref.element.index)) continue;
            // Earlier steps have changed the surface, so the reference is made again from the same
            // element on the surface as it is now.
            const ChainIndexRef current(edit.surface(), ref.element);
            // Leaves without a commit, so the steps that succeeded before this one are not
            // committed either.
            if (!step({&current, 1})) return false;
            // The sources can include more than the element asked for. If extruding 3 also
            // extrudes its image 8, both are noted, and a later 8 in the selection is skipped.
            for (const std::uint32_t source : extrusion->getSources()) done.insert(source);
        }
        return edit.commit();
    }

    void offset(const skLinear::Vector& direction, double distance) {
        // Before the first extrusion there is nothing to move, and `cage` may still be null.
        if (!extrusion) return;
        CageEdit edit(*cage, SubdivTopoManip::Finish);
        // The weight of 0 makes the step a direction, so adding it to a point moves the point
        // without changing its weight.
        const morphel::HPoint step = morphel::HPoint(direction[0], direction[1], direction[2], 0) * distance;
        extrusion->offsetExtrusionSym(edit.surface(), step, edit.scope(), 1, {}, 0.0, false);
    }

    DataCage* cage = nullptr;
    std::optional<FnExtrude> extrusion;
    bool weldAdjacent = true;
};

struct SubdivExtrudeFacesImpl : SubdivExtrudeImpl {
    std::vector<int> faceIds;
};

struct SubdivExtrudeEdgesImpl : SubdivExtrudeImpl {
    std::vector<int> extrudedEdgeIds;
    // From the id of a new edge to the id that the caller gave for the edge it came from.
    std::map<int, int> edgeBeforeExtrusion;
};

SubdivExtrudeFaces::SubdivExtrudeFaces() : mImpl(std::make_unique<SubdivExtrudeFacesImpl>()) {}
SubdivExtrudeFaces::SubdivExtrudeFaces(const SubdivExtrudeFaces&) = default;
SubdivExtrudeFaces::SubdivExtrudeFaces(SubdivExtrudeFaces&&) noexcept = default;
SubdivExtrudeFaces::~SubdivExtrudeFaces() = default;

void SubdivExtrudeFaces::weldAdjacentFaces(bool weld) { mImpl->weldAdjacent = weld; }

void SubdivExtrudeFaces::extrude(DataCage& cage, std::vector<skGeom::TopoMeshFace> faces) {
    mImpl->cage = &cage;
    mImpl->faceIds.clear();
    // The ids of the given faces are recorded, and `getExtrudedFaces` looks the same ids up again;
    // this relies on a face keeping its id when it is extruded.
    for (const skGeom::TopoMeshFace face : faces) mImpl->faceIds.push_back(DataCage::getId(face));
    if (faces.empty()) return;
    CageEdit edit(cage, SubdivTopoManip::Revert);
    mImpl->extrusion.emplace(2, 0);
    mImpl->extrude(edit, edit.refs(faces), &FnExtrude::extrudeFacesSym, [] {});
}

std::vector<skGeom::TopoMeshFace> SubdivExtrudeFaces::getExtrudedFaces() {
    std::vector<skGeom::TopoMeshFace> faces;
    for (const int id : mImpl->faceIds) faces.push_back(mImpl->cage->getFace(id));
    return faces;
}

void SubdivExtrudeFaces::offset(const skLinear::Vector& direction, double distance) {
    mImpl->offset(direction, distance);
}

SubdivExtrudeEdges::SubdivExtrudeEdges() : mImpl(std::make_unique<SubdivExtrudeEdgesImpl>()) {}
SubdivExtrudeEdges::SubdivExtrudeEdges(const SubdivExtrudeEdges&) = default;
SubdivExtrudeEdges::SubdivExtrudeEdges(SubdivExtrudeEdges&&) noexcept = default;
SubdivExtrudeEdges::~SubdivExtrudeEdges() = default;

void SubdivExtrudeEdges::weldAdjacentEdges(bool weld) { mImpl->weldAdjacent = weld; }

void SubdivExtrudeEdges::extrude(DataCage& cage, std::vector<int> edges) {
    mImpl->cage = &cage;
    if (edges.empty()) return;
    CageEdit edit(cage, SubdivTopoManip::Revert);
    mImpl->extrusion.emplace(0, 1);
    const std::vector<ChainIndexRef> refs = edit.refs(edges, TopoType::Edge);
    std::map<std::uint32_t, int> givenIds;
    // Keyed by kernel edge, so that the result can be traced back to the caller's ids. If two
    // given ids stand for one kernel edge, the later one is kept.
    for (std::size_t i = 0; i < refs.size(); ++i) givenIds[refs[i].element.index] = edges[i];

    std::vector<int> made;
    std::map<int, int> madeFrom;
    // Runs after each successful step, so without welding the lists grow from step to step. They
    // stay local until the outcome of the commit is known.
    const bool committed = mImpl->extrude(edit, refs, &FnExtrude::extrudeEdgesSym, [&] {
        const morphel::SurfaceLock lock(edit.surface());
        const morphel::TopoTopoMap pairs = mImpl->extrusion->getExtrusionCorrespondence().list;
        // The list is flat, with a source followed by its new edge: 4, 11, 7, 12 means that 4 gave
        // 11 and 7 gave 12.
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            // A new edge is on the border, so its origin link is its only half in the cage.
            made.push_back(static_cast<int>(morphels_Edge_originLink(lock.surface, pairs[i + 1])));
            // An edge whose source was not in the selection is still listed as made, but gets no
            // entry here.
            if (const auto given = givenIds.find(pairs[i]); given != givenIds.end())
                madeFrom[made.back()] = given->second;
        }
    });
    mImpl->extrudedEdgeIds = committed ? std::move(made) : std::vector<int>();
    mImpl->edgeBeforeExtrusion = committed ? std::move(madeFrom) : std::map<int, int>();
}

std::vector<skGeom::TopoMeshEdge> SubdivExtrudeEdges::getExtrudedEdges() {
    std::vector<skGeom::TopoMeshEdge> edges;
    for (const int id : mImpl->extrudedEdgeIds) edges.push_back(mImpl->cage->getEdge(id));
    return edges;
}

skGeom::TopoMeshEdge SubdivExtrudeEdges::getEdgeBeforeExtrusion(skGeom::TopoMeshEdge edge) {
    const auto source = mImpl->edgeBeforeExtrusion.find(DataCage::getId(edge));
    // An edge without a recorded source is returned as it is.
    return source == mImpl->edgeBeforeExtrusion.end() ? edge : mImpl->cage->getEdge(source->second);
}

void SubdivExtrudeEdges::offset(const skLinear::Vector& direction, double distance) {
    mImpl->offset(direction, distance);
}

}  // namespace skVek
