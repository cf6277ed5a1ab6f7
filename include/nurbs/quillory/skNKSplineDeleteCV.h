#pragma once

#include <defn/NKSpline.h>
#include <defn/NKSurface.h>
#include <quillory/export.h>

#include <cstdint>

namespace skQuilloryAlg {

/// Deletes control points of the caller's spline in place, each with the knot of its node.
///
/// Check `valid()` afterwards. It turns false when a deletion is refused because too little would be left, and when
/// one has left too few non-empty spans; the spline must then be discarded. An invalid object ignores requests.
class QUILLORY_EXPORT NKSplineDeleteCV : public skQuillory::NKSpline {
public:
    /// With `closed`, the first and the last control point are kept together.
    NKSplineDeleteCV(nk_spline* spline, bool closed);
    NKSplineDeleteCV(const NKSplineDeleteCV&) = default;
    NKSplineDeleteCV& operator=(const NKSplineDeleteCV&) = default;
    ~NKSplineDeleteCV() override;

    /// `index` counts nodes from the head of the chain: control point j has the index j + degree - 1. Clamped ends
    /// stay clamped and periodic splines periodic. An index without a node is ignored.
    void deleteCV(int index);

    bool valid() const { return mValid; }

private:
    void deleteKnots();
    void deleteCVs();
    void deleteNode(nk_cnode* node);
    void freeEndHardKnot(nk_cnode* node, bool forwards);
    void separateKnots();
    void adjustClosedSpline();
    nk_cnode* moveInside(nk_cnode* node, bool forwards) const;
    static void freeKnot(nk_cnode* node);
    static void setKnot(nk_cnode* node, double* knot);
    static void setNext(nk_cnode* node, nk_cnode* next);
    static void setPrev(nk_cnode* node, nk_cnode* prev);

    nk_spline* mSpline;
    std::int32_t mIndex = -1;
    bool mValid = true;
    bool mClosed;
    nk_cnode* mNode = nullptr;
};

/// Deletes rows of control points of the caller's surface in place, as `NKSplineDeleteCV` does for one point.
class QUILLORY_EXPORT NKSurfaceDeleteCV : public skQuillory::NKSurface {
public:
    explicit NKSurfaceDeleteCV(nk_surface* surface);
    NKSurfaceDeleteCV(const NKSurfaceDeleteCV&) = default;
    NKSurfaceDeleteCV& operator=(const NKSurfaceDeleteCV&) = default;
    ~NKSurfaceDeleteCV() override;

    /// Deletes the nodes with this `index` along u, or along v when `u` is false. The domain stays the same.
    void deleteRow(int index, bool u);

    bool valid() const { return mValid; }

private:
    void deleteKnots();
    void deleteCVs();
    void deleteNode(nk_snode* node);
    void freeEndHardKnot(nk_snode* node, bool forwards);
    void restorePeriodicCVOverlap();
    void restorePeriodicKnotOverlap();
    nk_snode* moveInside(nk_snode* node, bool forwards) const;
    void setNext(nk_snode* node, nk_snode* next) const;
    void setPrev(nk_snode* node, nk_snode* prev) const;

    nk_surface* mSurface;
    std::int32_t mIndex = -1;
    bool mAlongU = true;
    std::int32_t mDimh = 0;
    bool mValid = true;
    nk_snode* mNode = nullptr;
};

}  // namespace skQuilloryAlg
