#pragma once

#include <quillory/TsurfaceFit.h>

/// Fits, halves the spans that hold the worst constraint, and fits again, until every constraint's error divided by its
/// own tolerance is below `tolerance()`. Results are those of `TsurfaceFit::Status`. Errors are measured, and knots
/// inserted, without the surface's weights.
///
/// Both directions are halved each time, wherever the error comes from, so some spans can become too short for the data
/// before the tolerance is met, on randomly scattered points and on a regular grid too, where the error gathers along
/// a sharp feature: 200 x 200 points of a slanting ridge two of their spacings wide, fitted within 1e-3 from one span,
/// get there after 36 refinements. An absolute fit then fails, leaving its last good shape.
/// Either start from even knots of about the spacing needed, or go on from that shape in relative mode, which damps
/// what the data leave open: call the list's `recomputeConstraints` and `makeRelative`, set the fitter's
/// `householderTolerance` to 0.001, and fit again.
///
/// A tangent that points exactly the wrong way has a negative error, and so counts as met.
class QUILLORY_EXPORT TsurfaceFitTolerance {
public:
    /// The fitter is borrowed. With `checkQuit`, its reporter is asked after each fit whether to quit.
    TsurfaceFitTolerance(TsurfaceFit* fitter, int checkQuit);
    TsurfaceFitTolerance(TsurfaceFit* fitter, int maximalDimensionU, int maximalDimensionV, double tolerance);

    const TsurfaceFit& fitter() const { return *mFitter; }
    /// Replaces the fitter and returns the previous one.
    TsurfaceFit* fitterV(TsurfaceFit* fitter);

    /// There are at most as many fits as the direction with more room has control points to spare, and at least one.
    int maximalDimensionU() const { return mMaximalDimensionU; }
    int& maximalDimensionU() { return mMaximalDimensionU; }
    int maximalDimensionV() const { return mMaximalDimensionV; }
    int& maximalDimensionV() { return mMaximalDimensionV; }
    double tolerance() const { return mTolerance; }
    double& tolerance() { return mTolerance; }

    int fullFit(TsplineSurface* surface, TsurfaceConstraintList& list, int interleaved) const;
    /// Fits to one list and measures another of the same mode.
    int mixedFit(TsplineSurface* surface, TsurfaceConstraintList& fitList, TsurfaceConstraintList& errorList,
                 int interleaved) const;
    /// `fixed` goes to every fit as it is, although new knots renumber the control points.
    int groupFit(const IntVec& fixed, TsplineSurface* surface, TgroupConstraintLists& group) const;
    int groupFit(TsplineSurface* surface, TgroupConstraintLists& group, int interleaved) const;

    /// Where to refine next. Element (0, 0) is the worst error. A 1 by 1 matrix means within tolerance; a 2 by 2 one
    /// has u at (1, 0) and v at (0, 1); an empty one means that the offending spans are too short, or that `flag` was
    /// set.
    DoubleGenMat nextKnot(const TsplineSurface& surface, TsurfaceConstraintList& list, int flag) const;
    DoubleGenMat nextKnot(const TsplineSurface& surface, TgroupConstraintLists& group, int flag) const;

protected:
    using FitAdapter = int (TsurfaceFitTolerance::*)(const IntVec&, TsplineSurface*, TsurfaceConstraintList&,
                                                     TgroupConstraintLists&, int) const;
    using KnotAdapter = DoubleGenMat (TsurfaceFitTolerance::*)(const TsplineSurface&, TsurfaceConstraintList&,
                                                               TgroupConstraintLists&, int) const;

    int realFitter(int relative, const IntVec& fixed, TsplineSurface* surface, TsurfaceConstraintList& fitList,
                   TsurfaceConstraintList& errorList, TgroupConstraintLists& group, int interleaved, FitAdapter fit,
                   KnotAdapter knot) const;
    int areWeDone(const DoubleGenMat& proposal, int iteration, int limit, int& result) const;
    /// Halves the spans at the proposed parameters; 0 when no knot went in.
    static int doRefine(TsplineSurface& surface, const DoubleGenMat& proposal);
    /// Whether knot interval `i` is longer than 0.0001, and its middle.
    static int isThisOK(const TsplineSurface&, double, int i, const DoubleVec& knots, double* mid, int);

    int forSingleFit(const IntVec&, TsplineSurface* surface, TsurfaceConstraintList& list, TgroupConstraintLists&,
                     int interleaved) const;
    int forGroupAll(const IntVec&, TsplineSurface* surface, TsurfaceConstraintList&, TgroupConstraintLists& group,
                    int interleaved) const;
    int forGroupUnused(const IntVec& fixed, TsplineSurface* surface, TsurfaceConstraintList&,
                       TgroupConstraintLists& group, int) const;
    DoubleGenMat forSingleKnot(const TsplineSurface& surface, TsurfaceConstraintList& list, TgroupConstraintLists&,
                               int flag) const;
    DoubleGenMat forGroupsKnot(const TsplineSurface& surface, TsurfaceConstraintList&, TgroupConstraintLists& group,
                               int flag) const;

    /// Empty stand-ins for the arguments that an entry point lacks.
    static void initStaticPointers();
    static IntVec* sDummyIV;
    static TgroupConstraintLists* sDummyGL;
    static TsurfaceConstraintList* sDummyCL;

private:
    int mCheckQuit;
    TsurfaceFit* mFitter;
    int mMaximalDimensionU = 1;
    int mMaximalDimensionV = 1;
    double mTolerance = 0.01;
};

/// Fits a surface to samples of another, halving in one direction at a time all spans with a sample farther off than
/// `tolerance()`, and sampling the new halves. Results are those of `TsurfaceFit::Status`.
class QUILLORY_EXPORT TsurfaceFitGridTolerance : public TsurfaceFitGrid {
public:
    /// `source` and `reporter` are borrowed; the source must not change meanwhile.
    TsurfaceFitGridTolerance(TsplineSurface& source, TbaseReporter& reporter, int checkQuit);

    /// A direction is refined while it has no more control points than this; 0 at first.
    int maximalDimensionU() const { return mMaximalDimensionU; }
    int& maximalDimensionU() { return mMaximalDimensionU; }
    int maximalDimensionV() const { return mMaximalDimensionV; }
    int& maximalDimensionV() { return mMaximalDimensionV; }
    double tolerance() const { return mTolerance; }
    double& tolerance() { return mTolerance; }

    /// One fit, with that many samples per span of `surface`. Its errors are not measured: success is `kStopped`.
    int singleFullFit(TsplineSurface& surface, int perSpanU, int perSpanV, int fixCorners, double shortestSpan);
    /// Starts with that many samples per span of the source. No span gets shorter than `shortestSpan`.
    int fullFit(TsplineSurface& surface, int perSpanU, int perSpanV, int refineInU, int refineInV, int fixCorners,
                double shortestSpan);

    using Tgrid::addGridCols;
    using Tgrid::addGridRows;

protected:
    int fullFitFromGrid(TsplineSurface& surface, int perSpanU, int perSpanV, int refineInU, int refineInV,
                        int fixCorners, double shortestSpan);

    /// The worst error, followed by the span or spans to halve: down a column for u, along a row for v. Nothing follows
    /// when all is within tolerance; empty when neither direction may be refined.
    DoubleGenMat nextSpanIntervalMax(const TsplineSurface& surface, int refineInU, int refineInV) const;
    DoubleGenMat nextSpanIntervalMaxTol(const TsplineSurface& surface, int refineInU, int refineInV) const;

    /// Halve the listed spans that are longer than `minLength`, adding `perSpan` samples in each; 0 when there is none.
    int addGridRows(TsplineSurface& surface, int perSpan, const DoubleVec& spans, double minLength);
    int addGridCols(TsplineSurface& surface, int perSpan, const DoubleVec& spans, double minLength);

private:
    TbaseReporter* mReporter;
    int mCheckQuit;
    int mMaximalDimensionU = 0;
    int mMaximalDimensionV = 0;
    double mTolerance = 0.01;
    TsplineSurface* mSource;
};
