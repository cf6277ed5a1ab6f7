#pragma once

#include <parlo/reporter.h>
#include <quillory/TconstraintsExtractor.h>
#include <quillory/Tgrid.h>
#include <quillory/TsplineSurface.h>

/// Turns constraints into a linear system, and has a derived class solve it for the control points of a surface.
///
/// `fixed` lists control points whose unknown is 0. In a relative fit they do not move; **in an absolute fit they go to
/// the origin**: `partialFit` is the call that holds points. Control points on which no constraint bears stay where
/// they are. A fit that fails leaves the surface as it was.
class QUILLORY_EXPORT TsurfaceFit {
public:
    /// What a fit returns.
    enum Status : int {
        kFailed = 0,
        kNothingToFit = 1,  ///< A relative fit without constraints.
        kSolved = 2,        ///< For a tolerance fit: within tolerance.
        kStopped = 3,       ///< A tolerance fit could or may not refine further. The surface is its last fit.
        kQuit = 4,          ///< The reporter ended a tolerance fit.
    };

    /// `reporter` must outlive the fit.
    explicit TsurfaceFit(TbaseReporter& reporter) : mReporter(&reporter) {}
    TsurfaceFit(const TsurfaceFit&) = default;
    TsurfaceFit& operator=(const TsurfaceFit&) = delete;
    virtual ~TsurfaceFit();

    /// The solving steps; the last `exactRows` rows are equalities. The first three write into the surface, replacing
    /// or adding by mode, and the others into `solution`.
    virtual int presetFitDot(TsplineSurface* surface, const IntVec& fixed, int isAbsolute, int exactRows,
                             const DoubleGenMat& lhs, const DoubleVec& rhs, const DoubleVec& tolerances) const = 0;
    virtual int presetFit(TsplineSurface* surface, int isAbsolute, int exactRows, const DoubleGenMat& lhs,
                          const TtupleVector& rhs, const DoubleVec& tolerances) const = 0;
    virtual int presetFit(TsplineSurface* surface, const IntVec& fixed, int isAbsolute, int exactRows,
                          const DoubleGenMat& lhs, const TtupleVector& rhs, const DoubleVec& tolerances) const = 0;
    virtual int presetFitMultiple(const IntVec& fixed, int isAbsolute, int exactRows, DoubleGenMat& lhs,
                                  const TtupleVector& rhs, const DoubleVec& tolerances, const SCharVec& senses,
                                  TtupleVector& solution) const = 0;
    virtual int presetFitDotMultiple(const IntVec& fixed, int isAbsolute, int exactRows, DoubleGenMat& lhs,
                                     const DoubleVec& rhs, const DoubleVec& tolerances, const SCharVec& senses,
                                     DoubleVec& solution) const = 0;

    int fit(const IntVec& fixed, TsplineSurface* surface, TsurfaceConstraintList& list) const;
    int fit(TsplineSurface* surface, TsurfaceConstraintList& list, int interleaved) const;
    int groupFit(const IntVec& fixed, TsplineSurface* surface, TgroupConstraintLists& group) const;
    int groupFit(TsplineSurface* surface, TgroupConstraintLists& group, int interleaved) const;

    /// Fits several surfaces at once, the outer `boundaryDepth + 1` rings of control points being fixed. Lists of mixed
    /// modes fail.
    int extractFit(const IntVec& ids, TsplineSurface* const* surfaces, TconstraintsExtractor& extractor,
                   int boundaryDepth) const;
    int extractFit(int id, TsplineSurface* surface, TconstraintsExtractor& extractor, int boundaryDepth) const;

    /// Fits with the `fixed` control points at `fixedValues` or, for a relative list, where they are.
    int partialFit(TsplineSurface* surface, TsurfaceConstraintList& list, const IntVec& fixed,
                   const TtupleVector& fixedValues);

    /// Maps a solver's 1, 2 and 4 to 2, 5 and 6, and all else to 0.
    static int convertFromSolver(int status);

    TbaseReporter& reporter() const { return *mReporter; }

protected:
    static TtupleMatrix& sCVs(TsplineSurface& surface) { return surface.cvsP(); }
    /// Whether there is something to fit; otherwise `result` is the fit's status.
    static int goodGroupFit(TsplineSurface* surface, TgroupConstraintLists& group, int& result);

private:
    TbaseReporter* mReporter;
};

/// Fits a surface to the samples of its grid, one direction after the other. Results are those of
/// `TsurfaceFit::Status`, and a fit that fails leaves the surface as it was.
class QUILLORY_EXPORT TsurfaceFitGrid : public Tgrid {
public:
    const Tgrid& grid() const { return *this; }
    Tgrid& grid() { return *this; }

    /// The surface minus the samples, at each grid point.
    TtupleMatrix errors(const TsplineSurface& surface) const;

    /// With `fixCorners`, unless the surface is periodic, its corner control points become the 2 by 2 `corners`.
    int fit(TsplineSurface& surface, const TtupleMatrix& corners, int fixCorners) const;
    /// Leaves whole rows (`fixedU`) and columns (`fixedV`) of control points out. They stay where they are with
    /// `keepFixed`, and otherwise go to the origin.
    int fit(TsplineSurface& surface, const IntVec& fixedU, const IntVec& fixedV, int keepFixed) const;

    static int convertFromSolver(int status) { return TsurfaceFit::convertFromSolver(status); }
};
