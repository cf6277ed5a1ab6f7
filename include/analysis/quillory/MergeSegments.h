#pragma once

#include <quillory/SplineList.h>
#include <quillory/export.h>
#include <strata/MeshCoord.h>
#include <strata/Segment.h>

#include <deque>

namespace skGeom {
class CompactMesh;
}

namespace skVek {

/// Chains loose segments into degree-1 splines.
///
/// Each unused segment, in input order, starts a chain that grows at its front and then at its back. An end takes the
/// nearest segment end that is within `tolerance` along every axis and whose squared distance is below twice the
/// tolerance. A segment that repeats the chain's last one is dropped. A closed loop ends on its first point.
class QUILLORY_EXPORT MergeSegments {
public:
    /// Lets a caller forbid joins.
    class VertexMergeVeto {
    public:
        /// False closes that end of the chain; no other candidate is tried.
        virtual bool mayMerge(int chainEndId, int candidateId) const = 0;

    protected:
        ~VertexMergeVeto() = default;
    };

    /// Appends a spline for each chain, empty if the kernel refuses it, and the ids of its points in a new sequence
    /// that the caller deletes. `veto` may be null.
    void operator()(SplineList& splines, std::deque<std::deque<int>*>& ids, const VertexMergeVeto* veto,
                    const std::deque<skGeom::Segment>& segments, float tolerance) const;

    /// The same without ids and veto.
    void operator()(SplineList& splines, const std::deque<skGeom::Segment>& segments, float tolerance) const;
};

/// Chains segments that lie on a mesh, joining only ends whose triangles share a vertex.
class QUILLORY_EXPORT MeshMergeSegments {
public:
    /// The mesh must outlive this object.
    explicit MeshMergeSegments(const skGeom::CompactMesh& mesh) : mMesh(&mesh) {}

    /// The segments' ids index `locations`. Appends a spline for each chain, and the locations of its points.
    void operator()(SplineList& splines, std::deque<std::deque<skGeom::MeshCoord>>& chains,
                    const std::deque<skGeom::Segment>& segments, const std::deque<skGeom::MeshCoord>& locations,
                    double tolerance) const;

private:
    const skGeom::CompactMesh* mMesh;
};

}  // namespace skVek
