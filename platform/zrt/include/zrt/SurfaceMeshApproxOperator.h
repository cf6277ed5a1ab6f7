#pragma once

#include <plinth/Plane.h>
#include <zrt/types.h>

#include <array>
#include <optional>

namespace skGeom {
class CompactMesh;
class MeshCache;
}  // namespace skGeom

namespace skZRT {

/// Fits one surface to a mesh that can be seen whole from a plane, and fails where the plane sees one part of it over
/// another: two triangles with a plane of their own over the same area, farther apart along its normal there than the
/// longer of their longest sides, whatever their winding. Four corners, projected onto that plane, give each vertex
/// between them its parameters. Without smoothing, spans are halved while the surface misses half the fitting
/// tolerance, past halvings that gain nothing while the net has yet to take the shape, as over a wave, and the nearest
/// net is kept. A shape that the spans hold comes back as the vertices give it; where no vertex
/// reaches, the surface goes on as it bends least.
class ZRT_EXPORT SurfaceMeshApproxOperator {
public:
    using Corners = std::array<skLinear::Point, 4>;

    /// Both must live until the input is replaced or cleared.
    void setInputMesh(const skGeom::CompactMesh& mesh, skGeom::MeshCache&) { mMesh = &mesh; }
    void clearInputMesh() { mMesh = nullptr; }
    /// 0 means 3.
    void setUVDegree(int degreeU, int degreeV) { mDegrees = {degreeU, degreeV}; }
    /// The surface goes on by a twentieth beyond each side.
    void setExtrapolate(bool extrapolate) { mExtrapolate = extrapolate; }
    /// The corners are vertices of the mesh, instead of those of the rectangle around it.
    void setMeshBoundary(bool onMesh) { mMeshBoundary = onMesh; }
    void setSmooth(bool smooth) { mSmooth = smooth; }
    void setSmoothFactor(double factor) { mSmoothFactor = factor; }

    /// Takes the place of the mesh's principal plane, and gives the directions of the rectangle.
    void setBasePlane(const skLinear::ParamPlane& plane) { mPlane = plane; }
    /// Forgets the base plane and the corners that were set.
    void resetCalculatedPlane() {
        mPlane.reset();
        mCorners.reset();
    }
    /// The plane that a run would use, with unit axes. False when there is none.
    bool getCalculatedPlane(skLinear::ParamPlane& plane) const;
    /// The points at (0, 0), (1, 0), (1, 1) and (0, 1).
    void setCornerPoints(const skLinear::Point* four) { mCorners = Corners{four[0], four[1], four[2], four[3]}; }
    /// The corners that a run would use. False when there are none.
    bool getCornerPoints(skLinear::Point* four) const;

    /// False without a mesh, with smoothing on and a factor that smoothing refuses as a weight, or when the corners are
    /// not those of a convex quadrilateral with vertices in it.
    bool run();
    SurfaceHandle getResult() const { return mResult; }

private:
    const skGeom::CompactMesh* mMesh = nullptr;
    std::array<int, 2> mDegrees{};
    bool mExtrapolate = false, mMeshBoundary = false, mSmooth = false;
    double mSmoothFactor = 0;
    std::optional<skLinear::ParamPlane> mPlane;
    std::optional<Corners> mCorners;
    SurfaceHandle mResult;
};

}  // namespace skZRT
