/*
 * Solves ready-made least-squares systems for a surface's control points or for a plain vector of
 * unknowns, either in tuple form or interleaved with one scalar per coordinate. The public entries
 * pack their arguments into a System and lead to solveInto, which chooses by isAbsolute between
 * replacing the unknowns and adding a computed change to them. Results are written through shared
 * storage, so a surface is updated in place. Tolerances and senses are accepted but play no part.
 */
#include <quillory/TlsqSurfaceFit.h>

#include "drivers/unborne.h"

#include <quillory/Thouseholder.h>

namespace {

constexpr double kDefaultCutoff = 0.001;

/// A system in either form: the interleaved one has points of a single coordinate.
struct System {
    // The fixed list and the matrix are held by reference, so a System must not outlive the call
    // that builds it.
    const IntVec& fixed;
    int isAbsolute;
    int exactRows;
    const DoubleGenMat& lhs;
    TtupleVector rhs;
    bool interleaved;
};

int setAndSolve(TsolveConstrainedLsq& solver, const System& system, bool trySvd, TtupleVector& x) {
    if (!solver.setMatrix(system.lhs, system.fixed, system.exactRows, 0, 1, trySvd)) return TsurfaceFit::kFailed;
    // Shares storage with x, so an interleaved solution lands in x as well.
    DoubleVec scalars = x.flat();
    return TsurfaceFit::convertFromSolver(system.interleaved ? solver.solve(system.rhs.flat(), &scalars, 0)
                                                             : solver.solve(system.rhs, &x, 0));
}

int replaceUnknowns(const TlsqSurfaceFit& driver, const System& system, TtupleVector unknowns) {
    TsolveConstrainedLsqQR solver(kDefaultCutoff, 0);
    // Solving into a separate vector leaves the unknowns as they were on failure.
    TtupleVector solution(unknowns.tupleSize(), unknowns.count());
    const int status = setAndSolve(solver, system, driver.householderTolerance() <= 0, solution);
    if (status == TsurfaceFit::kSolved) {
        // Takes the old values too, so it must come before the assignment overwrites them. That
        // assignment has to copy into the caller's storage; reference() would only rebind this
        // local handle.
        fit::keepUnborne(solver, system.fixed, unknowns.columns(), solution.columns());
        unknowns = solution;
    }
    return status;
}

int addToUnknowns(const TlsqSurfaceFit& driver, const System& system, const TtupleVector& unknowns) {
    const bool hasCutoff = driver.householderTolerance() > 0;
    Thouseholder solver(driver.reporter(), hasCutoff ? driver.householderTolerance() : kDefaultCutoff, 0, 0);
    TtupleVector change(unknowns.tupleSize(), unknowns.count());
    int status = setAndSolve(solver, system, !hasCutoff, change);
    // Only the tuple form gets a second attempt, and its result counts only when it has the same
    // extent as the unknowns.
    if (!solver.isSolvable() && !system.interleaved) {
        TbaseReporter::sPromptNoHist(" Numerical difficulties.  Refitting ...");
        change.reference(solver.altSolve(system.rhs, 1));
        if (change.tupleSize() == unknowns.tupleSize() && change.count() == unknowns.count())
            status = TsurfaceFit::kSolved;
    }
    if (status == TsurfaceFit::kSolved) unknowns.flat() += change.flat();
    return status;
}

int solveInto(const TlsqSurfaceFit& driver, const System& system, const TtupleVector& unknowns) {
    // Without rows a relative fit has nothing to change, while an absolute one has nothing to
    // determine the values from.
    if (system.lhs.rows() == 0) return system.isAbsolute ? TsurfaceFit::kFailed : TsurfaceFit::kNothingToFit;
    if (system.lhs.cols() > unknowns.count()) return TsurfaceFit::kFailed;
    return system.isAbsolute ? replaceUnknowns(driver, system, unknowns) : addToUnknowns(driver, system, unknowns);
}

int solveIntoSurface(const TlsqSurfaceFit& driver, const System& system, TsplineSurface* surface) {
    if (!surface) return TsurfaceFit::kFailed;
    // With 20 points of 3 coordinates, the same storage is seen as 60 scalars when interleaved and
    // as 20 tuples of 3 otherwise.
    const TtupleVector unknowns(system.interleaved ? 1 : surface->size(), surface->cvs().flat());
    // A surface needs exactly one column per unknown, while solveInto also takes fewer. Systems
    // without rows pass, so that solveInto picks their status.
    if (system.lhs.rows() > 0 && system.lhs.cols() != unknowns.count()) return TsurfaceFit::kFailed;
    const int status = solveInto(driver, system, unknowns);
    surface->ensurePeriodic();
    return status;
}

}  // namespace

int TlsqSurfaceFit::presetFitDot(TsplineSurface* surface, const IntVec& fixed, int isAbsolute, int exactRows,
                                 const DoubleGenMat& lhs, const DoubleVec& rhs, const DoubleVec&) const {
    return solveIntoSurface(*this, {fixed, isAbsolute, exactRows, lhs, TtupleVector(1, rhs), true}, surface);
}

int TlsqSurfaceFit::presetFit(TsplineSurface* surface, int isAbsolute, int exactRows, const DoubleGenMat& lhs,
                              const TtupleVector& rhs, const DoubleVec& tolerances) const {
    return presetFit(surface, IntVec(), isAbsolute, exactRows, lhs, rhs, tolerances);
}

int TlsqSurfaceFit::presetFit(TsplineSurface* surface, const IntVec& fixed, int isAbsolute, int exactRows,
                              const DoubleGenMat& lhs, const TtupleVector& rhs, const DoubleVec&) const {
    return solveIntoSurface(*this, {fixed, isAbsolute, exactRows, lhs, rhs, false}, surface);
}

int TlsqSurfaceFit::presetFitMultiple(const IntVec& fixed, int isAbsolute, int exactRows, DoubleGenMat& lhs,
                                      const TtupleVector& rhs, const DoubleVec&, const SCharVec&,
                                      TtupleVector& solution) const {
    return solveInto(*this, {fixed, isAbsolute, exactRows, lhs, rhs, false}, solution);
}

// Relative mode starts from a zero vector, so the result is the change alone: where
// presetFitMultiple would turn 5 into 5.2, this leaves 0.2.
int TlsqSurfaceFit::presetFitDotMultiple(const IntVec& fixed, int isAbsolute, int exactRows, DoubleGenMat& lhs,
                                         const DoubleVec& rhs, const DoubleVec&, const SCharVec&,
                                         DoubleVec& solution) const {
    // This step overwrites the solution in relative mode too.
    const TtupleVector unknowns(1, isAbsolute ? solution : DoubleVec(solution.length()));
    const int status = solveInto(*this, {fixed, isAbsolute, exactRows, lhs, TtupleVector(1, rhs), true}, unknowns);
    if (status == kSolved) solution = unknowns.flat();
    return status;
}
