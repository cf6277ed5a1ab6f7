/*
 * Builds a spline from the active points of an edit point list. Each section is built separately,
 * as a polyline, an interpolating cubic or a smoothed fit depending on the degree, and the pieces
 * are then attached in chain order. A single active point becomes a spline without spans, and as
 * long as the result is no more than that, the next piece replaces it. One section that fails
 * makes the whole build return null.
 */
#include <nk/flatten.h>
#include <nk/interpolate.h>
#include <nk/mvls.h>
#include <nk/nk.h>
#include <quillory/mc_edit_point.h>

#include <array>

namespace {

using OwnedSpline = nk::Owned<nk_spline>;

/// A spline without a span, which is one point.
OwnedSpline pointSpline(const double* point, int degree) {
    OwnedSpline spline(nk_bld_bs(3, nullptr, nullptr, 0, degree, 0, NK_RATIONAL, NK_OPEN));
    if (!spline) return nullptr;
    // Degree 3 gives the knots 0, 0, 0, 0, 1, 1, 1.
    nk::Basis basis{degree, std::vector<double>(degree + 1, 0.0)};
    basis.knots.resize(2 * degree + 1, 1.0);
    nk::setKnots(*spline, basis);
    nk::forEachCv(*spline, [&](double* cv) { nk_V_copy(point, cv, 3); });
    return spline;
}

/// The spline through the two or more active points of one section.
class SectionBuilder {
public:
    // Each point is compared with its predecessor as already moved, so a run of equal points
    // spreads out along x. Where the added step would be lost in rounding at a large coordinate,
    // nextafter still moves the point, so the loop comes to an end.
    SectionBuilder(const MC_Edit_Point_Section& section, const MC_Edit_Point_List& list, std::vector<double> points)
        : mSection(section),
          mList(list),
          mGiven(closedLoop(std::move(points), isWholePeriod())),
          mPoints(mGiven),
          mCount(static_cast<int>(mPoints.size() / 3)) {
        // Coincident neighbours would give an empty span.
        for (int i = 1; i < mCount; ++i)
            while (nk_v_dist2(point(i - 1), point(i), 3) < NK_tol_dist2)
                mPoints[3 * i] =
                    std::max(mPoints[3 * i] + 2 * NK_tol_dist, std::nextafter(mPoints[3 * i], nk::kInfinity));
        mPointList.reset(nk_bld_cpl(3, mCount, mPoints.data()));
    }

    OwnedSpline build() const { return mList.degree == 1 ? polyline() : mList.degree == 3 ? cubic() : smoothed(); }

private:
    /// Every periodic build takes the last point to repeat the first. Where it does not, as when a closed editor has
    /// deleted the seam on both sides, the loop is closed by repeating the first point, so that no point is lost.
    static std::vector<double> closedLoop(std::vector<double> points, bool wholePeriod) {
        const std::size_t last = points.size() - 3;
        if (!wholePeriod || last == 0 || nk_v_dist2(&points[0], &points[last], 3) < NK_tol_dist2) return points;
        // The first point is copied out before the insertion, because a vector may not be given a
        // range of its own elements to insert.
        const std::array<double, 3> first{points[0], points[1], points[2]};
        points.insert(points.end(), first.begin(), first.end());
        return points;
    }

    const double* point(int index) const { return &mPoints[3 * index]; }
    // Only a section without neighbours covers the whole loop; any other is a stretch between
    // breaks.
    bool isWholePeriod() const { return mList.form == NK_PERIODIC && !mSection.prev && !mSection.next; }

    OwnedSpline withKnots(int spans, int rat, int form) const {
        OwnedSpline spline(nk_bld_bs(3, nullptr, nullptr, 0, mList.degree, spans, rat, form));
        return nk_set_bs_kn(spline.get(), mPointList.get(), mList.mode) ? std::move(spline) : nullptr;
    }

    OwnedSpline polyline() const {
        // Too few points for a loop lose the one that closed it.
        const bool periodic = mList.form == NK_PERIODIC && mCount > 3;
        // A loop given as A, B, A keeps one span, from A to B. For A, A no span is left, and the
        // result is a point.
        const int spans = mList.form == NK_PERIODIC && !periodic ? mCount - 2 : mCount - 1;
        if (spans == 0) return pointSpline(mGiven.data(), 1);
        OwnedSpline spline = withKnots(spans, NK_RATIONAL, periodic ? NK_PERIODIC : NK_OPEN);
        int index = 0;
        // The control points of a polyline are the points as given, while its knots come from the
        // ones moved apart.
        if (spline) nk::forEachCv(*spline, [&](double* cv) { nk_V_copy(&mGiven[3 * index++], cv, 3); });
        return spline;
    }

    OwnedSpline cubic() const {
        if (isWholePeriod() && mCount > 3) return OwnedSpline(nk_bsp_cub_intp_cpl(mPointList.get(), mList.mode));
        // A stored tangent is per knot step, so it is divided by the new step.
        const std::vector<double> knots = nk::parametersOf(mPoints, 3, mList.mode);
        // A stored tangent of (3, 0, 0) with a new step of 2 becomes (1.5, 0, 0). The division
        // relies on the constructor having moved coincident neighbours apart, which keeps the
        // steps above zero.
        double start[3], end[3];
        nk_V_aA(1 / knots[1], mSection.first->out_tangent, start, 3);
        nk_V_aA(1 / (knots[mCount - 1] - knots[mCount - 2]), mSection.last->in_tangent, end, 3);
        return OwnedSpline(nk_bs_cub_intp_cpl(mPointList.get(), start, mSection.start_condition, end,
                                              mSection.end_condition, mList.mode));
    }

    /// Of all the splines through the points, the one that bends least.
    OwnedSpline smoothed() const {
        constexpr double kSmoothing = 1e-8;
        const bool closes = isWholePeriod() && mCount > mList.degree;
        // The repeated point of a closed loop is left out, so that it is not imposed twice. The
        // loop A, B, C, D, A with degree 2 therefore counts 4 points and asks for 4 periodic
        // spans, where an open spline through 4 points has 3.
        const int count = closes ? mCount - 1 : mCount;
        const bool periodic = closes && count > 2;
        OwnedSpline spline = withKnots(periodic ? count : count - 1, NK_POLYNOMIAL, periodic ? NK_PERIODIC : NK_OPEN);
        if (!spline) return nullptr;
        // Interpolation at the knots is singular for an even degree and an even count.
        if (periodic && mList.degree % 2 == 0 && count % 2 == 0)
            nk_bs_ins_kn(longestSpan(nk::basisOf(spline.get()).breakpoints()).mid(), 1, spline.get());
        const std::vector<double> knots = nk::basisOf(spline.get()).breakpoints();
        // Each point is imposed at a breakpoint of its own, so there must be at least as many
        // breakpoints as points.
        if (std::ssize(knots) < count) return nullptr;

        int error = 0;
        nk_mvls* system = nk_mvls_ob(spline.get(), 1, &error);
        if (periodic) nk_mvls_eq_per(system, 0, 0, &error);
        nk_mvls_fix(system, &error);
        for (int i = 0; i < count; ++i) nk_mvls_at_pt_h(system, point(i), 0, &knots[i], &error);
        nk_haze_bs_smooth(system, 0, kSmoothing, &error);
        nk_mvls_solve(system, &error);
        // The system is freed before the error is looked at, so a failed step above does not leak
        // it.
        nk_mvls_db(&system);
        return error ? nullptr : std::move(spline);
    }

    // The first of equally long spans wins; the knots 0, 1, 4, 6 give the span from 1 to 4.
    static nk::Interval longestSpan(const std::vector<double>& knots) {
        nk::Interval longest;
        for (std::size_t i = 1; i < knots.size(); ++i)
            if (knots[i] - knots[i - 1] > longest.length()) longest = {knots[i - 1], knots[i]};
        return longest;
    }

    // Both references must be declared before mGiven, whose initialiser calls isWholePeriod() and
    // so reads them.
    const MC_Edit_Point_Section& mSection;
    const MC_Edit_Point_List& mList;
    std::vector<double> mGiven;
    std::vector<double> mPoints;  ///< The given ones, with coincident neighbours moved apart.
    int mCount;
    nk::Owned<nk_cp_list> mPointList;
};

std::vector<double> activePoints(const MC_Edit_Point_Section& section) {
    std::vector<double> points;
    // The point chain runs on into the next section, so the walk has to end at this section's own
    // last point.
    for (const MC_Edit_Point* point = section.first; point; point = point == section.last ? nullptr : point->next)
        if (point->flags & MC_EDIT_POINT_ACTIVE) points.insert(points.end(), point->point, point->point + 3);
    return points;
}

}  // namespace

nk_spline* MC_edit_point_list_build_spline(MC_Edit_Point_List* list) {
    if (!list) return nullptr;
    OwnedSpline result;
    for (MC_Edit_Point_Section* section = list->sections; section; section = section->next) {
        std::vector<double> points = activePoints(*section);
        if (points.empty()) continue;
        OwnedSpline piece = points.size() == 3 ? pointSpline(points.data(), list->degree)
                                               : SectionBuilder(*section, *list, std::move(points)).build();
        if (!piece) return nullptr;
        // smoothed() builds polynomial pieces and the other ways may not, so the pieces are
        // brought to one kind before they are joined.
        nk_bs_make_rat(piece.get());
        if (!result || result->spans == 0) {
            result = std::move(piece);
            continue;
        }
        section->spline = piece.release();
        MC_attach_left(result.get(), &section->spline);
        nk_db_bs(&section->spline);
    }
    if (nk_get_form_bs(result.get()) == NK_CLOSED) nk_set_form_bs_value(result.get(), NK_OPEN);
    return result.release();
}

nk_spline* MC_edit_point_build_spline(const double* points, int count, int mode, int start_condition, int end_condition,
                                      int degree) {
    if (!points) return nullptr;
    MC_Edit_Point_List* list = MC_edit_point_list_create(nullptr, mode, start_condition, end_condition);
    // A list created without a spline starts with degree 3, so the requested degree has to be set
    // before the build.
    list->degree = degree;
    for (int i = 0; i < count; ++i, points += 3) MC_edit_point_append(list, points);
    nk_spline* spline = MC_edit_point_list_build_spline(list);
    // Only the temporary list goes; the finished spline is not part of it and belongs to the
    // caller.
    MC_edit_point_list_free(&list, 0);
    return spline;
}
