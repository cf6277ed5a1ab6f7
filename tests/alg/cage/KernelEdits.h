#pragma once

// Edits straight on the kernel, so that transactions are tested apart from the operations and their own checks.

#include "TestCage.h"

namespace kernel {

/// Each edits the surface of an open transaction.
void deleteFaces(skVek::SubdivTopoManip& manip, const std::vector<int>& faceIds);
void creaseEdge(skVek::SubdivTopoManip& manip, int edgeId);
void creaseVertex(skVek::SubdivTopoManip& manip, int vertexId);

/// Of the cage's current surface.
int creasedVertexCount(const fixtures::TestCage& cage);
/// Of any surface, also one that no data cage shows any more.
int faceCount(const morphel::Surface& surface);

/// A transaction that is committed when it goes: `deleteFaces(*commitOn(cage), {0})`.
inline std::shared_ptr<skVek::SubdivTopoManip> commitOn(const fixtures::TestCage& cage) {
    return cage.alg().getTopoManip(skVek::SubdivTopoManip::Finish);
}

}  // namespace kernel
