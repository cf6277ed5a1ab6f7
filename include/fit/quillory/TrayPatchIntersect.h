#pragma once

#include <parlo/bounding_box.h>
#include <quillory/export.h>

#include <array>
#include <iosfwd>
#include <memory>

struct nk_surface;

/// A rational Bezier patch of any degree that rays quarter on demand. A copy is independent, and starts unrefined.
class QUILLORY_EXPORT TrayPatchIntersect {
public:
    TrayPatchIntersect() = default;
    /// Zero control points and empty boxes, which no ray hits.
    TrayPatchIntersect(int rows, int columns);
    /// Takes a three-dimensional, rational surface of one span; any other gives the zero patch.
    explicit TrayPatchIntersect(nk_surface* bezier);
    TrayPatchIntersect(const TrayPatchIntersect& other);
    TrayPatchIntersect& operator=(const TrayPatchIntersect& other);
    ~TrayPatchIntersect();

    /// 1, with `*best` and `uv` updated, when the ray meets a box smaller than `tolerance`, or 19 levels deep, whose
    /// centre is nearer than `*best`. A negative `*best` is no limit. With `keep` the subdivisions stay.
    int intersect(const DoubleVec& origin, const DoubleVec& direction, double* best, double tolerance, DoubleVec* uv,
                  int keep);

    /// The points (wx, wy, wz, w); rows run along u.
    TtupleMatrix& cvs() { return mCvs; }
    const TtupleMatrix& cvs() const { return mCvs; }

    /// Halves one coordinate of a patch along its rows (u) or its columns (v). Does nothing without both results.
    static void splitBezierInHalfU(const DoubleGenMat& m, DoubleGenMat* low, DoubleGenMat* high);
    static void splitBezierInHalfV(const DoubleGenMat& m, DoubleGenMat* low, DoubleGenMat* high);

    void printOn(std::ostream&) const {}

protected:
    struct Query;

    int intersectRec(const Query& query, int level);
    void refine();
    void freeBelow();

private:
    friend class TraySurfaceRecursive;

    std::array<std::unique_ptr<TrayPatchIntersect>, 4> mChildren;  ///< v changes fastest.
    TtupleMatrix mCvs;
    TboundingBox mBox{3};
    TboundingBox mParameters{2};
};
