/*
 * Cuts the curves of a list where a line crosses them, and removes entries by where their middle
 * lies. Both operations measure on a reference list and change up to two lists; the versions for a
 * single list pass it in both roles. The lists have to run in parallel, entry by entry and with
 * the same parameters, because only parameters and positions in the ring carry over from one to
 * another.
 */
#include <nk/intersect_curves.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <quillory/mc_curve_list.h>

namespace {

void openIfPeriodic(nk_curve* curve) {
    if (nk_get_form_crv(curve) != NK_PERIODIC || nk_get_form_bs(curve->first) != NK_PERIODIC) return;
    nk_bs_mek(curve->first, 0);
    nk_set_form_bs_value(curve->first, NK_OPEN);
    nk_set_form_crv(curve);
}

/// That coordinate at the middle of the curve's range, if it has both.
std::optional<double> middleCoordinate(const nk_curve* curve, int coordinate) {
    double range[2];
    if (nk_domain(curve, range) != 0 || coordinate < 0 || coordinate >= curve->dim) return {};
    std::vector<double> point(curve->dim);
    if (nk_eval1_0((range[0] + range[1]) / 2, curve, point.data()) != 0) return {};
    return point[coordinate];
}

void removeEntries(nk_crvs_list& list, const std::vector<bool>& doomed) {
    const std::vector<nk_crvs*> entries = nk::membersOf(list.first);
    for (std::size_t i = 0; i < std::min(entries.size(), doomed.size()); ++i) {
        if (!doomed[i]) continue;
        nk::removeFromRing(list.first, entries[i]);
        nk_db_crv(&entries[i]->curve);
        nk_dal_mem(entries[i], sizeof(nk_crvs));
        // A count of -1 marks an uncounted list and is left as it is.
        if (list.count > 0) --list.count;
    }
}

}  // namespace

// Splits only the first entry that nk_crv_div can divide at `t`. The new piece goes in front of
// that entry, so the list has to begin with the piece if the entry was its first. Returning at
// once keeps the loop off the changed ring.
void MC_divide_curve_list(nk_crvs_list* list, double t) {
    if (!list) return;
    for (nk_crvs* entry : nk::ring(list->first)) {
        openIfPeriodic(entry->curve);
        nk_curve* lower = nk_crv_div(entry->curve, t);
        if (!lower) continue;
        if (lower == entry->curve) return;
        nk_crvs* added = nk_bld_crvs(entry, entry->prev, lower);
        ++list->count;
        if (entry == list->first) list->first = added;
        return;
    }
}

void MC_cut_curve_list(nk_crvs_list* list, double x0, double y0, double x1, double y1) {
    MC_cut_curve_list_multiple(list, list, nullptr, x0, y0, x1, y1);
}

void MC_cut_curve_list_multiple(nk_crvs_list* reference, nk_crvs_list* a, nk_crvs_list* b, double x0, double y0,
                                double x1, double y1) {
    if (!reference || (!a && !b)) return;
    const double from[] = {x0, y0, 0}, to[] = {x1, y1, 0};
    const nk::Owned<nk_curve> cutter(nk_crv_line_2pt(from, to, 3));
    // The reference may grow on the way, and get a new first entry.
    for (const nk_crvs* entry = reference->first; entry; entry = nk::nextInRing(entry, reference->first)) {
        const nk::Owned<nk_ccxh> crossings(nk_bld_ccxh(entry->curve, cutter.get(), nullptr));
        nk_x_crv_crv(crossings.get());
        // The crossings were found before any division, so cutting the reference itself does not
        // disturb this loop.
        for (const nk_ccxd* crossing : nk::ring(crossings->first)) {
            MC_divide_curve_list(a, crossing->t1);
            MC_divide_curve_list(b, crossing->t1);
        }
    }
}

int MC_trim_curve_list_value(nk_crvs_list* list, int outside, int coordinate, double lo, double hi) {
    return MC_trim_curve_list_value_multiple(list, list, nullptr, outside, coordinate, lo, hi);
}

int MC_trim_curve_list_value_multiple(nk_crvs_list* reference, nk_crvs_list* a, nk_crvs_list* b, int outside,
                                      int coordinate, double lo, double hi) {
    constexpr int kUncounted = -1;
    nk_crvs_list* primary = a ? a : b;
    nk_crvs_list* secondary = a && b != a ? b : nullptr;
    if (!reference || !primary) return 0;
    if (secondary == reference) std::swap(primary, secondary);
    if (secondary && primary->count != kUncounted && primary->count != secondary->count) return 0;
    if ((secondary ? secondary : primary)->count != reference->count) return 0;

    std::vector<bool> doomed;
    // An entry goes or stays as a whole, judged by its middle alone. With lo 1 and hi 3, a middle
    // at 3 is removed if `outside` is 0 and kept otherwise; one without a value is kept. All marks
    // are set before the first removal, since the reference may itself be trimmed.
    for (const nk_crvs* entry : nk::ring(reference->first)) {
        const std::optional<double> value = middleCoordinate(entry->curve, coordinate);
        doomed.push_back(value && (outside ? *value < lo || *value > hi : *value >= lo && *value <= hi));
    }
    removeEntries(*primary, doomed);
    if (secondary) removeEntries(*secondary, doomed);
    return std::find(doomed.begin(), doomed.end(), true) != doomed.end();
}
