#pragma once

#include <defn/export.h>
#include <nk/NKSharedHandle.h>

namespace skQuillory {

/// A wrapper of one kernel spline, for edits of its nodes. Copies of a wrapper work on the same spline.
/// Without a spline, counts are 0, searches find nothing and edits do nothing.
class DEFN_EXPORT NKSpline {
public:
    /// With `adopt`, the spline is deleted with the last copy of the wrapper; otherwise it stays the caller's.
    NKSpline(nk_spline* spline, bool adopt) : mRecord(spline), mOwner(adopt ? spline : nullptr) {}
    NKSpline(const NKSpline&) = default;
    NKSpline& operator=(const NKSpline&) = default;
    virtual ~NKSpline();

    nk_spline* spline() const { return mRecord; }
    /// A new spline, which the caller owns.
    nk_spline* copy() const;

    int degree() const { return mRecord ? mRecord->degree : 0; }
    int spans() const { return mRecord ? mRecord->spans : 0; }
    int nodes() const { return mRecord ? spans() + 2 * degree() - 1 : 0; }
    /// The values of a control point, its weight included.
    int dimh() const { return mRecord ? mRecord->dim + (mRecord->rat != 0) : 0; }
    bool periodic() const { return mRecord && mRecord->form == NK_PERIODIC; }
    /// The spans that have a length.
    int numRealSpans() const;
    /// Whether the domain's spans, empty ones too, are equal within `tolerance`. The outer knots are not looked at.
    bool isUniformKnotVector(double tolerance) const;

    static nk_cnode* next(const nk_cnode* node) { return node ? node->next : nullptr; }
    static nk_cnode* prev(const nk_cnode* node) { return node ? node->prev : nullptr; }
    static double* knot(const nk_cnode* node) { return node ? node->knot : nullptr; }
    static double* cv(const nk_cnode* node) { return node ? node->cv : nullptr; }
    /// The length of the whole run of nodes that share this node's knot storage.
    static int knotMultiplicity(const nk_cnode* node);

    /// The two ends of the chain, and its two outer control points.
    nk_cnode* findRootNode() const;
    nk_cnode* findTailNode() const;
    double* findRootCV() const { return mRecord ? cv(mRecord->first) : nullptr; }
    double* findTailCV() const { return cv(findTailNode()); }
    /// Counted from the root: control point j has the index j + degree - 1. Null when there is no such node.
    nk_cnode* findIndexedNode(int index) const;

    /// Raises the degree in place. False when it would have to be lowered.
    bool raiseDegree(int degree) const;

    /// After nodes were unlinked: finds the first and the last node of the domain again from the links alone, and
    /// frees the control points that now lie before the first.
    void setNode0n() const;
    /// Copies the first degree control points onto the last ones.
    void restorePeriodicCVOverlap() const;
    /// Makes the outer knots continue the spacing of the domain's.
    void restorePeriodicKnotOverlap() const;

private:
    nk_spline* mRecord;
    skNK::NKSharedHandle<nk_spline> mOwner;
};

}  // namespace skQuillory
