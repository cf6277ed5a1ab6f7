#pragma once

#include <parlo/vector.h>
#include <quillory/export.h>

class TsplineSurface;
struct MS_Pow_Matrix;
struct nk_surface;

/// Evaluates its own copy of one surface at many parameters, through a power-basis grid where that pays.
///
/// An evaluator serves one thread at a time, and copies of it are independent. Without a surface, every evaluation
/// gives 0 or an empty vector.
class QUILLORY_EXPORT TfastSurfaceEvaluate {
public:
    TfastSurfaceEvaluate() = default;
    TfastSurfaceEvaluate(const TfastSurfaceEvaluate& other);
    TfastSurfaceEvaluate& operator=(const TfastSurfaceEvaluate& other);
    ~TfastSurfaceEvaluate();

    /// Takes the kernel surface that `makeNKSurface` gives, which has no weights. On failure: 0, holding nothing.
    int setSurface(const TsplineSurface& surface);
    /// Takes a copy, weights included. For null: 0, keeping the surface held before.
    int setSurface(nk_surface* surface);

    /// Both stay the evaluator's. There is a grid up to degree 5 and below 400 spans.
    nk_surface* nkSurface() const { return mSurface; }
    const MS_Pow_Matrix* powMatrix() const { return mPowMatrix; }

    DoubleVec evaluate(double u, double v) const;

    /// Three coordinates of a derivative of total order up to 2; empty for other orders and above three dimensions.
    DoubleVec evaluate(double u, double v, int du, int dv) const;

    /// Fills the leading entries of the vectors. 0 above three dimensions or when a vector is too short.
    int evaluate0and1(double u, double v, DoubleVec& point, DoubleVec& su, DoubleVec& sv) const;

    /// The point and Su x Sv, not normalised. 0 unless the surface has three dimensions.
    int normalAndEval(double u, double v, DoubleVec& point, DoubleVec& normal) const;

protected:
    int shouldGoFast() const;
    void clean();

private:
    int adopt(nk_surface* surface);

    nk_surface* mSurface = nullptr;
    MS_Pow_Matrix* mPowMatrix = nullptr;
};
