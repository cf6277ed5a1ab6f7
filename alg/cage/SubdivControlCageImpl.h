#pragma once

#include <quillory/SubdivControlCage.h>

#include "MeshMirror.h"

namespace skVek {

/// The current surface of a data cage's algorithm side; the null surface when it has none, so that queries of such a
/// cage give neutral answers.
const morphel::Surface& currentSurfaceOf(const skVom::SubdivControlCage& cage);

class SubdivControlCageImpl : public sk::ImplBase {
public:
    SubdivControlCageImpl(skVom::SubdivControlCage& dataCage, IdTables idTables)
        : owner(dataCage), ownerLifetime(dataCage.lifetime()), tables(idTables) {}

    void setContext(SubdivContext* newContext);
    skGeom::BoundingBox getBoundingBox();

    skOutcome finishTopoChange();
    void resetTopoChange() { current = committed; }
    void resetToState(const morphel::Surface& state);
    /// What differs between `state` and the current surface; false when the kernel cannot tell.
    bool getChanges(FaceChanges& changes, const morphel::Surface& state) const;

    void clear();
    bool resetToMesh(const skGeom::TopoMesh* mesh);
    void reconstructTopology();
    void resetToControlCageMesh(sk::Reference<skVom::subdivTopo::Mesh> mesh);
    /// A transaction keeps this side alive after the data cage has ended; its mesh and tables are then gone.
    bool ownerGone() const { return ownerLifetime.expired(); }

    morphel::Surface current;
    /// The same chain as `current` unless a change is open.
    morphel::Surface committed;
    SubdivContext* context = nullptr;
    skVom::SubdivControlCage& owner;

private:
    void prepareSurface();
    void uncreaseBorderCorners();
    void commit();
    MeshMirror mirror() const { return {*owner.getInternalMesh(), tables, current}; }
    void rebuildMesh();
    void updateMesh();

    std::weak_ptr<const void> ownerLifetime;
    IdTables tables;
    skGeom::BoundingBox boundingBox;
};

}  // namespace skVek
