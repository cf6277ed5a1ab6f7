#pragma once

#include <bendry/export.h>
#include <nk/records.h>
#include <plinth/Range.h>
#include <plinth/Signal.h>
#include <plinth/containers.h>
#include <strata/MeshCache.h>
#include <strata/TopoMesh.h>

#include <array>
#include <map>

namespace skWarp {

class LatticeFace;

/// Hexahedral cells that share vertices. Make it with `new` and hold it by `sk::Reference`, as its faces do.
class BENDRY_EXPORT Lattice : public sk::ReferenceCount {
public:
    /// Corner i + 2j + 4k lies at (i, j, k) in the cell's own axes, which may be left-handed.
    using Cell = std::array<skGeom::TopoMeshVertex, 8>;

    skGeom::TopoMeshVertex addVertex(const skLinear::Point& point);
    /// The corners are vertices of this lattice. Returns false, changing nothing, when one is null or repeated, the
    /// cell has no volume, or it lies on the inner side of one of its own faces that the hull already has.
    bool addCell(const Cell& corners);
    void moveVertex(skGeom::TopoMeshVertex vertex, const skLinear::Point& point);

    /// All vertices, and the hull: the sides that belong to one cell only, wound anticlockwise seen from outside.
    const skGeom::TopoMesh& topoMesh() const { return mTopology; }
    /// The box of the vertices.
    skLinear::Range3d boundingBox() const;
    skGeom::MeshCache& meshCache() { return mCache; }

    /// Replaces `faces` by a new one for each side of the hull: a bilinear patch on the unit square that faces outward,
    /// each quadrant of which is the range of its corner. False without cells, or when no reference holds the lattice.
    virtual bool getLatticeFaces(sk::vector<sk::Reference<LatticeFace>>& faces);

    skRTB::Signal<Lattice*> topoModified;    ///< Sent when a cell was added.
    skRTB::Signal<Lattice*> vertexModified;  ///< Sent when a vertex was moved.

private:
    skGeom::TopoMesh mTopology;
    skGeom::MeshCache mCache;
};

/// A surface on the hull of a lattice.
class BENDRY_EXPORT LatticeFace : public sk::ReferenceCount {
public:
    /// Adopts `adopted`.
    LatticeFace(sk::Reference<Lattice> owner, nk_surface* adopted) : lattice(std::move(owner)), surface(adopted) {}
    LatticeFace(const LatticeFace&) = delete;
    LatticeFace& operator=(const LatticeFace&) = delete;
    ~LatticeFace() override;

    sk::Reference<Lattice> lattice;
    nk_surface* surface;
    /// Cleared by whoever takes the surface over.
    bool ownsSurface = true;
    /// The part of the surface's parameter space that each vertex governs.
    std::map<skGeom::TopoMeshVertex, skLinear::Range2d> vertexRanges;
};

}  // namespace skWarp
