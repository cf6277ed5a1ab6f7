/*
 * Fits the control points of spline surfaces to constraints by turning these into linear equations
 * and passing them to the presetFit family. The fit and groupFit methods first settle a null
 * surface or a lack of constraints, then have the list or group compute its equations, and only
 * after that read the two sides. Absolute constraints describe the control points themselves,
 * relative ones a change to them. The interleaved forms use one unknown per coordinate, the others
 * one per control point. extractFit solves for several surfaces at once, and partialFit holds
 * chosen points at given values.
 */
#include <quillory/TsurfaceFit.h>

#include "index_sets.h"

#include <algorithm>

namespace {

// With no constraints a relative fit simply means no change, whereas an absolute fit has nothing
// to place the control points by and counts as failed.
int statusWithoutConstraints(const TsplineSurface* surface, int isAbsolute) {
    return surface && !isAbsolute ? TsurfaceFit::kNothingToFit : TsurfaceFit::kFailed;
}

/// Calls `visit` with the coordinates of each surface and their stretch of `solution`.
template <class Visit>
void forEachStretch(TsplineSurface* const* surfaces, int count, const DoubleVec& solution, Visit visit) {
    // The stretches lie end to end in the order of the surfaces: with 12 and 30 coordinates they
    // are entries 0 to 11 and 12 to 41. Both vectors handed to `visit` are views, so it may write
    // to either side.
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const DoubleVec coordinates = surfaces[i]->cvs().flat();
        visit(coordinates, solution.slice(start, coordinates.length()));
        start += coordinates.length();
    }
}

}  // namespace

TsurfaceFit::~TsurfaceFit() = default;

// Any solver status other than 1, 2 and 4 becomes kFailed.
int TsurfaceFit::convertFromSolver(int status) {
    switch (status) {
        case 1:
            return kSolved;
        case 2:
            return 5;
        case 4:
            return 6;
        default:
            return kFailed;
    }
}

int TsurfaceFit::fit(const IntVec& fixed, TsplineSurface* surface, TsurfaceConstraintList& list) const {
    // The null test must come first, and computeEquations must run before lhs() and rhs() are read
    // below.
    if (!surface || list.computeEquations(surface->basis()) < 1)
        return statusWithoutConstraints(surface, list.isAbsolute());
    return presetFit(surface, fixed, list.isAbsolute(), list.exactEquations(1), list.lhs(), list.rhs(),
                     list.giveTolerances(1));
}

int TsurfaceFit::fit(TsplineSurface* surface, TsurfaceConstraintList& list, int interleaved) const {
    if (!surface || list.isEmpty() || (!interleaved && list.computeEquations(surface->basis()) < 1))
        return statusWithoutConstraints(surface, list.isAbsolute());
    if (!interleaved)
        return presetFit(surface, list.isAbsolute(), list.exactEquations(1), list.lhs(), list.rhs(),
                         list.giveTolerances(1));

    const int d = surface->size();
    // There is a column for each coordinate, so 20 control points in 3 dimensions give 60. This
    // path did not call computeEquations, hence the matrices of its own.
    DoubleGenMat lhs(list.totalEquations(d), surface->basis().dimension() * d);
    DoubleVec rhs(lhs.rows());
    list.computeEquationsDot(surface->basis(), IntVec::sequence(lhs.rows()), lhs, rhs, 0, d);
    return presetFitDot(surface, {}, list.isAbsolute(), list.exactEquations(d), lhs, rhs, list.giveTolerances(d));
}

int TsurfaceFit::goodGroupFit(TsplineSurface* surface, TgroupConstraintLists& group, int& result) {
    // The result is set even if the fit can go ahead, so callers may use it only when the return
    // value is 0.
    result = statusWithoutConstraints(surface, group.isAbsolute());
    return surface && group.totalActiveLength() > 0;
}

int TsurfaceFit::groupFit(const IntVec& fixed, TsplineSurface* surface, TgroupConstraintLists& group) const {
    if (int result = kFailed; !goodGroupFit(surface, group, result)) return result;
    DoubleGenMat lhs;
    TtupleVector rhs(surface->size(), 0);
    if (group.computeEquations(surface->basis(), lhs, rhs) < 0) return kFailed;
    return presetFit(surface, fixed, group.isAbsolute(), group.exactEquations(1), lhs, rhs, group.giveTolerances(1));
}

int TsurfaceFit::groupFit(TsplineSurface* surface, TgroupConstraintLists& group, int interleaved) const {
    if (int result = kFailed; !goodGroupFit(surface, group, result)) return result;
    const int d = surface->size();
    DoubleGenMat lhs;
    if (interleaved) {
        DoubleVec rhs;
        if (group.computeEquationsDot(surface->basis(), lhs, rhs, d) < 0) return kFailed;
        return presetFitDot(surface, {}, group.isAbsolute(), group.exactEquations(d), lhs, rhs,
                            group.giveTolerances(d));
    }
    TtupleVector rhs(d, 0);
    if (group.computeEquations(surface->basis(), lhs, rhs) < 0) return kFailed;
    return presetFit(surface, group.isAbsolute(), group.exactEquations(1), lhs, rhs, group.giveTolerances(1));
}

int TsurfaceFit::extractFit(const IntVec& ids, TsplineSurface* const* surfaces, TconstraintsExtractor& extractor,
                            int boundaryDepth) const {
    if (int result = kFailed; !extractor.somethingToDo(result) || result == kFailed) return result;
    IntVec boundary;
    // This call has to precede the reads of lhs(), rhs() and tolerance(). It also fills
    // `boundary`, and a negative count means failure.
    const int exactRows = extractor.computeEquations(ids, surfaces, boundaryDepth, boundary);
    if (exactRows < 0) return kFailed;

    const int isAbsolute = extractor.isAbsolute();
    TtupleVector points(extractor.doingDot() ? 1 : extractor.size(), extractor.lhs().cols());
    // The solution is a view of the points, so the loop below also fills `points`, which the tuple
    // solver starts from.
    DoubleVec solution = points.flat();
    // Starting from the control points lets the solving step keep those on which no constraint bears.
    if (isAbsolute)
        forEachStretch(surfaces, ids.length(), solution, [](const DoubleVec& cvs, DoubleVec own) { own = cvs; });
    const int status = extractor.doingDot()
                           ? presetFitDotMultiple(boundary, isAbsolute, exactRows, extractor.lhs(), extractor.rhs(),
                                                  extractor.tolerance(), extractor.sense(), solution)
                           : presetFitMultiple(boundary, isAbsolute, exactRows, extractor.lhs(),
                                               TtupleVector(extractor.size(), extractor.rhs()), extractor.tolerance(),
                                               extractor.sense(), points);
    // No surface has been written yet, so any status but kSolved leaves them all as they were.
    if (status != kSolved) return status;

    // A relative solution holds changes and is added to the old control points; an absolute one
    // replaces them.
    forEachStretch(surfaces, ids.length(), extractor.doingDot() ? solution : points.flat(),
                   [isAbsolute](DoubleVec cvs, const DoubleVec& own) { cvs = isAbsolute ? own : cvs + own; });
    for (int i = 0; i < ids.length(); ++i) surfaces[i]->ensurePeriodic();
    return status;
}

int TsurfaceFit::extractFit(int id, TsplineSurface* surface, TconstraintsExtractor& extractor,
                            int boundaryDepth) const {
    return extractFit(IntVec{id}, &surface, extractor, boundaryDepth);
}

int TsurfaceFit::partialFit(TsplineSurface* surface, TsurfaceConstraintList& list, const IntVec& fixed,
                            const TtupleVector& fixedValues) {
    // A relative list or an empty `fixed` takes the ordinary path, and `fixedValues` then plays no
    // part.
    if (!surface || !list.isAbsolute() || fixed.empty()) return fit(fixed, surface, list);
    if (fixed.length() != fixedValues.count() || !fit::allBelow(fixed, surface->basis().dimension()) ||
        list.computeEquations(surface->basis()) < 1)
        return kFailed;

    // The smallest of the three sizes bounds every slice and component used below.
    const int coordinates = std::min({list.rhs().tupleSize(), fixedValues.tupleSize(), surface->size()});
    const auto putFixedValues = [&](const TtupleVector& points) {
        for (int i = 0; i < fixed.length(); ++i)
            points.realPoint(fixed[i]).slice(0, coordinates) = fixedValues.realPoint(i).slice(0, coordinates);
    };
    const TtupleVector held(coordinates, surface->basis().dimension());
    putFixedValues(held);
    const TtupleVector rhs = list.rhs().copy();
    // The known points move to the right side. For 2a + 3b = 18 with b held at 4, the product is
    // 12 and 2a = 6 remains. The copy made above keeps the list's own right side intact.
    for (int k = 0; k < coordinates; ++k) rhs.component(k) -= product(list.lhs(), held.component(k));

    const int status = presetFit(surface, fixed, 1, list.exactEquations(1), list.lhs(), rhs, list.giveTolerances(1));
    if (status != kFailed) {
        // The held values are written over whatever the fit left at those points, and periodicity
        // is restored last because this write can disturb it.
        putFixedValues(sCVs(*surface).tuples());
        surface->ensurePeriodic();
    }
    return status;
}
