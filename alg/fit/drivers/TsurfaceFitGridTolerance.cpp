/*
 * Refits a surface to samples of a source surface, halving the spans with too large an error until
 * the tolerance is met or no further step is possible. fullFitFromGrid drives the loop: fit to the
 * grid, measure the errors per span, then extend the grid and the knots together through
 * addGridRows or addGridCols. Steps communicate through a proposal matrix that starts with the
 * worst error and continues with span numbers, as a column for u and as a row for v. The source is
 * kept by pointer and sampled again whenever the grid grows, so it must outlive this object.
 */
#include <quillory/TsurfaceFitTolerance.h>

#include "negligible.h"
#include "spline/basis_tools.h"

#include <algorithm>
#include <vector>

namespace {

/// The worst sample in each pair of spans, with a row per span of the direction to refine.
struct SpanErrors {
    DoubleGenMat cells;
    bool inU = true;

    /// The worst error followed by `spans`, in the shape that names the direction.
    DoubleGenMat proposal(const std::vector<int>& spans) const {
        // For a worst error of 0.3 and spans 2 and 5 this gives 0.3, 2, 5. Without spans the
        // result is a single entry in either direction, which means that the tolerance is met.
        DoubleGenMat column(1 + static_cast<int>(spans.size()), 1, cells.maxValue());
        for (int i = 1; i < column.rows(); ++i) column(i, 0) = spans[i - 1];
        return inU ? column : transpose(column);
    }
};

DoubleVec rowSums(const DoubleGenMat& matrix) { return product(matrix, DoubleVec(matrix.cols(), 1.0)); }

IntVec spansAt(const TsplineBasis& basis, const DoubleVec& parameters) {
    IntVec spans(parameters.length());
    // A negative result from findSpan is counted in span 0, since the numbers index `cells`
    // directly.
    for (int i = 0; i < spans.length(); ++i) spans[i] = std::max(basis.findSpan(parameters[i]), 0);
    return spans;
}

// At least one direction must be allowed, which the callers check; with neither, v would be
// chosen.
SpanErrors measure(const TsurfaceFitGrid& grid, const TsplineSurface& surface, bool mayRefineU, bool mayRefineV) {
    const TtupleMatrix errors = grid.errors(surface);
    const IntVec uSpans = spansAt(surface.basis().uBasis(), grid.pU());
    const IntVec vSpans = spansAt(surface.basis().vBasis(), grid.pV());
    DoubleGenMat cells(surface.uSpans(), surface.vSpans());
    for (int j = 0; j < errors.cols(); ++j) {
        for (int i = 0; i < errors.rows(); ++i) {
            double& worst = cells(uSpans[i], vSpans[j]);
            worst = std::max(worst, errors.realPoint(i, j).vecLen());
        }
    }

    bool inU = mayRefineU;
    if (mayRefineU && mayRefineV) {
        // The direction whose worst line has the larger total is refined. Cells (3, 3) and (0, 1)
        // have row sums 6 and 1 and column sums 3 and 4, so the lead is 2 and u is taken. A
        // negligible lead is settled by the sample counts, with v taken when they are equal.
        const double lead = rowSums(cells).maxValue() - rowSums(cells.transposedView()).maxValue();
        inU = fit::isNegligible(lead) ? grid.rows() > grid.cols() : lead > 0;
    }
    return {inU ? cells : cells.transposedView(), inU};
}

struct Growth {
    std::vector<double> knots;
    std::vector<double> samples;
};

// Spans that are out of range or no longer than `minLength` are skipped, and so is everything when
// `perSpan` is below 1. Empty knots therefore tell the caller that nothing can be refined.
Growth halveSpans(const TsplineBasis& basis, int perSpan, const DoubleVec& spans, double minLength) {
    Growth growth;
    for (int i = 0; i < spans.length() && perSpan >= 1; ++i) {
        if (!(spans[i] >= 0 && spans[i] < basis.spans())) continue;
        // Span numbers start at the first interval of the parameter range, which lies `degree`
        // entries into the knot vector.
        const int interval = basis.degree() + static_cast<int>(spans[i]);
        const double start = basis.knots()[interval];
        const double end = basis.knots()[interval + 1];
        if (!(end - start > minLength)) continue;
        growth.knots.push_back((start + end) / 2);
        const double step = (end - start) / perSpan;
        // Samples sit in the middle of equal parts. A span from 0 to 6 with three samples gets 1,
        // 3 and 5; the middle one takes the value of the new knot itself, so that rounding cannot
        // set them apart.
        double sample = start + step / 2;
        for (int k = 0; k < perSpan; ++k, sample += step)
            growth.samples.push_back(2 * k + 1 == perSpan ? growth.knots.back() : sample);
    }
    return growth;
}

TtupleMatrix cornersOf(const TsplineSurface& surface) {
    const TsurfaceBasis& basis = surface.basis();
    const double us[] = {basis.uLowParameter(), basis.uHighParameter()};
    const double vs[] = {basis.vLowParameter(), basis.vHighParameter()};
    const TtupleMatrix corners(surface.size(), 2, 2);
    for (const int i : {0, 1})
        for (const int j : {0, 1}) corners.realPoint(i, j) = surface.evaluate(us[i], vs[j], 0, 0);
    return corners;
}

}  // namespace

TsurfaceFitGridTolerance::TsurfaceFitGridTolerance(TsplineSurface& source, TbaseReporter& reporter, int checkQuit)
    : mReporter(&reporter), mCheckQuit(checkQuit), mSource(&source) {
    bindEvaluator(source);
}

int TsurfaceFitGridTolerance::singleFullFit(TsplineSurface& surface, int perSpanU, int perSpanV, int fixCorners,
                                            double shortestSpan) {
    if (!setGrid(samplePerSpanU(perSpanU, surface), samplePerSpanV(perSpanV, surface), *mSource))
        return TsurfaceFit::kFailed;
    // With both refine flags off no proposal is made, so a fit that succeeds is returned as
    // kStopped, without a tolerance check.
    return fullFitFromGrid(surface, perSpanU, perSpanV, 0, 0, fixCorners, shortestSpan);
}

int TsurfaceFitGridTolerance::fullFit(TsplineSurface& surface, int perSpanU, int perSpanV, int refineInU, int refineInV,
                                      int fixCorners, double shortestSpan) {
    if (!makeGridSpans(perSpanU, perSpanV, *mSource)) return TsurfaceFit::kFailed;
    return fullFitFromGrid(surface, perSpanU, perSpanV, refineInU, refineInV, fixCorners, shortestSpan);
}

int TsurfaceFitGridTolerance::fullFitFromGrid(TsplineSurface& surface, int perSpanU, int perSpanV, int refineInU,
                                              int refineInV, int fixCorners, double shortestSpan) {
    const TtupleMatrix corners = fixCorners ? cornersOf(*mSource) : TtupleMatrix();
    // The limit counts passes, not knots, and one pass may split several spans. Maxima of 10 and
    // 10 with a surface of 8 by 7 allow 2 + 3 = 5 fits; at least one is always tried.
    const int limit =
        std::max(0, mMaximalDimensionU - surface.uDimension()) + std::max(0, mMaximalDimensionV - surface.vDimension());
    for (int iteration = 1;; ++iteration) {
        if (const int status = fit(surface, corners, fixCorners); status != TsurfaceFit::kSolved) return status;
        const DoubleGenMat proposal =
            nextSpanIntervalMaxTol(surface, refineInU && surface.uDimension() <= mMaximalDimensionU,
                                   refineInV && surface.vDimension() <= mMaximalDimensionV);
        if (proposal.empty()) return TsurfaceFit::kStopped;
        mReporter->iterationReport(iteration, proposal(0, 0), mTolerance);

        const DoubleVec spans = proposal.flat().slice(1, proposal.flat().length() - 1);
        // This test precedes the limit, so reaching the tolerance on the last allowed pass still
        // counts as solved.
        if (spans.empty()) return TsurfaceFit::kSolved;
        if (iteration >= limit) return TsurfaceFit::kStopped;
        if (mCheckQuit && mReporter->quit()) return TsurfaceFit::kQuit;
        // The shape of the proposal names the direction. Doubling the shortest span ensures that
        // both halves remain longer than it: with 0.25, a span of 0.5 is left alone and one of 0.6
        // is split.
        const int added = proposal.rows() > 1 ? addGridRows(surface, perSpanU, spans, 2 * shortestSpan)
                                              : addGridCols(surface, perSpanV, spans, 2 * shortestSpan);
        if (!added) return TsurfaceFit::kStopped;
    }
}

DoubleGenMat TsurfaceFitGridTolerance::nextSpanIntervalMax(const TsplineSurface& surface, int refineInU,
                                                           int refineInV) const {
    if ((!refineInU && !refineInV) || !fit::hasSpans(surface.basis())) return {};
    const SpanErrors errors = measure(*this, surface, refineInU, refineInV);
    DoubleVec sums = rowSums(errors.cells);
    // Sums of error lengths are never negative, so -1 takes a row out of the choice. At tolerance
    // 1, a row of 0.9, 0.9, 0.9 loses to 0, 1.5, 0 despite its larger sum, because none of its
    // cells needs refining.
    for (int i = 0; i < sums.length(); ++i)
        if (errors.cells.row(i).maxValue() <= mTolerance) sums[i] = -1;
    return sums.maxValue() < 0 ? errors.proposal({}) : errors.proposal({sums.maxIndex()});
}

DoubleGenMat TsurfaceFitGridTolerance::nextSpanIntervalMaxTol(const TsplineSurface& surface, int refineInU,
                                                              int refineInV) const {
    if ((!refineInU && !refineInV) || !fit::hasSpans(surface.basis())) return {};
    const SpanErrors errors = measure(*this, surface, refineInU, refineInV);
    std::vector<int> spans;
    // Unlike nextSpanIntervalMax, this proposes each span with a cell above the tolerance; an
    // error equal to it is accepted.
    for (int i = 0; i < errors.cells.rows(); ++i)
        if (errors.cells.row(i).maxValue() > mTolerance) spans.push_back(i);
    return errors.proposal(spans);
}

int TsurfaceFitGridTolerance::addGridRows(TsplineSurface& surface, int perSpan, const DoubleVec& spans,
                                          double minLength) {
    // The grid grows before the surface does, so if the new samples cannot be added, the knots are
    // not inserted.
    const Growth growth = halveSpans(surface.basis().uBasis(), perSpan, spans, minLength);
    return !growth.knots.empty() && addGridRows(DoubleVec(growth.samples), *mSource) &&
           surface.refineU(DoubleVec(growth.knots));
}

int TsurfaceFitGridTolerance::addGridCols(TsplineSurface& surface, int perSpan, const DoubleVec& spans,
                                          double minLength) {
    const Growth growth = halveSpans(surface.basis().vBasis(), perSpan, spans, minLength);
    return !growth.knots.empty() && addGridCols(DoubleVec(growth.samples), *mSource) &&
           surface.refineV(DoubleVec(growth.knots));
}
