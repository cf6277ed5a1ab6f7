#pragma once

#include <defn/NKSpline.h>
#include <quillory/mc_edit_point.h>

namespace skQuilloryAlg {

/// The edit points of the caller's spline, from which points can be deleted and a new spline calculated.
/// The spline itself is never changed, and must outlive the object. A copy has edit points of its own.
class QUILLORY_EXPORT NKSplineEditPoint : public skQuillory::NKSpline {
public:
    /// What holds at the ends of each cubic section.
    enum TangentType : int {
        kNatural = 0,    ///< No curvature.
        kParabolic = 1,  ///< A constant second derivative.
        kEstimated = 2,  ///< A tangent from the nearest points.
        kOriginal = 3,   ///< The source spline's tangent.
    };

    NKSplineEditPoint(nk_spline* spline, bool closed, bool useTangents);
    /// With the codes of `MC_Edit_Point_Section`.
    NKSplineEditPoint(nk_spline* spline, bool closed, int startCode, int endCode);
    NKSplineEditPoint(nk_spline* spline, bool closed, TangentType start, TangentType end);
    NKSplineEditPoint(const NKSplineEditPoint& other);
    NKSplineEditPoint& operator=(const NKSplineEditPoint& other);
    ~NKSplineEditPoint() override;

    /// Starts afresh from the spline's edit points.
    void init(bool closed, TangentType start, TangentType end);
    bool valid() const { return mValid; }

    /// A new spline through the points, which the caller owns. When too few are left for a periodic or closed spline,
    /// or the build fails, the result is null and the object stays invalid.
    nk_spline* calculateSpline();
    /// Deletes the edit point whose parameter is exactly `t`; false when there is none. At the seam of a closed
    /// wrapper both ends go; a periodic spline in an open wrapper gets a new seam.
    bool deleteKnot(double t);

    static int tangentToMC(TangentType type);
    static TangentType tangentFromMC(int code);

private:
    bool mValid = true;
    bool mClosed = false;
    MC_Edit_Point_List* mList = nullptr;
};

}  // namespace skQuilloryAlg
