/*
 * Evaluates spline surfaces over a grid of control vertices, updates the vertices from a solver's
 * solution and refines the surface. Work goes through mBasis, which supplies the u and v bases and
 * the weights, and mCvs, whose flat order runs through u first. Knots are inserted in a kernel
 * copy made by makeNKSurface, and setSurface reads basis and vertices back, so a refinement that
 * adds nothing leaves the surface as it was. Point lists, grids and normals all rest on evaluate.
 */
#include <quillory/TsplineSurface.h>

#include "spline/basis_tools.h"
#include "spline/span_values.h"

#include <defn/surface_utils.h>
#include <nk/build.h>
#include <nk/nodes.h>
#include <quillory/TbaseSolver.h>
#include <quillory/nk_converters.h>

namespace {

using nk::Direction;

/// Inserts each knot up to `multiplicity` times by way of a kernel surface, until one insertion fails.
int refineThroughKernel(TsplineSurface& surface, Direction direction, const DoubleVec& knots, int multiplicity) {
    const nk::Owned<nk_surface> record(knots.empty() ? nullptr : surface.makeNKSurface());
    if (!record) return 0;
    const TsplineBasis& basis = direction == Direction::U ? surface.basis().uBasis() : surface.basis().vBasis();
    // A reference into the record, so it shows the new count after each insertion.
    const int& spans = (*record).*nk::axisOf(direction).spans;
    bool going = true;
    for (int i = 0; going && i < knots.length(); ++i) {
        double t = knots[i];
        for (int k = 0; going && k < multiplicity; ++k) {
            const int spansBefore = spans;
            going = basis.inRange(t) && MS_add_knot(record.get(), direction == Direction::U ? 0 : 1, t, &t) &&
                    spans != spansBefore;
        }
    }
    // The surface's own basis is still the old one here, so unequal counts mean that at least one
    // knot went in. Those knots are kept even if a later one failed.
    return spans != basis.spans() && surface.setSurface(record.get());
}

// The scalars passed in are the flat view of the vertices, so writing to their slices changes the
// surface. Entries beyond the shorter length are ignored, and with replace zero the solution is
// added as a correction. An unsolved status leaves the vertices alone.
int takeSolution(int status, const DoubleVec& solution, const DoubleVec& scalars, int replace) {
    if (status != TbaseSolver::kSolved) return status;
    const int count = std::min(solution.length(), scalars.length());
    if (replace)
        scalars.slice(0, count) = solution.slice(0, count);
    else
        scalars.slice(0, count) += solution.slice(0, count);
    return status;
}

}  // namespace

TsplineSurface::~TsplineSurface() = default;

TsplineSurface& TsplineSurface::operator=(const TsplineSurface& other) {
    mCvs = other.mCvs;
    return *this;
}

TsplineSurface& TsplineSurface::reference(TsplineSurface& other) {
    mCvs.reference(other.mCvs);
    return *this;
}

void TsplineSurface::deepenShallowCopy() { mCvs.deepenShallowCopy(); }

DoubleVec TsplineSurface::evaluate(double u, double v, int du, int dv) const {
    const int width = size();
    DoubleVec result(width);
    if (du < 0 || dv < 0 || du >= uOrder() || dv >= vOrder() || !fit::hasSpans(*mBasis)) return result;
    fit::WeightedSums sums(width, du, dv);
    const TsurfaceBasis& basis = *mBasis;
    const DoubleGenMat points = mCvs.tuples().columns();
    // Strides let the inner loop read coordinates straight from storage. Vertex (i, j) is column j
    // * uCount + i: with 4 vertices along u, (1, 2) is column 9, and its coordinate k lies k row
    // strides further on.
    const std::ptrdiff_t along = points.rowStride();
    const int uCount = uDimension();
    for (int b = 0; b <= dv; ++b) {
        const fit::SpanValues vValues(basis.vBasis(), v, b, 0);
        for (int a = 0; a <= du; ++a) {
            const fit::SpanValues uValues(basis.uBasis(), u, a, 0);
            double* sum = sums.numerator(a, b);
            double total = 0;
            for (int l = 0; l < vValues.count(); ++l) {
                if (vValues[l] == 0) continue;
                const int j = vValues.function(l);
                for (int m = 0; m < uValues.count(); ++m) {
                    if (uValues[m] == 0) continue;
                    const int i = uValues.function(m);
                    const double factor = uValues[m] * vValues[l] * basis.weight(i, j);
                    total += factor;
                    const double* point = points.data() + (j * uCount + i) * points.colStride();
                    for (int k = 0; k < width; ++k) sum[k] += factor * point[k * along];
                }
            }
            // With unit weights, inside the range, this is 1 for the point itself and 0 for
            // derivatives, as the spline functions sum to one; the division then changes nothing.
            sums.denominator(a, b) = total;
        }
    }

    sums.quotient(result.data());
    return result;
}

int TsplineSurface::evaluate0and1(double u, double v, DoubleVec* point, DoubleVec* su, DoubleVec* sv) const {
    // A single null pointer is enough for nothing to be written.
    if (!point || !su || !sv) return 0;
    *point = evaluate(u, v, 0, 0);
    *su = evaluate(u, v, 1, 0);
    *sv = evaluate(u, v, 0, 1);
    return 1;
}

DoubleVec TsplineSurface::normal(double u, double v) const {
    DoubleVec point(size());
    DoubleVec result(size());
    normalAndEval(u, v, &point, &result);
    return result;
}

int TsplineSurface::normalAndEval(double u, double v, DoubleVec* point, DoubleVec* normal) const {
    if (size() != 3 || !point || !normal || point->length() != 3 || normal->length() != 3) return 0;
    DoubleVec su(3);
    DoubleVec sv(3);
    evaluate0and1(u, v, point, &su, &sv);
    // Cross product of the two tangents, not scaled to length one: (1, 0, 0) and (0, 2, 0) give
    // (0, 0, 2). Where the tangents are parallel or one vanishes it is zero.
    for (int k = 0; k < 3; ++k) (*normal)[k] = su[(k + 1) % 3] * sv[(k + 2) % 3] - su[(k + 2) % 3] * sv[(k + 1) % 3];
    return 1;
}

TtupleVector TsplineSurface::evaluateList(const TtupleVector& parameters) const {
    if (parameters.tupleSize() < 2) return {};
    const TtupleVector points(size(), parameters.count());
    for (int i = 0; i < points.count(); ++i)
        points.realPoint(i) = evaluate(parameters.realPoint(i)[0], parameters.realPoint(i)[1], 0, 0);
    return points;
}

TtupleMatrix TsplineSurface::evaluateGrid(int nu, int nv) const {
    if (nu < 1 || nv < 1 || !fit::hasSpans(*mBasis)) return {};
    // The count is per span, so 4 over a basis of 3 spans asks for 12 across the whole range.
    const auto parametersOf = [](const TsplineBasis& basis, int perSpan) {
        return fit::evenParameters(basis.lowParameter(), basis.highParameter(),
                                   parlo::checkedProduct(perSpan, basis.spans()));
    };
    const DoubleVec us = parametersOf(mBasis->uBasis(), nu);
    const DoubleVec vs = parametersOf(mBasis->vBasis(), nv);
    const TtupleMatrix points(size(), us.length(), vs.length());
    for (int j = 0; j < vs.length(); ++j)
        for (int i = 0; i < us.length(); ++i) points.realPoint(i, j) = evaluate(us[i], vs[j], 0, 0);
    return points;
}

int TsplineSurface::ensurePeriodic() {
    // Each component has u along its rows and v along its columns. The helper works on columns, so
    // for the u direction it is handed a transposed view.
    for (int k = 0; k < size(); ++k) {
        fit::repeatPeriodicColumns(mBasis->uBasis(), mCvs.component(k).transposedView());
        fit::repeatPeriodicColumns(mBasis->vBasis(), mCvs.component(k));
    }
    return 1;
}

IntVec TsplineSurface::boundaryIndices(int width) const {
    // Half of each dimension is the cap, so the inner block cannot get a negative size. A 5 by 4
    // grid with width 1 clears a 3 by 2 block and gives 14 indices; width 2 clears nothing and
    // gives all 20.
    const int rings = std::min({width, uDimension() / 2, vDimension() / 2});
    if (rings < 1) return {};
    const IntGenMat marks(uDimension(), vDimension(), 1);
    marks.block(rings, rings, uDimension() - 2 * rings, vDimension() - 2 * rings).fill(0);
    return marks.flat().valueIndex(1);
}

// Here each coordinate of each vertex is an unknown of its own, while the overload below solves
// for whole vertices.
int TsplineSurface::solve(TbaseSolver& solver, const DoubleVec& rhs, int replace) {
    DoubleVec solution(solver.totalCols());
    const int status = solver.solve(rhs, &solution, 0);
    return takeSolution(status, solution, mCvs.flat(), replace);
}

int TsplineSurface::solve(TbaseSolver& solver, const TtupleVector& rhs, int replace) {
    TtupleVector solution(size(), solver.totalCols());
    const int status = solver.solve(rhs, &solution, 0);
    return takeSolution(status, solution.flat(), mCvs.flat(), replace);
}

int TsplineSurface::setSurface(const nk_surface* surface) {
    if (!surface || !mBasis->setBasis(surface)) return 0;
    mCvs.reference(TtupleMatrix(surface->dim, uDimension(), vDimension()));
    return MS_nk_cvs_to_tm(surface, &mCvs);
}

int TsplineSurface::fillNKSurface(nk_surface* surface, int fill) const {
    if (!MS_nk_tm_to_cvs(mCvs, surface, fill) || !mBasis->fillBasis(surface)) return 0;
    // Has to follow both copies, since the derived data rests on the new vertices and knots.
    fit::renewDerivedData(*surface);
    return 1;
}

nk_surface* TsplineSurface::makeNKSurface() const {
    const TsplineBasis& u = mBasis->uBasis();
    const TsplineBasis& v = mBasis->vBasis();
    if (!fit::hasSpans(*mBasis)) return nullptr;
    // These ones just give the kernel a surface of the right size; fillNKSurface writes the real
    // vertices over them.
    const DoubleGenMat placeholders(size(), mBasis->dimension(), 1.0);
    nk::Owned<nk_surface> surface(nk_srf_data(size(), NK_POLYNOMIAL, u.degree(), v.degree(), u.spans(), v.spans(),
                                              NK_OPEN, NK_OPEN, 1, 1, placeholders.data(), fit::kernelKnotsOf(u),
                                              fit::kernelKnotsOf(v)));
    if (!surface) return nullptr;
    surface->formU = fit::kernelFormOf(u);
    surface->formV = fit::kernelFormOf(v);
    return fillNKSurface(surface.get(), 1) ? surface.release() : nullptr;
}

// A knot listed twice is tried twice, and the first insertion that fails ends the list.
int TsplineSurface::refineU(const DoubleVec& knots) { return refineThroughKernel(*this, Direction::U, knots, 1); }

int TsplineSurface::refineU(double t, int multiplicity) {
    return refineThroughKernel(*this, Direction::U, {t}, multiplicity);
}

int TsplineSurface::refineV(const DoubleVec& knots) { return refineThroughKernel(*this, Direction::V, knots, 1); }

int TsplineSurface::refineV(double t, int multiplicity) {
    return refineThroughKernel(*this, Direction::V, {t}, multiplicity);
}

int TsplineSurface::unRefineU(int knotIndex) {
    if (!mBasis->unRefineU(knotIndex)) return 0;
    // The old vertices no longer match the smaller basis and are not refitted: a new matrix takes
    // their place, for the caller to fill.
    mCvs.reference(TtupleMatrix(size(), uDimension(), vDimension()));
    return 1;
}

int TsplineSurface::unRefineV(int knotIndex) {
    if (!mBasis->unRefineV(knotIndex)) return 0;
    mCvs.reference(TtupleMatrix(size(), uDimension(), vDimension()));
    return 1;
}

std::ostream& operator<<(std::ostream& stream, const TsplineSurface& surface) {
    surface.printOn(stream);
    return stream;
}
