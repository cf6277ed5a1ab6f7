#pragma once

#include <gtest/gtest.h>
#include <quillory/SubdivControlCage.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Polygons.h"

namespace fixtures {

/// A data cage with its algorithm side, in a context of its own. It converts to the data cage that operations take.
class TestCage {
public:
    /// An empty cage.
    TestCage();
    /// Throws std::runtime_error when the polygons give no cage.
    explicit TestCage(const Polygons& polygons);

    operator skVom::SubdivControlCage&() const { return *mCage; }
    skVom::SubdivControlCage& data() const { return *mCage; }
    skVek::SubdivControlCage& alg() const { return *mCage->getAlg(); }
    skVom::subdivTopo::Mesh& mesh() const { return *mCage->getInternalMesh(); }

    skGeom::TopoMeshVertex vertex(int id) const { return mCage->getVert(id); }
    skGeom::TopoMeshFace face(int id) const { return mCage->getFace(id); }
    /// The half-edge from one vertex id to another, failing that its opposite.
    skGeom::TopoMeshEdge edge(int from, int to) const { return mesh().findEdge(vertex(from), vertex(to)); }
    std::vector<skGeom::TopoMeshFace> faces(std::initializer_list<int> ids) const;
    std::vector<skGeom::TopoMeshFace> allFaces() const;
    std::vector<skGeom::TopoMeshEdge> allEdges() const;
    std::vector<skGeom::TopoMeshVertex> allVertices() const;
    /// Ends the data cage alone, as a host may while a transaction still holds the algorithm side. Only the
    /// destructor may follow.
    void endData() { mCage.reset(); }
    /// {faces, half-edges, vertices}.
    std::vector<int> counts() const { return {mesh().numFaces(), mesh().numEdges(), mesh().numVertices()}; }

private:
    std::unique_ptr<skVek::SubdivContext, void (*)(skVek::SubdivContext*)> mContext;
    std::unique_ptr<skVom::SubdivControlCage> mCage;
};

/// All that the host sees of a cage (ids, exact points, loops, twins, flags) as text, in the order of the ids.
std::string snapshot(const skVom::SubdivControlCage& cage);

/// Whether the mesh is sound and, with the id tables, shows exactly the cage's current surface.
testing::AssertionResult isConsistent(const skVom::SubdivControlCage& cage);

}  // namespace fixtures
