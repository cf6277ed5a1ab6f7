/*
 * Edits spline records by way of values: flatten reads a record into a Spline, a function on
 * values does the geometry, and assign or toRecord writes the result back or into a new record. A
 * record that does not give a valid value is left as it was. Queries flatten in the same way,
 * while the form and weight setters work on the record directly.
 */
#include <nk/nk.h>
#include <nk/reshape.h>

#include "edit/shape.h"
#include "records/storage.h"
#include "records/transcribe.h"

using namespace nk;

namespace {

template <class Edit>
bool rebuild(nk_spline* spline, Edit edit) {
    // The edit runs only on a valid value, so the lambdas passed in need no checks of their own.
    const Spline value = flatten(spline);
    return value.valid() && assign(spline, edit(value));
}

/// Clamps the start alone, or the end alone.
Spline clampedAt(const Spline& spline, bool start) {
    Basis basis = spline.basis;
    const Interval domain = basis.domain();
    // Knots up to and including the domain's start go, and degree + 1 copies of it take their
    // place. With degree 2 and domain [2, 4], the knots 0 1 2 3 4 5 6 become 2 2 2 3 4 5 6.
    std::erase_if(basis.knots, [&](double knot) { return start ? knot <= domain.lo : knot >= domain.hi; });
    basis.knots.insert(start ? basis.knots.begin() : basis.knots.end(), basis.degree + 1,
                       start ? domain.lo : domain.hi);
    Spline result = inBasis(spline, std::move(basis));
    // Clamping one end breaks the repetition of the knots, so a form above NK_CLOSED is lowered to
    // it.
    result.form = std::min<int>(spline.form, NK_CLOSED);
    return result;
}

/// A projective change of parameter scales the two end weights independently and keeps the shape.
Spline withEndWeights(Spline spline, double startWeight, double endWeight) {
    const Interval domain = spline.domain();
    const double scale = startWeight / spline.weight(0);
    // Needs clamped ends: there the denominators are 1 at the first control point and stretch at
    // the last, so the factors hit both weights exactly. A quadratic Bezier with weights 1 1 1 and
    // targets 4 and 1 has scale 4 and stretch 2, which gives 4 2 1.
    const double stretch = std::pow(scale * spline.weight(spline.count() - 1) / endWeight, 1.0 / spline.degree());
    const auto denominator = [&](double knot) { return std::lerp(1.0, stretch, domain.fractionOf(knot)); };
    for (int i = 0; i < spline.count(); ++i) {
        double factor = scale;
        for (int k = 1; k <= spline.degree(); ++k) factor /= denominator(spline.basis.knots[i + k]);
        nk_V_aA(factor, spline.coef(i), spline.coef(i), spline.stride());
    }
    // Knots move only after the control points, whose factors read the old ones. Both domain ends
    // stay put; with stretch 2 the middle knot moves from 1/2 to 2/3 of the domain.
    for (double& knot : spline.basis.knots) knot = domain.at(stretch * domain.fractionOf(knot) / denominator(knot));
    return spline;
}

/// Whether `b` passes through enough points of each span of `a` to pin a rational span down.
bool follows(const Spline& a, const Spline& b, double tolerance) {
    const int steps = a.degree() + b.degree() + 1;
    for (const int span : a.basis.nonEmptySpans()) {
        for (int i = 0; i <= steps; ++i) {
            const double t = a.basis.range(span).at(static_cast<double>(i) / steps);
            // Parameters correspond by their fraction of each domain, so the domains may differ.
            // The negated comparison makes a NaN distance a mismatch.
            if (!(distance(a.point(t), b.point(b.domain().at(a.domain().fractionOf(t)))) <= tolerance)) return false;
        }
    }
    return true;
}

}  // namespace

int nk_get_form_bs(const nk_spline* spline) {
    if (!spline) return NK_OPEN;
    return spline->form != NK_FORM_UNKNOWN ? spline->form : meet(spline, spline) ? NK_CLOSED : NK_OPEN;
}

void nk_set_form_bs_value(nk_spline* spline, int form) {
    if (spline) spline->form = form;
}

int nk_set_form_bs(nk_spline* spline) {
    if (!spline) return NK_OPEN;
    // A periodic form is kept, and any other is decided afresh from the end points. A spline
    // without spans counts as open.
    if (spline->form != NK_PERIODIC) spline->form = spline->spans > 0 && meet(spline, spline) ? NK_CLOSED : NK_OPEN;
    return spline->form;
}

void nk_bs_make_rat(nk_spline* spline) {
    if (!spline || spline->rat) return;
    forEachCv(*spline, [&](double* cv) { cv[spline->dim] = 1; });
    spline->rat = NK_RATIONAL;
}

void nk_bs_rev_dir(nk_spline* spline) {
    rebuild(spline, [](const Spline& value) { return reversed(value); });
}

void nk_bs_dir_rev(nk_spline* spline) { nk_bs_rev_dir(spline); }

void nk_bs_mek(nk_spline* spline, int ends) {
    // Zero clamps both ends, a negative value the start and a positive one the end.
    rebuild(spline, [ends](const Spline& value) { return ends == 0 ? clamped(value) : clampedAt(value, ends < 0); });
}

void nk_bs_wtab(nk_spline* spline, double startWeight, double endWeight) {
    if (!spline || !spline->rat || !(startWeight > 0 && endWeight > 0)) return;
    rebuild(spline, [&](const Spline& value) { return withEndWeights(clamped(value), startWeight, endWeight); });
}

int nk_bs_rem_kn_red(nk_spline* spline, double tolerance) {
    const Spline value = flatten(spline);
    if (!value.valid()) return 0;
    const Spline reduced = simplified(value, tolerance);
    const int removed = value.count() - reduced.count();
    // The count of control points drops by one for each knot removed; with no drop the record is
    // not written.
    return removed > 0 && assign(spline, reduced) ? removed : 0;
}

nk_spline* nk_bs_deg_up(const nk_spline* spline) {
    return spline ? toRecord(elevated(flatten(spline), spline->degree + 1)) : nullptr;
}

int nk_set_deg_bs(nk_spline* spline, int degree) {
    if (!spline || degree < spline->degree) return 0;
    return degree == spline->degree || assign(spline, elevated(flatten(spline), degree));
}

nk_spline* nk_bs_sp_to_Bez(const nk_spline* spline, nk_spline* reuse) {
    if (!hasNodes(spline)) return nullptr;
    const Spline span = flattenSpan(*spline, spline->current ? spline->current : spline->first);
    return span.valid() ? deliver(toRecord(clamped(span)), reuse) : nullptr;
}

nk_spline* nk_bs_trim(double start, double end, const nk_spline* spline) {
    const Spline value = flatten(spline);
    return value.valid() ? toRecord(restricted(value, {value.domain().clamp(start), value.domain().clamp(end)}))
                         : nullptr;
}

nk_spline* nk_bs_div(nk_spline* spline, double t) {
    const Spline value = flatten(spline);
    if (!value.valid() || !value.domain().contains(t, NK_tol_knot)) return nullptr;
    const Interval domain = value.domain();
    // A cut at an end makes no new record: the caller gets its own pointer back and must not
    // release it twice.
    if (t <= domain.lo + NK_tol_knot || t >= domain.hi - NK_tol_knot) return spline;
    // The lower part is made before the record takes the upper one, and Owned frees it if that
    // assignment fails.
    Owned<nk_spline> lower(toRecord(restricted(value, {domain.lo, t})));
    return lower && assign(spline, restricted(value, {t, domain.hi})) ? lower.release() : nullptr;
}

int nk_bs_merge(nk_spline* first, nk_spline** second) {
    if (!first || !second || !*second || *second == first || first->dim != (*second)->dim) return -1;
    // Success is 0 here, unlike in most edits above. The second record is given up only once the
    // first holds the joined curve.
    if (!assign(first, joined(flatten(first), flatten(*second)))) return -1;
    nk_db_bs(second);
    nk_set_form_bs(first);
    return 0;
}

int nk_bs_tmerge(nk_spline* first, nk_spline** second) {
    return second && meet(first, *second) ? nk_bs_merge(first, second) : -1;
}

int nk_q_bs_same(const nk_spline* a, const nk_spline* b, double tolerance) {
    const Spline first = flatten(a), second = flatten(b);
    // Each call samples the spans of its first curve alone, so both directions are needed to cover
    // the spans of both.
    return first.valid() && second.valid() && follows(first, second, tolerance) && follows(second, first, tolerance);
}

int nk_q_bs2_G1(const nk_spline* a, const nk_spline* b) {
    const Spline first = flatten(a), second = flatten(b);
    return first.valid() && second.valid() &&
           dot(first.tangent(first.domain().hi), second.tangent(second.domain().lo)) >= NK_tol_parall;
}

int nk_q_bs_planar(const nk_spline* spline, double* normal) {
    const Spline value = flatten(spline);
    if (!value.valid()) return 0;
    std::vector<Vec3> points;
    for (int i = 0; i < value.count(); ++i) points.push_back(value.cv(i));
    Vec3 found;
    const Spread spread = spreadOf(points, found);
    // Returns 1 for planar, -1 for straight, where no single normal exists, and 0 for spatial or
    // invalid input.
    if (spread != Spread::Planar) return spread == Spread::Straight ? -1 : 0;
    if (normal) found.store(normal);
    return 1;
}
