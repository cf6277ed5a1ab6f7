#pragma once

// The corner where three blend surfaces meet a top surface. The two side blends touch the top along one edge each;
// the central blend runs between them and does not. All these classes copy member by member, sharing kernel objects.

#include <nk/NKSharedHandle.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <cstdint>
#include <vector>

namespace skVek {

class QUILLORY_EXPORT CornerBlendParameters {
public:
    CornerBlendParameters();

    bool operator==(const CornerBlendParameters& other) const;
    bool operator!=(const CornerBlendParameters& other) const { return !(*this == other); }

    double mFilletRadius = 4;        ///< The tangent offset of the top fillet; see `CurveFilletParameters`.
    double mFilletFormFactor = 0.5;  ///< Its form factor.
    double mTrimCurveWeight = 1;     ///< The magnitude at both ends of the bottom trim curve.
    /// 2: both curves are G2. 1: both are G1. Otherwise the top fillet is G1 and the bottom trim curve G0.
    std::int32_t mContinuity = 1;
    double mDistanceTolerance = 0.01;
    double mAngleTolerance = 0.001745;      ///< In radians.
    double mSpareTolerance = 0.1;           ///< Has no effect on the result.
    double mIntersectionTolerance = 0.005;  ///< Of every intersection of two surfaces.
};

/// One of a surface's four edges; both members are -1 for none.
struct QUILLORY_EXPORT EdgeContact {
    std::int32_t mDirection = -1;  ///< 0 for an edge of constant u, 1 for one of constant v.
    std::int32_t mEnd = -1;        ///< 0 at the start of that parameter, 1 at its end.
};

/// A point on an edge of one blend.
struct QUILLORY_EXPORT IntersectionSide {
    /// Sets all but `mBlend` for the point at `t` along an edge. `domain` is as `nk_domain` gives it.
    void evaluate(skNK::NKSharedHandle<nk_surface> surface, int direction, int end, const double* domain, double t);

    std::int32_t mBlend = -1;      ///< 0 to 2.
    std::int32_t mDirection = -1;  ///< As in `EdgeContact`.
    std::int32_t mEnd = -1;
    skLinear::Point2 mUV;
    skLinear::Vector2 mParamDirection;  ///< The other blend's tangent in (u, v), where a step has needed it.
    skLinear::Point mPoint;
    skLinear::Normal mNormal;
    skLinear::Vector mTangent;  ///< The derivative along the edge.
};

/// A point at which the edges of two blends meet tangentially.
struct QUILLORY_EXPORT EdgeIntersection {
    IntersectionSide mFirst;   ///< At a corner point, on the central blend.
    IntersectionSide mSecond;  ///< At a corner point, on a side blend.
};

/// One blend surface and what has been made of it.
class QUILLORY_EXPORT BlendGeometry {
public:
    BlendGeometry();

    skNK::NKSharedHandle<nk_surface> mSurface;
    skNK::NKSharedHandle<nk_spline> mEdges[4];  ///< By twice the direction plus the end.
    EdgeContact mTopContact;
    bool mNeedsTrim = true;            ///< False for a central blend that already ends at the corner.
    bool mFlipped = false;             ///< The parameter along the blend grows away from the corner.
    std::int32_t mEdgeDirection = -1;  ///< Of the edges that run along the blend.
    /// The cut across a side blend, in space.
    std::vector<skNK::NKSharedHandle<nk_curve>> mCurves3d;
    /// The cut in (u, v). The first curve has the kept piece on its right.
    std::vector<skNK::NKSharedHandle<nk_curve>> mTrimCurves;
    /// The kept piece, on a copy of the surface. It lives as long as a `mTrimmedFaceOwner` holds it.
    nk_face* mTrimmedFace = nullptr;
    bool mTrimmed = true;
    bool mExtended = false;  ///< The surface was extended so that the cut could cross it.
    skLinear::Point2 mInsidePoint;
    /// The kept piece as an untrimmed surface.
    skNK::NKSharedHandle<nk_surface> mConvertedSurface;
    /// Its edge at the corner, a ruled surface raised from that along the normal, and that one's trace on `mSurface`.
    skNK::NKSharedHandle<nk_spline> mBoomerangEdge;
    skNK::NKSharedHandle<nk_surface> mBoomerangSurface;
    std::vector<skNK::NKSharedHandle<nk_curve>> mBoomerangCurves;
    /// Lets go of the face at the next trim or `inputSurfaces`. Copy the handle to keep the face, or release it to
    /// take the face over.
    skNK::NKSharedHandle<nk_face> mTrimmedFaceOwner;
};

/// Prepares a corner for its patch: joins the side blends by a fillet curve on the top, and cuts all three blends back.
class QUILLORY_EXPORT CornerBlend {
public:
    enum Status : std::int32_t {
        kFailure = 0,  ///< No top surface, a missing curve, a failed fit, or no converted blend.
        kSuccess = 1,
        kBlendFailed = 2,  ///< The bottom trim curve or the patch could not be made.
        kMissingSurface = 3,
        kNoTopContacts = 4,  ///< Not exactly two of the blends touch the top.
        kNoIntersection = 5,
        kFilletFailed = 6,
        kNoCornerPoints = 7,  ///< The side blends do not meet the central one tangentially on two opposite edges.
        kTrimFailed = 8,
    };

    CornerBlend();

    /// The blends come in any order; `top` is a surface or a face.
    void inputSurfaces(skNK::NKSharedHandle<nk_surface> s0, skNK::NKSharedHandle<nk_surface> s1,
                       skNK::NKSharedHandle<nk_surface> s2, skNK::NKSharedHandle<nk_ob> top);
    /// Stops at the first step that fails; the results of later steps are then those of an earlier run.
    /// A side blend that is too short for its cut is extended by a tenth, in the caller's surface. One that
    /// ends exactly at its cut has nothing to lose, and gives `kTrimFailed`. Trims of the top face are not looked at.
    Status doBlend(const CornerBlendParameters& parameters);

    /// The patch of `buildCornerBlend`. `doBlend` does not make it.
    skNK::NKSharedHandle<nk_surface> resultSurface() const { return mResultSurface; }
    /// From the side blend `blendIndex(0)` to `blendIndex(2)`.
    skNK::NKSharedHandle<nk_spline> topFillet() const { return mTopFillet; }
    /// The top fillet fitted onto the top.
    skNK::NKSharedHandle<nk_spline> projectedFillet() const { return mProjectedFillet; }
    /// Its trace in the top's (u, v).
    std::vector<skNK::NKSharedHandle<nk_curve>>& topPCrvs() { return mTopPCrvs; }
    skNK::NKSharedHandle<nk_ob> topSurface() const { return mTop; }
    /// Three records, in the order of `inputSurfaces`.
    BlendGeometry* getGeometry() { return mGeometry; }
    /// On which side of the top fillet the top lies; it changes with the top's normal.
    bool baseOnRight() const { return mBaseOnRight; }
    /// The input that is the first side blend (0), the central blend (1) or the second side blend (2); -1 if unknown.
    int blendIndex(int i) const { return i >= 0 && i < 3 ? mBlendIndex[i] : -1; }

    /// Cuts the blend along its first trim curve, and along `extra` unless that is empty, and converts the piece that
    /// lies away from the corner.
    Status trimConvertBlendSurface(BlendGeometry& geometry, skNK::NKSharedHandle<nk_curve> extra);

protected:
    // The steps of `doBlend`, in order. Each needs those before it to have succeeded.
    Status extractEdges();
    Status findTopContacts();
    Status determineCornerPoints();
    Status intersectSideWithCentralBlend(int central, int side, std::vector<EdgeIntersection>& out);
    void orient();
    Status buildTopFillet();
    Status fitTopFilletToSurface();
    Status projectTopFilletOntoSurface();
    Status sideSurfaces();
    Status intersectSideSurfaces();
    Status intersectSideSurface(int corner, bool extend);
    bool needCentralTrim();
    Status createBottomTrimCurveFFB(int mode);
    Status createBottomTrimCurveNK(int mode);
    Status trimConvertBlendSurfaces();
    Status projectTrimConvertEdges();
    Status createBoomerangSurface(BlendGeometry& geometry);
    Status intersectBoomerangSurface(BlendGeometry& geometry);

    // Another way to the corner points, and a four-sided patch for blends that run towards the corner in u.
    Status findEdgeIntersections();
    Status determineCornerPointsOld();
    Status extractSquareBoundaries();
    Status buildCornerBlend();

    /// The edge on which the point lies, or the one opposite.
    skNK::NKSharedHandle<nk_spline> blendEdge(IntersectionSide& side, bool opposite);
    /// Sets and returns `mFlipped` of the blend of `a`: whether its edge leads away from the blend of `b`.
    bool blendFlip(IntersectionSide& a, IntersectionSide& b);

    CornerBlendParameters mParameters;
    BlendGeometry mGeometry[3];
    skNK::NKSharedHandle<nk_ob> mTop;
    std::vector<EdgeIntersection> mIntersections;
    std::int32_t mBlendIndex[3] = {-1, -1, -1};
    EdgeIntersection mCorner[2];
    skNK::NKSharedHandle<nk_surface> mCuttingSurfaces[2];
    skNK::NKSharedHandle<nk_spline> mTopFillet;
    skNK::NKSharedHandle<nk_spline> mProjectedFillet;
    skNK::NKSharedHandle<nk_spline> mBottomTrimCurve;
    skNK::NKSharedHandle<nk_surface> mBottomTrimSurface;
    std::vector<skNK::NKSharedHandle<nk_curve>> mTopPCrvs;
    std::vector<skNK::NKSharedHandle<nk_curve>> mTopCurves3d;
    bool mBaseOnRight = false;
    skNK::NKSharedHandle<nk_spline> mSquareBoundaries[4];
    skNK::NKSharedHandle<nk_surface> mResultSurface;
};

}  // namespace skVek
