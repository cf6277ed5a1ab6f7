/*
 * Alternates fitting and knot insertion until a surface meets its constraints within a tolerance.
 * The public fits pick a pair of adapters and hand them to realFitter, which loops: fit, ask
 * nextKnot for the worst place, let areWeDone decide, then call doRefine. The proposal matrix
 * links these steps. Empty means a dead end, a single entry is the worst error of a finished fit,
 * and a larger one adds u parameters down its first column and v parameters along its first row.
 */
#include <quillory/TsurfaceFitTolerance.h>

#include <quillory/TsurfCleanConstr.h>

#include <algorithm>
#include <utility>

namespace {

constexpr double kShortestSpan = 0.0001;

bool proposesKnots(const DoubleGenMat& proposal) { return proposal.rows() > 1 || proposal.cols() > 1; }

/// Of two proposals the one that decides: knots to insert come before a dead end, and that before being done.
bool outranks(const DoubleGenMat& a, const DoubleGenMat& b) {
    const auto rank = [](const DoubleGenMat& proposal) {
        // Pairs compare by their first number and then by error, so (2, 0.3) beats (1, 0) and that
        // beats (0, 0.9).
        return proposal.empty() ? std::pair(1, 0.0) : std::pair(proposesKnots(proposal) ? 2 : 0, proposal(0, 0));
    };
    return rank(a) > rank(b);
}

int intervalAt(const TsplineBasis& basis, double t) {
    // The -1 for a parameter out of range is turned down by isThisOK, so such a parameter inserts
    // nothing.
    return basis.inRange(t) ? basis.degree() + basis.findSpan(t) : -1;
}

}  // namespace

// These fill the reference parameters that a given kind of fit does not use. All fitters share
// them, and the adapters that receive them ignore them.
IntVec* TsurfaceFitTolerance::sDummyIV = nullptr;
TgroupConstraintLists* TsurfaceFitTolerance::sDummyGL = nullptr;
TsurfaceConstraintList* TsurfaceFitTolerance::sDummyCL = nullptr;

void TsurfaceFitTolerance::initStaticPointers() {
    // The local static is built on the first call only, and its members exist before the
    // constructor body takes their addresses. Each constructor calls this because the fits
    // dereference the pointers.
    static struct Dummies {
        Dummies() {
            sDummyIV = &indices;
            sDummyGL = &group;
            sDummyCL = &list;
        }
        IntVec indices;
        TgroupConstraintLists group{0, 0};
        TsurfaceConstraintList list;
    } dummies;
}

TsurfaceFitTolerance::TsurfaceFitTolerance(TsurfaceFit* fitter, int checkQuit)
    : mCheckQuit(checkQuit), mFitter(fitter) {
    initStaticPointers();
}

TsurfaceFitTolerance::TsurfaceFitTolerance(TsurfaceFit* fitter, int maximalDimensionU, int maximalDimensionV,
                                           double tolerance)
    : mCheckQuit(0),
      mFitter(fitter),
      mMaximalDimensionU(maximalDimensionU),
      mMaximalDimensionV(maximalDimensionV),
      mTolerance(tolerance) {
    initStaticPointers();
}

// The caller gets the previous fitter back; neither one is deleted here.
TsurfaceFit* TsurfaceFitTolerance::fitterV(TsurfaceFit* fitter) { return std::exchange(mFitter, fitter); }

int TsurfaceFitTolerance::fullFit(TsplineSurface* surface, TsurfaceConstraintList& list, int interleaved) const {
    return mixedFit(surface, list, list, interleaved);
}

int TsurfaceFitTolerance::mixedFit(TsplineSurface* surface, TsurfaceConstraintList& fitList,
                                   TsurfaceConstraintList& errorList, int interleaved) const {
    // One flag decides for both lists whether the surface is reset between passes, so they have to
    // agree.
    if (fitList.isAbsolute() != errorList.isAbsolute()) return TsurfaceFit::kFailed;
    return realFitter(!fitList.isAbsolute(), *sDummyIV, surface, fitList, errorList, *sDummyGL, interleaved,
                      &TsurfaceFitTolerance::forSingleFit, &TsurfaceFitTolerance::forSingleKnot);
}

int TsurfaceFitTolerance::groupFit(const IntVec& fixed, TsplineSurface* surface, TgroupConstraintLists& group) const {
    return realFitter(!group.isAbsolute(), fixed, surface, *sDummyCL, *sDummyCL, group, 0,
                      &TsurfaceFitTolerance::forGroupUnused, &TsurfaceFitTolerance::forGroupsKnot);
}

int TsurfaceFitTolerance::groupFit(TsplineSurface* surface, TgroupConstraintLists& group, int interleaved) const {
    return realFitter(!group.isAbsolute(), *sDummyIV, surface, *sDummyCL, *sDummyCL, group, interleaved,
                      &TsurfaceFitTolerance::forGroupAll, &TsurfaceFitTolerance::forGroupsKnot);
}

int TsurfaceFitTolerance::realFitter(int relative, const IntVec& fixed, TsplineSurface* surface,
                                     TsurfaceConstraintList& fitList, TsurfaceConstraintList& errorList,
                                     TgroupConstraintLists& group, int interleaved, FitAdapter fit,
                                     KnotAdapter knot) const {
    if (!surface || !mFitter) return TsurfaceFit::kFailed;
    // The direction with more room sets the limit: maxima of 10 and 10 with a surface of 8 by 12
    // give 2. When both are exceeded, one fit is still made and judged.
    const int room = std::max(mMaximalDimensionU - surface->uDimension(), mMaximalDimensionV - surface->vDimension());
    const int limit = room < 0 ? 1 : room;
    for (int iteration = 1;; ++iteration) {
        // flat() is a view of the control points, so without copy() the fit would overwrite the
        // saved values too.
        const DoubleVec unfitted = surface->cvs().flat().copy();
        // Only kFailed ends the loop here; after any other status the tolerance check decides.
        if ((this->*fit)(fixed, surface, fitList, group, interleaved) == TsurfaceFit::kFailed)
            return TsurfaceFit::kFailed;
        const DoubleGenMat proposal = (this->*knot)(*surface, errorList, group, 0);
        if (int result = TsurfaceFit::kFailed; areWeDone(proposal, iteration, limit, result)) return result;

        // The right sides of a relative list are changes from the surface as it was, so each fit starts from there.
        const DoubleVec fitted = surface->cvs().flat().copy();
        // Resetting before the refinement lets the new knots go into the starting shape, which the
        // next pass then saves as `unfitted`.
        if (relative) surface->cvs().flat() = unfitted;
        if (!doRefine(*surface, proposal)) {
            // No knot went in, so the number of control points is unchanged and the fitted result
            // can be put back in place of the reset one.
            surface->cvs().flat() = fitted;
            return TsurfaceFit::kStopped;
        }
    }
}

// Returns 1 with `result` set when the loop must end, and 0 with `result` untouched when knots
// should be inserted.
int TsurfaceFitTolerance::areWeDone(const DoubleGenMat& proposal, int iteration, int limit, int& result) const {
    TbaseReporter& reporter = mFitter->reporter();
    // The report gives 0 for a direction without a proposed parameter, and it goes out before the
    // decision, so the last pass is reported as well.
    if (reporter.reportsTolerance() && !proposal.empty())
        reporter.toleranceReport(iteration, limit, proposal.rows() > 1 ? proposal(1, 0) : 0,
                                 proposal.cols() > 1 ? proposal(0, 1) : 0, proposal(0, 0));
    // Being done is tested before the limit, so success on the last pass is not reported as
    // kStopped.
    if (!proposesKnots(proposal))
        result = proposal.empty() ? TsurfaceFit::kFailed : TsurfaceFit::kSolved;
    else if (iteration >= limit)
        result = TsurfaceFit::kStopped;
    else if (mCheckQuit && reporter.quit())
        result = TsurfaceFit::kQuit;
    else
        return 0;
    return 1;
}

// Checks that the interval from knot i to knot i + 1 exists and is longer than kShortestSpan. With
// knots 0, 0, 0, 1, 1, 1 index 2 gives 0.5, while index 1 lies between repeated knots and is
// refused with `mid` set to 0.
int TsurfaceFitTolerance::isThisOK(const TsplineSurface&, double, int i, const DoubleVec& knots, double* mid, int) {
    const bool canHalve = i >= 0 && i + 1 < knots.length() && std::abs(knots[i] - knots[i + 1]) > kShortestSpan;
    *mid = canHalve ? (knots[i] + knots[i + 1]) / 2 : 0;
    return canHalve;
}

int TsurfaceFitTolerance::doRefine(TsplineSurface& surface, const DoubleGenMat& proposal) {
    const TsplineBasis& inU = surface.basis().uBasis();
    const TsplineBasis& inV = surface.basis().vBasis();
    // Intervals are looked up in bases set up before the first insertion, because refineU and
    // refineV change those of the surface while the loops run.
    const TnubBasis u(inU.knots(), inU.order(), 0);
    const TnubBasis v(inV.knots(), inV.order(), 0);
    int inserted = 0;
    double mid = 0;
    // Entry 0 holds the error, so parameters start at 1. One successful insertion in either
    // direction is enough for a nonzero result.
    for (int i = 1; i < proposal.rows(); ++i)
        if (isThisOK(surface, 0, intervalAt(u, proposal(i, 0)), u.knotVec(), &mid, 0))
            inserted |= surface.refineU(mid, 1);
    for (int j = 1; j < proposal.cols(); ++j)
        if (isThisOK(surface, 0, intervalAt(v, proposal(0, j)), v.knotVec(), &mid, 0))
            inserted |= surface.refineV(mid, 1);
    return inserted;
}

DoubleGenMat TsurfaceFitTolerance::nextKnot(const TsplineSurface& surface, TsurfaceConstraintList& list,
                                            int flag) const {
    TfastSurfaceEvaluate fast;
    if (flag || !fast.setSurface(surface)) return {};
    const TsurfaceBasis& basis = surface.basis();
    const TtupleVector cells = TsurfCleanConstrErrors().whereAll(&list, surface, &fast).tuples();
    DoubleVec errors = cells.component(2);
    for (int tried = 0; tried < cells.count(); ++tried) {
        const int worst = errors.maxIndex();
        // An error equal to the tolerance still asks for refinement. If the first cell tried is
        // below it, the fit is done; if a later one is, the cells before it were too large in
        // error but could not be split, which is a dead end.
        if (mTolerance > errors[worst]) return tried == 0 ? DoubleGenMat(1, 1, errors[worst]) : DoubleGenMat();
        double mid = 0;
        // Cells are numbered with u running fastest. With 4 spans in u, cell 9 is span 9 % 4 = 1
        // in u and 9 / 4 = 2 in v. It is enough that one direction can be halved, as doRefine
        // checks each again.
        if (isThisOK(surface, 0, basis.uDegree() + worst % basis.uSpans(), basis.uKnotVec(), &mid, 0) ||
            isThisOK(surface, 0, basis.vDegree() + worst / basis.uSpans(), basis.vKnotVec(), &mid, 0)) {
            const DoubleVec cell = cells.realPoint(worst);
            // The u parameter goes to (1, 0) and the v parameter to (0, 1), where doRefine and the
            // report read them; the last entry is unused.
            return DoubleGenMat::fromRows({{errors[worst], cell[1]}, {cell[0], 0}});
        }
        // Both spans are too short, so the cell is taken out and the next worst one gets its turn.
        errors[worst] = 0;
    }
    return {};
}

DoubleGenMat TsurfaceFitTolerance::nextKnot(const TsplineSurface& surface, TgroupConstraintLists& group,
                                            int flag) const {
    DoubleGenMat best;
    for (int i = 0; i < group.active().length(); ++i) {
        const DoubleGenMat proposal = nextKnot(surface, group.list(group.active()[i]), flag);
        // The first proposal must be taken as it is: the empty initial `best` would outrank a
        // finished one, and a group that meets the tolerance would end as failed. reference()
        // rebinds `best`, since the shapes can differ.
        if (i == 0 || outranks(proposal, best)) best.reference(proposal);
    }
    return best;
}

// The adapters share one signature so that realFitter can call them through member pointers, and
// each drops the arguments it has no use for. They use mFitter without a test because realFitter
// has already made it.
int TsurfaceFitTolerance::forSingleFit(const IntVec&, TsplineSurface* surface, TsurfaceConstraintList& list,
                                       TgroupConstraintLists&, int interleaved) const {
    return mFitter->fit(surface, list, interleaved);
}

int TsurfaceFitTolerance::forGroupAll(const IntVec&, TsplineSurface* surface, TsurfaceConstraintList&,
                                      TgroupConstraintLists& group, int interleaved) const {
    return mFitter->groupFit(surface, group, interleaved);
}

int TsurfaceFitTolerance::forGroupUnused(const IntVec& fixed, TsplineSurface* surface, TsurfaceConstraintList&,
                                         TgroupConstraintLists& group, int) const {
    return mFitter->groupFit(fixed, surface, group);
}

DoubleGenMat TsurfaceFitTolerance::forSingleKnot(const TsplineSurface& surface, TsurfaceConstraintList& list,
                                                 TgroupConstraintLists&, int flag) const {
    return nextKnot(surface, list, flag);
}

DoubleGenMat TsurfaceFitTolerance::forGroupsKnot(const TsplineSurface& surface, TsurfaceConstraintList&,
                                                 TgroupConstraintLists& group, int flag) const {
    return nextKnot(surface, group, flag);
}
