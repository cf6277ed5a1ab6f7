/*
 * Reads the knots of a surface's node net into a column matrix, writes an edited column back along
 * with recomputed control points, and answers questions about spans and multiplicities. A pile or
 * unpile edit runs through `knotColumn`, a matrix routine working on that column, and
 * `reparameterise`, which touches the record once its checks have passed. The U and V entry points
 * at the end differ in the direction or axis that they hand to one shared helper.
 */
#include <quillory/mm_nurb_knot.h>
#include <quillory/ms_knots.h>

#include "matrix/mm_private.h"
#include "surface/directions.h"

#include <nk/flatten.h>
#include <nk/knots.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

using namespace quillory;
using nk::Direction;

namespace {

// n nodes along the direction give n + 2 knots, because the outermost knot at both ends is doubled
// here. Node knots 0, 0, 1, 1 become 0, 0, 0, 1, 1, 1. The result is null for a null or empty
// surface, and where no matrix could be made.
MM_MATRIX* knotColumn(const nk_surface* srf, Direction direction, MM_MATRIX** out) {
    if (!srf || !srf->first) return nullptr;
    const nk::Axis& axis = nk::axisOf(direction);
    // The leading 0 is a placeholder, replaced below. It also stands in for the knot of a first
    // node that has none; a later node without one repeats the knot before it.
    std::vector<double> knots{0};
    for (const nk_snode* node = MS_node_first(srf); node; node = node->*axis.next)
        knots.push_back(node->*axis.knot ? *(node->*axis.knot) : knots.back());
    knots.front() = knots[1];
    knots.push_back(knots.back());
    MM_MATRIX* column = resultMatrix(static_cast<int>(knots.size()), 1, out);
    if (column) std::copy(knots.begin(), knots.end(), entries(column));
    return column;
}

/// Gives one end of `basis` the wanted knots, unless they are the same, out of order or empty its span.
bool moveEndKnots(nk::Basis& basis, const double* wanted, bool atStart) {
    // With degree 3 and 5 control points there are 9 knots: the start covers indices 0 to 3, the
    // end 5 to 8, and index 4 belongs to neither.
    const int offset = atStart ? 0 : basis.count();
    const int endSpan = atStart ? basis.degree : basis.count() - 1;
    nk::Basis moved = basis;
    std::copy_n(wanted + offset, basis.degree + 1, moved.knots.begin() + offset);
    // The test runs on a copy, so a refusal leaves `basis` as it was. An end span that had no
    // length before may stay without one.
    if (moved == basis || !moved.valid() || (moved.range(endSpan).length() == 0 && basis.range(endSpan).length() > 0))
        return false;
    basis = moved;
    return true;
}

/// Writes `count` lines of control points, from line `first` on, out of a value into the nodes of a like record.
void storeLines(nk_surface& srf, const nk::Surface& value, Direction direction, int first, int count) {
    const bool alongU = direction == Direction::U;
    const int i0 = alongU ? first : 0;
    const int j0 = alongU ? 0 : first;
    const int nu = alongU ? count : value.u.count();
    const int nv = alongU ? value.v.count() : count;
    forEachInBlock(findBlock(&srf, i0, nu, j0, nv), nu, nv, [&](int i, int j, nk_snode& node) {
        std::copy_n(value.coef(i0 + i, j0 + j), value.stride(), node.cv);
        // Such a record holds coordinates already divided by the weight, so (6, 2) with weight 2
        // is stored as (3, 1). A weight of zero leaves the coordinates undivided.
        if (nk::rationalityOf(srf) == NK_RATIONAL && node.cv[srf.dim] != 0)
            for (int k = 0; k < srf.dim; ++k) node.cv[k] /= node.cv[srf.dim];
    });
}

// Returns how many ends received new knots, 0 to 2. The column must be one wide and have as many
// rows as the basis has knots, otherwise the result is 0. An end that `moveEndKnots` refuses keeps
// its knots while the other may still move; if neither moves, nothing is written, even where inner
// knots differ.
int reparameterise(nk_surface* srf, Direction direction, const MM_MATRIX* column) {
    nk::Basis basis = nk::basisOf(srf, direction);
    if (!column || column->ncols != 1 || !basis.valid() || column->nrows != std::ssize(basis.knots)) return 0;
    const double* wanted = entries(column);
    const bool startMoved = moveEndKnots(basis, wanted, true);
    const bool endMoved = moveEndKnots(basis, wanted, false);
    if (!startMoved && !endMoved) return 0;

    // `basis` has new knots at its ends alone, and the control points are computed for it.
    // `written` takes the column's inner knots as well, so the shape is kept when these equal the
    // present ones.
    nk::Basis written = basis;
    std::copy(wanted + basis.degree + 1, wanted + basis.count(), written.knots.begin() + basis.degree + 1);
    const nk::Surface before = nk::flatten(srf);
    if (!written.valid() || !before.valid()) return 0;
    const nk::Surface after = nk::asSurface(nk::inBasis(nk::asCurve(before, direction), basis), direction, before);
    // `storeLines` reads `after` at the indices of the record's own net, so a different size has
    // to stop the work before the first write.
    if (after.coefs.size() != before.coefs.size()) return 0;
    if (startMoved) storeLines(*srf, after, direction, 0, basis.degree);
    if (endMoved) storeLines(*srf, after, direction, basis.count() - basis.degree, basis.degree);
    nk::setKnots(*srf, direction, written);
    nk_boxdel(srf);
    return startMoved + endMoved;
}

// Spans are half open: with node knots 0, 0, 1, 1 the value 0 finds the second node, since the
// first span has no length, and the value 1 finds none.
nk_snode* findSpan(const nk_surface* srf, const nk::Axis& axis, double t) {
    for (nk_snode* node = srf ? srf->first : nullptr; node && node->*axis.next; node = node->*axis.next)
        if (*(node->*axis.knot) <= t && t < *(node->*axis.next->*axis.knot)) return node;
    return nullptr;
}

// Compares the knot pointers, not the values, so equal knots count together only when the nodes
// share one stored number. Nodes before `node` are left out: starting at the second of three gives
// 2.
int forwardMultiplicity(const nk_snode* node, const nk::Axis& axis) {
    int count = 0;
    for (const nk_snode* same = node; same && same->*axis.knot == node->*axis.knot; same = same->*axis.next) ++count;
    return count;
}

}  // namespace

namespace quillory {

void pileKnots(nk_surface* srf, Direction direction, int flags) {
    const OwnedMatrix knots(knotColumn(srf, direction, nullptr));
    // A null surface yields no column either, so this return also guards the dereference below.
    if (!knots) return;
    MM_knot_pile(knots.get(), srf->*nk::axisOf(direction).degree, flags & bothEnds(direction));
    reparameterise(srf, direction, knots.get());
}

void unpileKnots(nk_surface* srf, Direction direction, int flags, const double* start, const double* end) {
    const OwnedMatrix knots(knotColumn(srf, direction, nullptr));
    if (!knots) return;
    MM_knot_unpile(knots.get(), srf->*nk::axisOf(direction).degree, flags, start, end);
    reparameterise(srf, direction, knots.get());
}

void addKnot(nk_surface& srf, Direction direction, double t, int multiplicity) {
    (direction == Direction::U ? nk_srf_add_knu : nk_srf_add_knv)(t, multiplicity, &srf, NK_tol_knot);
}

// Runs hold knots strictly inside the domain, compared by value. Node knots 0, 0, 1, 1, 2, 2 on
// the domain [0, 2] give one run, value 1 with multiplicity 2.
std::vector<KnotRun> innerKnots(const nk_surface& srf, Direction direction) {
    const nk::Axis& axis = nk::axisOf(direction);
    const nk::Interval domain = nk::domainOf(srf)[direction];
    std::vector<KnotRun> runs;
    for (const nk_snode* node = srf.first; node && *(node->*axis.knot) < domain.hi; node = node->*axis.next) {
        const double knot = *(node->*axis.knot);
        if (!runs.empty() && knot == runs.back().value)
            ++runs.back().multiplicity;
        else if (knot > domain.lo)
            runs.push_back({knot, 1});
    }
    return runs;
}

void fillMultipleKnots(nk_surface* srf, Direction direction) {
    if (!nk::hasNodes(srf)) return;
    (direction == Direction::U ? MS_knot_pointers_u_join : MS_knot_pointers_v_join)(srf);
    // The loop reads this copy of the knots, so insertions into the surface do not disturb it.
    // Single knots stay single; with degree 3 just double knots qualify, and with degree 2 none
    // do.
    const nk::Basis basis = nk::basisOf(srf, direction);
    if (!basis.valid()) return;
    for (const double knot : basis.breakpoints())
        if (const int multiplicity = basis.multiplicity(knot); multiplicity >= 2 && multiplicity < basis.degree)
            addKnot(*srf, direction, knot, basis.degree);
}

}  // namespace quillory

MM_MATRIX* MS_knot_u_get(const nk_surface* srf, MM_MATRIX** out) { return knotColumn(srf, Direction::U, out); }
MM_MATRIX* MS_knot_v_get(const nk_surface* srf, MM_MATRIX** out) { return knotColumn(srf, Direction::V, out); }

int MS_knot_u_reparameterise(nk_surface* srf, const MM_MATRIX* knots) {
    return reparameterise(srf, Direction::U, knots);
}
int MS_knot_v_reparameterise(nk_surface* srf, const MM_MATRIX* knots) {
    return reparameterise(srf, Direction::V, knots);
}

void MS_knot_pile_U(nk_surface* srf, int flags) { pileKnots(srf, Direction::U, flags); }
void MS_knot_pile_V(nk_surface* srf, int flags) { pileKnots(srf, Direction::V, flags); }

void MS_knot_unpile_U(nk_surface* srf, int flags, const double* start, const double* end) {
    unpileKnots(srf, Direction::U, flags, start, end);
}
void MS_knot_unpile_V(nk_surface* srf, int flags, const double* start, const double* end) {
    unpileKnots(srf, Direction::V, flags, start, end);
}

void MS_knot_set_single_or_full_mult_U(nk_surface* srf) { fillMultipleKnots(srf, Direction::U); }
void MS_knot_set_single_or_full_mult_V(nk_surface* srf) { fillMultipleKnots(srf, Direction::V); }

nk_snode* MS_span_u_find(const nk_surface* srf, double u) { return findSpan(srf, nk::kAxisU, u); }
nk_snode* MS_span_v_find(const nk_surface* srf, double v) { return findSpan(srf, nk::kAxisV, v); }

int snodes_Uknot_multiplicity(const nk_snode* node) { return forwardMultiplicity(node, nk::kAxisU); }
int snodes_Vknot_multiplicity(const nk_snode* node) { return forwardMultiplicity(node, nk::kAxisV); }

double get_cfit_tolerance() { return 0.01; }
