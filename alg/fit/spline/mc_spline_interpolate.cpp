/*
 * Makes a spline pass through given points while its knots stay as they are. The points are first
 * matched to the distinct knots, each match giving one position row of a square linear system.
 * Derivative conditions at the ends, and at joints where the curve may have a corner, supply the
 * remaining rows. Some of these conditions are read from the spline's present shape, so its
 * control points may be overwritten only after the system is solved. A failure before that write
 * returns 0 and leaves the spline as it was.
 */
#include <quillory/mc_spline_interpolate.h>

#include "negligible.h"
#include "spline/basis_tools.h"

#include <nk/build.h>
#include <nk/eval.h>
#include <nk/interpolate.h>
#include <nk/nodes.h>
#include <nk/tolerances.h>
#include <quillory/TsolveConstrainedLsq.h>
#include <quillory/nk_converters.h>

#include <optional>

namespace {

// endTargets treats 4 and 5 alike: both keep the derivatives that the spline has now. Only
// addSegmentEnds tells them apart, because with a list of edited points 4 in the last segment also
// overrides the end type, while 5 does not.
constexpr int kKeepShape = 4;
constexpr int kKeepShapeAtJoints = 5;
constexpr int kFollowPredecessor = 6;

/// Which side of a parameter a condition holds on: a segment's end is on the left.
enum class Side { kLeft, kRight };

/// The first and second derivative, as the columns of a matrix.
using Derivatives = std::optional<DoubleGenMat>;

Derivatives derivativesOf(const nk_spline& spline, double t, Side side) {
    DoubleGenMat values(spline.dim, 2);
    // At a joint the derivatives may jump, so the side decides which segment is read.
    const auto evaluate = side == Side::kLeft ? nk_evalb1_2 : nk_eval1_2;
    if (evaluate(t, &spline, nullptr, &values(0, 0), &values(0, 1)) != 0) return std::nullopt;
    return values;
}

/// The knot one node in from the end of the domain that has the curve on this side.
double innerKnot(const nk_spline& spline, Side side) {
    return side == Side::kLeft ? *spline.last->prev->knot : *spline.first->next->knot;
}

double endKnot(const nk_spline& spline, Side side) { return *(side == Side::kLeft ? spline.last : spline.first)->knot; }

// Reads the end derivatives from a cubic that the kernel puts through the points with its own
// parameters, then rescales them to this spline's parameters. If the cubic's end span is 2 and the
// spline's is 4, a first derivative of 3 becomes 1.5.
Derivatives derivativesOfCubicThrough(const TtupleVector& points, int type, const nk_spline& spline, Side side) {
    const nk::Owned<nk_cp_list> list(nk_bld_cpl(points.tupleSize(), points.count(), points.flat().data()));
    const nk::Owned<nk_spline> cubic(nk_bs_cub_intp(list.get(), nullptr, type, nullptr, type, nullptr));
    if (!cubic) return std::nullopt;
    const auto endSpan = [side](const nk_spline& curve) { return endKnot(curve, side) - innerKnot(curve, side); };
    Derivatives values = derivativesOf(*cubic, endKnot(*cubic, side), side);
    if (values) *values *= endSpan(*cubic) / endSpan(spline);
    return values;
}

Derivatives endTargets(const nk_spline& spline, const TtupleVector& segment, double t, int type, Side side) {
    const bool ownShape = type == kKeepShape || type == kKeepShapeAtJoints;
    // Two points say nothing about curvature, so a spline of several spans keeps its own
    // derivatives there, whatever the type, unless it follows its predecessor.
    if (ownShape || (segment.count() == 2 && spline.spans > 1 && type != kFollowPredecessor))
        return derivativesOf(spline, t, side);
    if (type == kFollowPredecessor) {
        const nk_spline* const predecessor = spline.prev;
        // A spline that is its own predecessor has none to follow and falls back to a natural end.
        if (predecessor != &spline && nk::hasNodes(predecessor) && predecessor->spans > 0)
            return derivativesOf(*predecessor, innerKnot(*predecessor, side), side);
        type = NK_END_NATURAL;
    }
    if (type != NK_END_NATURAL && type != NK_END_PARABOLIC && type != NK_END_ESTIMATED) return std::nullopt;
    if (segment.count() != 2) return derivativesOfCubicThrough(segment, type, spline, side);
    const DoubleGenMat chord(segment.tupleSize(), 2);
    // The slope of a straight segment: points 6 apart over knots 0 to 2 give 3.
    chord.col(0) = (segment.realPoint(1) - segment.realPoint(0)) / (*spline.last->knot - *spline.first->knot);
    return chord;
}

/// The square system of conditions on the control points, filled from the top.
class Collocation {
public:
    // An open system needs a row per function: degree 3 with 5 spans has 8, namely 6 positions and
    // 2 end derivatives. A periodic one needs only a row per span, as the other functions are
    // repeats.
    Collocation(const nk_spline& spline, const TsplineBasis& basis)
        : mSpline(spline),
          mBasis(basis),
          mMatrix(basis.isPeriodic() ? basis.spans() : basis.dimension(), basis.dimension()),
          mTargets(spline.dim, mMatrix.rows()) {}

    /// Returns false when the system is full.
    bool add(double t, int derivative, Side side, DoubleVec target) {
        if (mFilled == mMatrix.rows()) return false;
        DoubleVec row = mMatrix.row(mFilled);
        mBasis.evaluate(&row, t, derivative, side == Side::kLeft);
        target.resize(mSpline.dim);
        mTargets.realPoint(mFilled++) = target;
        return true;
    }

    /// Prescribes the derivatives from the first to `count`; those above the second are zero.
    bool addEndConditions(const TtupleVector& segment, double t, int count, int type, Side side) {
        if (count == 0) return true;
        // Degree 1 has no derivative targets. It normally asks for none, but a dropped point on an
        // open spline asks for one and so fails.
        const Derivatives targets = mSpline.degree > 1 ? endTargets(mSpline, segment, t, type, side) : std::nullopt;
        bool added = targets.has_value();
        for (int order = 1; added && order <= count; ++order)
            added = add(t, order, side, order <= 2 ? targets->col(order - 1) : DoubleVec());
        return added;
    }

    /// The control points; empty when the conditions do not settle them.
    TtupleVector solve() const {
        // Cleaning drops the empty columns of a periodic basis's repeated functions, and must drop no others.
        TsolveConstrainedLsqQR solver(1e-12, 0);
        // Fewer used columns than rows means that conditions depend on each other or that rows
        // were left unfilled.
        if (!solver.setMatrix(mMatrix, 0, 1, mBasis.isPeriodic(), 0) || solver.usedCols() != mMatrix.rows()) return {};
        const TtupleVector points = solver.solve(mTargets);
        fit::repeatPeriodicColumns(mBasis, points.columns());
        return points;
    }

private:
    const nk_spline& mSpline;
    const TsplineBasis& mBasis;
    DoubleGenMat mMatrix;
    TtupleVector mTargets;
    int mFilled = 0;
};

/// The data points, and how they lie on the breakpoints.
struct Data {
    DoubleVec breakpoints;
    IntVec joints;  ///< The breakpoints of full multiplicity.
    TtupleVector points;
    // The breakpoint that has no data point, or -1.
    int dropped = -1;
    // The caller's list of changed points, ended by -1; null when none was given.
    const int* edited = nullptr;

    // With breakpoint 2 dropped, breakpoints 0 to 4 map to points 0, 1, 2, 2, 3: the dropped one
    // stands for the point after it.
    int pointAt(int breakpoint) const { return dropped >= 0 && breakpoint > dropped ? breakpoint - 1 : breakpoint; }
    // For a loop closed by a repeated point this is one past the last entry of `breakpoints`, so
    // it may select points but not index that array.
    int lastBreakpoint() const { return points.count() - (dropped >= 0 ? 0 : 1); }

    TtupleVector pointsBetween(int first, int last) const {
        const int count = std::max(std::min(pointAt(last) + 1, points.count()) - pointAt(first), 0);
        return {points.tupleSize(), points.columns().colBlock(pointAt(first), count).flat()};
    }

    bool isUntouched(int first, int last) const {
        for (const int* index = edited; index && *index != -1; ++index)
            if (*index >= first && *index <= last) return false;
        // Without a list nothing counts as untouched. Both ends belong to the range, so an edited
        // joint touches the segments on either side.
        return edited != nullptr;
    }
};

std::optional<Data> matchPointsToKnots(const nk_spline& spline, const TsplineBasis& basis, const nk_cp_list& list,
                                       int* knotIndices, const int* dropIndex) {
    const int emptySpans = basis.spans() - basis.nonVacuousSpans(fit::kNegligible);
    // A joint of full multiplicity brings degree - 1 empty spans, so a cubic with two joints has
    // 4. Degree 1 is refused before the remainder would divide by zero.
    if (emptySpans != 0 && (spline.degree == 1 || emptySpans % (spline.degree - 1) != 0)) return std::nullopt;
    const TnumberSequence knots(basis.knotVec().slice(spline.degree, basis.spans() + (basis.isPeriodic() ? 0 : 1)));
    Data data;
    data.breakpoints = knots.breakpoints();
    if (emptySpans != 0) data.joints = knots.multiplicities().valueIndex(spline.degree);
    if (dropIndex && (*dropIndex < 0 || *dropIndex >= data.breakpoints.length())) return std::nullopt;
    data.dropped = dropIndex ? *dropIndex : -1;

    const nk::Owned<nk_cp_list> distinct(nk_cpl_copy(&list));
    // With joints, a caller may repeat a point for each copy of a knot; one per breakpoint must
    // remain. The work is done on a copy of the list.
    if (emptySpans != 0) nk_cpl_rem_dup(distinct.get());
    data.points = MM_nk_cp_list_to_tv(spline.dim <= 3 ? std::min(list.dim, 3) : list.dim, distinct.get());
    // Where a point is asked for at every knot position, the last of a periodic spline only closes the loop.
    const bool closesLoop = basis.isPeriodic() && (emptySpans != 0 || knotIndices);
    const int expected = data.breakpoints.length() - (dropIndex ? 1 : 0) + (closesLoop ? 1 : 0);
    if (data.points.tupleSize() < spline.dim || data.points.count() != expected) return std::nullopt;
    if (closesLoop && (data.points.realPoint(0) - data.points.realPoint(expected - 1)).vecLen() > NK_tol_dist)
        return std::nullopt;

    // Rewrites the caller's array in place, from knot positions to breakpoint numbers. For knots
    // 0, 1, 1, 1, 2, entry 4 becomes 2. Without empty spans the two numberings agree.
    for (int* index = knotIndices; emptySpans != 0 && index && *index != -1; ++index)
        *index = *index < knots.length() ? knots.whichBreakpoint(*index) : data.breakpoints.length();
    data.edited = knotIndices;
    return data;
}

bool addSegmentEnds(Collocation& system, const Data& data, const TsplineBasis& basis, int startType, int endType) {
    // Shares out the degree - 1 derivatives that a segment needs besides its positions: one at
    // each end for a cubic, but one at its end and two at its start for degree 4.
    const int leftCount = (basis.degree() - 1) / 2;
    const int rightCount = basis.degree() - 1 - leftCount;
    const int jointType = startType == kFollowPredecessor ? kKeepShapeAtJoints : startType;
    const int jointCount = data.joints.length();
    for (int i = 0; i <= jointCount; ++i) {
        const int first = i > 0 ? data.joints[i - 1] : 0;
        const int last = i < jointCount ? data.joints[i] : data.lastBreakpoint();
        const TtupleVector segment = data.pointsBetween(first, last);
        const bool untouched = jointCount > 0 && data.isUntouched(first, last);
        const int innerType = untouched ? kKeepShape : jointType;
        const auto add = [&](double t, int count, int type, Side side) {
            return system.addEndConditions(segment, t, count, type, side);
        };

        // The seam of a periodic spline is no end, so it gets no conditions.
        if (i > 0 || !basis.isPeriodic()) {
            const int type = i > 0 || untouched ? innerType : startType;
            if (!add(data.breakpoints[first], rightCount, type, Side::kRight)) return false;
        }
        if (i < jointCount && !add(data.breakpoints[last], leftCount, innerType, Side::kLeft)) return false;
        if (i == jointCount && !basis.isPeriodic()) {
            const int type = data.edited && innerType == kKeepShape ? kKeepShape : endType;
            // One more derivative at the end makes up for the position row of the dropped point.
            return add(basis.highParameter(), leftCount + (data.dropped >= 0 ? 1 : 0), type, Side::kLeft);
        }
    }
    return true;
}

}  // namespace

int MC_spline_interpolate(nk_spline* spline, nk_cp_list* points, int* knotIndices, int* dropIndex, int startType,
                          int endType) {
    if (!spline || !points) return 0;
    // There is nothing to fit, which counts as success.
    if (spline->spans < 1) return 1;
    TnurbBasis basis;
    if ((knotIndices && points->count != spline->spans + 1) || !basis.setBasis(spline)) return 0;
    const std::optional<Data> data = matchPointsToKnots(*spline, basis, *points, knotIndices, dropIndex);
    if (!data) return 0;

    Collocation system(*spline, basis);
    for (int i = 0; i < data->breakpoints.length(); ++i)
        if (i != data->dropped)
            system.add(data->breakpoints[i], 0, Side::kRight, data->points.realPoint(data->pointAt(i)));
    return addSegmentEnds(system, *data, basis, startType, endType) && MC_nk_tv_to_cvs(system.solve(), spline, 0);
}
