#pragma once

#include <nk/records.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>

#include <list>

namespace skVek {

/// Trims a surface, or faces on it, with curves in its parameter space, and sorts the regions by pick points.
///
/// The results belong to the caller and outlive this object. Their faces have no surface, and the model curves of
/// their edges still lie in the parameter plane: finish with `TR_setFaceSurface` and `MO_trim_face_refit_edges`.
/// A curve that ends inside a region leaves a slit there. A region without a pick is not cut by later curves.
class QUILLORY_EXPORT TrimSurfaceAlg {
public:
    /// `face` may be null for the whole surface. The surface, faces and curves are borrowed and stay unchanged.
    /// Regions that hold a pick are selected, and without picks all are; `mode` 1 exchanges the two results.
    TrimSurfaceAlg(nk_surface* surface, nk_face* face, const std::list<nk_spline*>& curves,
                   const std::list<skLinear::Point2>& picks, int mode);

    /// True when at least one curve split a face.
    bool execute();

    nk_face* selectedFaces() const { return mSelected; }
    nk_face* unselectedFaces() const { return mUnselected; }
    /// The working copies of the faces, in their order before the cuts.
    const std::list<nk_face*>& faceOrder() const { return mFaceOrder; }

private:
    nk_surface* mSurface;
    nk_face* mFace;
    std::list<nk_spline*> mCurves;
    std::list<skLinear::Point2> mPicks;
    int mMode;
    nk_face* mSelected = nullptr;
    nk_face* mUnselected = nullptr;
    std::list<nk_face*> mFaceOrder;
};

/// When the domain is narrower than 0.1 in a direction, sets `m` to a map that widens it to that and returns true.
/// Otherwise sets the identity.
QUILLORY_EXPORT bool trimSurfaceTinyUVCompensation(nk_surface* surface, skLinear::AffineMatrix2& m);

}  // namespace skVek
