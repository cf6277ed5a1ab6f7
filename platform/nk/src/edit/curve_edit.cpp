/*
 * Edits curves whose splines hang on them in a ring. Most edits copy the ring into a vector,
 * change the order or contents there and hand the result to setSplines(), which rebuilds the ring
 * together with the count, current spline, form and box. Where splines are strung together,
 * moveTo() shifts their knots so that each begins where the one before ends. Trimming and joining
 * into a single spline work on flattened values and leave the curve as it is.
 */
#include <nk/flatten.h>
#include <nk/nk.h>
#include <nk/reshape.h>

#include "edit/shape.h"

using namespace nk;

namespace {

int formOfSplines(const nk_curve& curve) {
    if (!curve.first) return NK_OPEN;
    if (ringSize(curve.first) == 1 && curve.first->form == NK_PERIODIC) return NK_PERIODIC;
    // With a single spline the last is also the first, so this asks whether it closes on itself.
    return meet(lastInRing(curve.first), curve.first) ? NK_CLOSED : NK_OPEN;
}

/// Makes these the curve's splines. Any others must have been unlinked or freed.
void setSplines(nk_curve& curve, std::span<nk_spline* const> splines) {
    curve.first = nullptr;
    for (nk_spline* spline : splines) {
        // Makes the spline a ring of one, so that no neighbour from its old ring comes along when
        // it is appended.
        link(spline, spline);
        appendRing(curve.first, spline);
    }
    curve.current = curve.first;
    curve.count = static_cast<int>(splines.size());
    // Has to wait until the ring is complete, since the form depends on its first and last
    // splines.
    curve.form = formOfSplines(curve);
    nk_boxdel(&curve);
}

/// Shifts the knots to begin at `start`, and returns where they end.
double moveTo(nk_spline* spline, double start) {
    if (!hasNodes(spline)) return start;
    const Interval domain = domainOf(*spline);
    if (domain.lo == start) return domain.hi;
    // Only the start moves and the length stays: [2, 5] moved to 10 becomes [10, 13], and 13 is
    // returned as the start for the next spline.
    nk_bs_chv_ln(spline, start, start + domain.length());
    return start + domain.length();
}

void setDimension(nk_curve* curve, int dim, double fill) {
    if (dim < 1) return;
    for (nk_spline* spline : ring(curve->first)) {
        for (nk_cnode* node = spline->first; node; node = node->next) {
            double* cv = nk_al_cv(dim);
            const double weight = spline->rat ? node->cv[spline->dim] : 1;
            // With negative `rat` the coordinates are stored multiplied by the weight, so the fill
            // must be too: 3 at weight 2 is stored as 6.
            for (int k = 0; k < dim; ++k)
                cv[k] = k < spline->dim ? node->cv[k] : spline->rat < 0 ? fill * weight : fill;
            cv[dim] = weight;
            nk_dal_mem(std::exchange(node->cv, cv));
        }
        // The loop above finds the old weight at index `dim`, so this may change only after the
        // last node is done.
        spline->dim = dim;
        nk_boxdel(spline);
    }
    curve->dim = dim;
    nk_boxdel(curve);
}

}  // namespace

int nk_get_form_crv(const nk_curve* curve) {
    // A form worked out here is not stored; nk_set_form_crv() does that.
    return !curve ? NK_OPEN : curve->form == NK_FORM_UNKNOWN ? formOfSplines(*curve) : curve->form;
}

void nk_set_form_crv_value(nk_curve* curve, int form) {
    if (curve) curve->form = form;
}

int nk_set_form_crv(nk_curve* curve) { return curve ? curve->form = formOfSplines(*curve) : NK_OPEN; }

void nk_crv_rev_dir(nk_curve* curve) {
    double ends[2];
    if (nk_domain(curve, ends) != 0) return;
    const Interval range{ends[0], ends[1]};
    std::vector<nk_spline*> splines = membersOf(curve->first);
    std::reverse(splines.begin(), splines.end());
    for (nk_spline* spline : splines) {
        Spline value = flatten(spline);
        if (!value.valid()) continue;
        const Interval domain = value.domain();
        value = reversed(value);
        // Mirrors each domain within the whole range, so the curve keeps its domain: on [0, 10],
        // splines over [0, 4] and [4, 10] end up as [0, 6] and [6, 10] with their order swapped.
        value.basis.setDomain({range.mirror(domain.hi), range.mirror(domain.lo)});
        assign(spline, value);
    }
    setSplines(*curve, splines);
}

void nk_crv_dir_rev(nk_curve* curve) { nk_crv_rev_dir(curve); }

void nk_crv_dim_up(nk_curve* curve, double value) {
    if (curve) setDimension(curve, curve->dim + 1, value);
}

void nk_crv_dim_down(nk_curve* curve, int dim) {
    if (curve && dim < curve->dim) setDimension(curve, dim, 0);
}

nk_curve* nk_crv_trim(const nk_curve* curve, double start, double end) {
    std::vector<Spline> pieces;
    for (const Spline& spline : flatten(curve)) {
        const Interval part{spline.domain().clamp(start), spline.domain().clamp(end)};
        // Clamping collapses a spline outside the range to length zero, which drops it here:
        // trimming [0, 4] and [4, 10] to 4..6 leaves only [4, 6]. The relative bound keeps the
        // pieces of a very short range.
        if (part.length() > std::min(NK_tol_knot, 1e-6 * (end - start))) pieces.push_back(restricted(spline, part));
    }
    return toCurve(pieces);
}

nk_curve* nk_crv_div(nk_curve* curve, double t) {
    if (!curve) return nullptr;
    std::vector<nk_spline*> upper = membersOf(curve->first);
    auto cut = std::find_if(upper.begin(), upper.end(), [t](const nk_spline* spline) {
        return hasNodes(spline) && domainOf(*spline).contains(t, NK_tol_knot);
    });
    nk_spline* piece = cut == upper.end() ? nullptr : nk_bs_div(*cut, t);
    if (!piece) return nullptr;
    // Getting the same spline back means that t lies at one of its ends and nothing was cut. At a
    // joint the search stops at the earlier spline, so the cut then moves past it.
    const bool atJoint = piece == *cut;
    if (atJoint && t > domainOf(*piece).mid()) ++cut;
    // At either end of the curve there is nothing to part, and the caller gets its own curve back
    // instead of a new one.
    if (atJoint && (cut == upper.begin() || cut == upper.end())) return curve;

    std::vector<nk_spline*> lower(upper.begin(), cut);
    // The new piece is the lower part and the spline that was cut keeps the upper one. Cutting [0,
    // 4] and [4, 10] at 6 returns [0, 4] and [4, 6], and `curve` keeps [6, 10].
    if (!atJoint) lower.push_back(piece);
    upper.erase(upper.begin(), cut);
    nk_curve* result = nk_bld_crv(curve->dim);
    setSplines(*result, lower);
    setSplines(*curve, upper);
    return result;
}

void nk_crv_combine(nk_curve* first, nk_curve* second) {
    if (!first || !second || first == second || first->dim != second->dim) return;
    std::vector<nk_spline*> splines = membersOf(first->first);
    for (nk_spline* spline : membersOf(second->first)) {
        if (!splines.empty() && hasNodes(splines.back())) moveTo(spline, domainOf(*splines.back()).hi);
        splines.push_back(spline);
    }
    setSplines(*first, splines);
    // The splines now belong to `first`; `second` stays behind as an empty curve and is not freed.
    setSplines(*second, {});
}

void nk_crv_bs_merge(double start, nk_curve* curve) {
    if (!curve) return;
    const std::vector<nk_spline*> splines = membersOf(curve->first);
    std::vector<nk_spline*> kept;
    for (std::size_t begin = 0, end = 0; begin < splines.size(); begin = end) {
        std::vector<Spline> run{flatten(splines[begin])};
        for (end = begin + 1; end < splines.size() && meet(splines[end - 1], splines[end]); ++end)
            run.push_back(flatten(splines[end]));
        std::erase_if(run, [](const Spline& spline) { return !spline.valid(); });
        // The joined value goes into the first record of the run. The others are destroyed only
        // once that has worked; otherwise the whole run is kept unjoined.
        const bool merged = end - begin > 1 && assign(splines[begin], joined(run));
        if (merged) {
            for (std::size_t i = begin + 1; i < end; ++i) destroy(splines[i]);
            nk_set_form_bs(splines[begin]);
        }
        kept.insert(kept.end(), splines.begin() + begin, splines.begin() + (merged ? begin + 1 : end));
    }
    for (nk_spline* spline : kept) start = moveTo(spline, start);
    setSplines(*curve, kept);
}

nk_spline* nk_bs_crv(const nk_curve* curve) {
    nk_spline* spline = toRecord(joined(flatten(curve)));
    nk_set_form_bs(spline);
    return spline;
}
