/*
 * Fits a surface to a grid of samples as a tensor product, with one collocation matrix and one
 * least squares solver per parameter direction. The fit methods check the grid against the
 * surface, solve into the copy of the control points held by a GridProblem, and let finish write
 * that copy to the surface. keepDropped reads the old control points from the surface, so it has
 * to run after solving and before finish.
 */
#include <quillory/TsurfaceFit.h>

#include "drivers/unborne.h"
#include "spline/basis_tools.h"

#include <quillory/TsolveTensorProductLsq.h>

namespace {

// The solvers and the subtraction in errors() rely on these sizes agreeing, so each public method
// asks this first.
bool holdsSamplesFor(const Tgrid& grid, const TsplineSurface& surface) {
    const TtupleMatrix& points = grid.points();
    return points.tupleSize() == surface.size() && points.rows() == grid.rows() && points.cols() == grid.cols() &&
           fit::hasSpans(surface.basis());
}

/// One separable fit. It works on a copy of the control points, so that a failure leaves the surface alone.
struct GridProblem {
    GridProblem(const Tgrid& grid, TsplineSurface& fitted, double tolerance)
        : surface(fitted),
          bu(fit::collocationMatrix(surface.basis().uBasis(), grid.pU())),
          bv(fit::collocationMatrix(surface.basis().vBasis(), grid.pV())),
          inU(tolerance),
          inV(tolerance),
          solver(inU, inV),
          solution(surface.cvs().copy()) {}

    /// Puts back the rows and columns that the solvers dropped, except those listed.
    void keepDropped(const IntVec& exceptU, const IntVec& exceptV) const {
        for (int k = 0; k < solution.tupleSize(); ++k) {
            const DoubleGenMat before = surface.cvs().component(k);
            // The solver for u works on the rows of the control net, so both nets are passed
            // transposed and the result lands in `solution` through the view.
            fit::keepUnborne(inU, exceptU, before.transposedView(), solution.component(k).transposedView());
            fit::keepUnborne(inV, exceptV, before, solution.component(k));
        }
    }

    int finish(int solverStatus) {
        // Other statuses are converted and returned, but the surface keeps its old control points.
        if (solverStatus == TbaseSolver::kSolved) {
            surface.cvs().flat() = solution.flat();
            surface.ensurePeriodic();
        }
        return TsurfaceFit::convertFromSolver(solverStatus);
    }

    // Members are initialised in the order declared here: the matrices read `surface`, and the
    // solver is built from inU and inV, so these must stay in front.
    TsplineSurface& surface;
    DoubleGenMat bu;
    DoubleGenMat bv;
    TsolveConstrainedLsqQR inU;
    TsolveConstrainedLsqQR inV;
    TsolveTensorProductLsq solver;
    TtupleMatrix solution;
};

int fitWithCorners(const Tgrid& grid, TsplineSurface& surface, const TtupleMatrix& corners) {
    if (corners.rows() < 2 || corners.cols() < 2 || corners.tupleSize() != surface.size()) return TsurfaceFit::kFailed;
    GridProblem problem(grid, surface, 1e-9);
    IntGenMat fixed(surface.uDimension(), surface.vDimension());
    for (const int a : {0, 1}) {
        for (const int b : {0, 1}) {
            // Multiplying by 0 or 1 picks the first or last line. A net of 5 by 4 has its corners
            // at (0,0), (0,3), (4,0) and (4,3).
            const int i = a * (fixed.rows() - 1);
            const int j = b * (fixed.cols() - 1);
            fixed(i, j) = 1;
            problem.solution.realPoint(i, j) = corners.realPoint(a, b);
        }
    }
    return problem.finish(problem.solver.solveFixed(problem.bu, problem.bv, fixed, grid.points(), &problem.solution));
}

/// `values` in the listed rows and columns, zero elsewhere.
DoubleGenMat onlyLines(const DoubleGenMat& values, const IntVec& rows, const IntVec& cols) {
    const DoubleGenMat lines(values.rows(), values.cols());
    for (int i = 0; i < rows.length(); ++i) lines.row(rows[i]) = values.row(rows[i]);
    // An entry in both a listed row and a listed column is overwritten with the same value, not
    // added twice.
    for (int j = 0; j < cols.length(); ++j) lines.col(cols[j]) = values.col(cols[j]);
    return lines;
}

void zeroColumns(const DoubleGenMat& matrix, const IntVec& cols) {
    for (int j = 0; j < cols.length(); ++j) matrix.col(cols[j]).fill(0);
}

}  // namespace

TtupleMatrix TsurfaceFitGrid::errors(const TsplineSurface& surface) const {
    TtupleMatrix differences(surface.size(), rows(), cols());
    // Differences are surface minus sample, and they are taken only if the grid matches and the
    // evaluation succeeds.
    if (holdsSamplesFor(*this, surface) && evaluate(surface, &differences)) differences.flat() -= points().flat();
    return differences;
}

int TsurfaceFitGrid::fit(TsplineSurface& surface, const TtupleMatrix& corners, int fixCorners) const {
    if (!holdsSamplesFor(*this, surface)) return TsurfaceFit::kFailed;
    const int periodicU = surface.basis().isPeriodicU();
    const int periodicV = surface.basis().isPeriodicV();
    // A direction that is periodic has no corners to hold, so `corners` is ignored unless both
    // directions are open.
    if (fixCorners && !periodicU && !periodicV) return fitWithCorners(*this, surface, corners);

    // Cleaning drops the empty columns of the repeated functions of a periodic direction.
    GridProblem problem(*this, surface, 0.0005);
    problem.solver.setMatrix(problem.bu, problem.bv, 0, 0, 0, 0, periodicU, periodicV, 0, 0);
    const int status = problem.solver.solve(points(), &problem.solution);
    problem.keepDropped({}, {});
    return problem.finish(status);
}

int TsurfaceFitGrid::fit(TsplineSurface& surface, const IntVec& fixedU, const IntVec& fixedV, int keepFixed) const {
    if (!holdsSamplesFor(*this, surface) || !fit::allBelow(fixedU, surface.uDimension()) ||
        !fit::allBelow(fixedV, surface.vDimension()))
        return TsurfaceFit::kFailed;
    GridProblem problem(*this, surface, 1e-6);
    const TtupleMatrix target = points().copy();
    for (int k = 0; keepFixed && k < surface.size(); ++k) {
        const DoubleGenMat kept = onlyLines(surface.cvs().component(k), fixedU, fixedV);
        // This takes the share of the fixed lines out of the samples: where a sample is 10 and
        // those lines contribute 4, the free ones are fitted to 6. It needs the full matrices, so
        // the columns are zeroed only afterwards.
        target.component(k) -= transProduct(product(problem.bu, kept), problem.bv);
    }
    zeroColumns(problem.bu, fixedU);
    zeroColumns(problem.bv, fixedV);
    // Cleaning is switched on in both directions so that the zeroed columns are dropped.
    problem.solver.setMatrix(problem.bu, problem.bv, 0, 0, 0, 0, 1, 1, 0, 0);
    const int status = problem.solver.solve(target, &problem.solution);
    // With keepFixed the fixed lines get their old control points back; otherwise they are listed
    // as exceptions and stay as the solver left them.
    problem.keepDropped(keepFixed ? IntVec() : fixedU, keepFixed ? IntVec() : fixedV);
    return problem.finish(status);
}
