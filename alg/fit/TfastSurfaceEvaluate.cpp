/*
 * Evaluates points, derivatives and normals on a spline surface that it owns, with a precomputed
 * power matrix for small surfaces. Setting or copying a surface ends in adopt(), which frees the
 * old surface and matrix before it builds the new pair, so that the two belong together.
 */
#include <quillory/TfastSurfaceEvaluate.h>

#include <quillory/TsplineSurface.h>
#include <quillory/ms_evaluate.h>
#include <quillory/ms_pow_matrix.h>

#include <defn/surface_utils.h>
#include <nk/build.h>
#include <nk/vector_ops.h>

namespace {

void copyInto(DoubleVec& to, const double* from, int count) {
    for (int k = 0; k < count; ++k) to[k] = from[k];
}

}  // namespace

// The assignment cleans up first, so both pointers must already be null when this body runs.
TfastSurfaceEvaluate::TfastSurfaceEvaluate(const TfastSurfaceEvaluate& other) { *this = other; }

TfastSurfaceEvaluate& TfastSurfaceEvaluate::operator=(const TfastSurfaceEvaluate& other) {
    if (this != &other) adopt(MS_copy(other.mSurface));
    return *this;
}

TfastSurfaceEvaluate::~TfastSurfaceEvaluate() { clean(); }

int TfastSurfaceEvaluate::setSurface(const TsplineSurface& surface) { return adopt(surface.makeNKSurface()); }

// Null returns 0 and leaves the current surface in place. The copy is made before adopt() frees
// anything, so the object's own surface may be passed in.
int TfastSurfaceEvaluate::setSurface(nk_surface* surface) { return surface && adopt(MS_copy(surface)); }

DoubleVec TfastSurfaceEvaluate::evaluate(double u, double v) const {
    DoubleVec point(mSurface ? mSurface->dim : 0);
    MS_evaluate_0(u, v, mSurface, point.data(), mPowMatrix);
    return point;
}

DoubleVec TfastSurfaceEvaluate::evaluate(double u, double v, int du, int dv) const {
    // Derivatives up to total order 2 are served: du 1 and dv 1 read d[1][1], while du 2 and dv 1
    // give an empty vector. Comparing with 2 - dv avoids an overflow of du + dv.
    if (!mSurface || mSurface->dim > 3 || du < 0 || dv < 0 || du > 2 - dv) return {};
    double d[3][3][3] = {};
    if (!MS_evaluate_2(u, v, mSurface, d[0][0], d[1][0], d[0][1], d[2][0], d[1][1], d[0][2], mPowMatrix)) return {};
    // The result has three components whatever the dimension; on a 2D surface the third stays 0
    // from the initializer.
    return DoubleVec(std::span<const double>(d[du][dv]));
}

int TfastSurfaceEvaluate::evaluate0and1(double u, double v, DoubleVec& point, DoubleVec& su, DoubleVec& sv) const {
    const int dim = mSurface ? mSurface->dim : 0;
    double values[3][3];
    // The output vectors are not resized, so one that is too short gives 0. Values pass through a
    // local array, which leaves the outputs unchanged on failure.
    if (dim > 3 || point.length() < dim || su.length() < dim || sv.length() < dim ||
        !MS_evaluate_1(u, v, mSurface, values[0], values[1], values[2], mPowMatrix))
        return 0;
    copyInto(point, values[0], dim);
    copyInto(su, values[1], dim);
    copyInto(sv, values[2], dim);
    return 1;
}

int TfastSurfaceEvaluate::normalAndEval(double u, double v, DoubleVec& point, DoubleVec& normal) const {
    double values[4][3];
    if (!mSurface || mSurface->dim != 3 || !MS_evaluate_1(u, v, mSurface, values[0], values[1], values[2], mPowMatrix))
        return 0;
    // The normal is the cross product of the two first derivatives. It is not scaled to unit
    // length here and vanishes where they are parallel.
    nk_V_AxB(values[1], values[2], values[3]);
    for (DoubleVec* result : {&point, &normal})
        if (result->length() < 3) result->resize(3);
    copyInto(point, values[0], 3);
    copyInto(normal, values[3], 3);
    return 1;
}

// The product is formed in 64 bits so that large span counts cannot overflow. At degree 5 or less,
// 19 by 21 spans (399) qualify and 20 by 20 (400) do not.
int TfastSurfaceEvaluate::shouldGoFast() const {
    return mSurface && mSurface->degreeU <= 5 && mSurface->degreeV <= 5 &&
           std::int64_t{mSurface->spansU} * mSurface->spansV < 400;
}

void TfastSurfaceEvaluate::clean() {
    MS_pow_matrix_delete(&mPowMatrix);
    nk_db_srf(&mSurface);
}

// Takes ownership of the surface. Null leaves the object empty and returns 0.
int TfastSurfaceEvaluate::adopt(nk_surface* surface) {
    clean();
    mSurface = surface;
    if (shouldGoFast()) mPowMatrix = MS_pow_matrix_convert(mSurface, -1);
    return mSurface != nullptr;
}
