#pragma once

// Tools for one triangle, given as a mesh's vertex array and a pointer to its three vertex indices.

#include <plinth/Holder.h>
#include <quillory/export.h>
#include <strata/BoundingBox.h>
#include <strata/Segment.h>

#include <deque>

namespace skVek {

/// Replaces `box` by the triangle's box.
QUILLORY_EXPORT void meshTriBoundingBox(skGeom::BoundingBox& box, const float* vertices, const int* triangle);

/// The unit normal by the right-hand rule; (0, 0, 1) for a triangle without area.
QUILLORY_EXPORT skLinear::Normal meshTriNormal(const float* vertices, const int* triangle);

/// Cuts the triangle with the plane n . p + d = 0, given as {n, d}; corners within `tolerance` lie on it.
/// Returns 1 after appending one segment, and 3 after appending the edges of a triangle that lies in the plane.
/// Any other result appends nothing. The segments' ids are the caller's to set.
QUILLORY_EXPORT int meshTriPlaneIntersect(const float* vertices, const int* triangle, const double* plane,
                                          double tolerance, std::deque<skGeom::Segment>& out);

class MeshTriLineIntersect2DImpl;

/// Clips one segment against triangles in the plane. Points and vertices are x, y; the segment's ends are copied.
class QUILLORY_EXPORT MeshTriLineIntersect2D {
public:
    MeshTriLineIntersect2D(const float* first, const float* second);

    /// True when part of the segment lies in the triangle; its ends are then written.
    /// A triangle without area that lies along the segment gives its own extent, which may reach beyond the segment.
    bool intersect(const float* vertices, const int* triangle, float* inFirst, float* inSecond) const;

private:
    sk::Holder<MeshTriLineIntersect2DImpl> mImpl;
};

}  // namespace skVek
