#pragma once

// The one tessellator of trimmed faces and of curves. It only reads its input, so threads may share that.

#include <nk/Spline.h>
#include <nk/Surface.h>

#include <array>

namespace nk {

/// A limit of 0 is none. Whatever is asked, a face stops at about two million triangles, and a curve at 2^16 segments.
struct MeshOptions {
    /// The greatest distance from the geometry; unless positive, a hundred-thousandth of the size of the curve, or of
    /// each set of joined faces. A curve keeps what is asked; faces, whose points are floats, go no finer than a
    /// ten-millionth of their size.
    double chordTolerance = 0;
    /// The greatest turn, in radians, of the normal or of a curve's tangent along one mesh edge. At most 45 degrees.
    double angleTolerance = 0;
    double maxEdgeLength = 0;
    /// Each direction of a domain is cut into at least this many strips.
    int minDivisions = 0;
    /// No span is cut into more pieces than this, even if a tolerance is missed.
    int maxSpanDivisions = 0;
    /// Otherwise every span is cut into `maxSpanDivisions` pieces, whatever the tolerances.
    bool adaptive = true;
};

struct MeshVertex {
    Vec3 point;
    Vec3 normal;
    Vec2 uv;
    const nk_tedge* edge = nullptr;  ///< The face's edge that the vertex lies on, if any.
    int id = -1;                     ///< Among faces that are joined, the same for all vertices that are one point.
};

/// Vertices on a seam or at a pole are repeated, once for each (u, v).
struct FaceMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::array<int, 3>> triangles;  ///< Anticlockwise about Su x Sv.
};

/// One mesh for each face, empty when the face cannot be tessellated. Edges that are partners among `faces` get the
/// very same points on both sides, so a closed shell gives a closed mesh, even once its points are rounded to floats
/// and joined by position. Model curves are not read.
///
/// Loops must close in (u, v): a face that goes round a closed surface needs an edge on each side of the seam, and
/// cannot be tessellated without. The tolerance holds from the surfaces as far as the gaps between partners allow.
NK_EXPORT std::vector<FaceMesh> tessellate(std::span<const nk_face* const> faces, const MeshOptions& options);
NK_EXPORT FaceMesh tessellate(const Surface& surface, const MeshOptions& options);

/// The ascending parameters of a polyline along the spline, with its ends and corners; empty unless it is `valid()`
/// and finite.
NK_EXPORT std::vector<double> tessellate(const Spline& spline, const MeshOptions& options);

}  // namespace nk
