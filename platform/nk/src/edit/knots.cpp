/*
 * Inserts knots into spline and surface records, shifts, replaces and counts them. The templates
 * work on a line, a view of a record along one direction, so one piece of code serves curves and
 * both directions of a surface. Edits read the knots into a Basis, change that and write it back,
 * while insertion also splices nodes into the record, and the two must stay in step. Neighbouring
 * nodes can share the storage of an equal knot, and multiplicities are counted by that sharing.
 */
#include <nk/knots.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include "records/KnotLine.h"
#include "records/transcribe.h"

using namespace nk;

namespace {

// Nodes count from 1, so that node `index` is the one holding basis.knots[index]; insertKnot()
// depends on this.
template <class Line>
auto* nodeOfKnot(const Line& line, int index) {
    auto* node = line.head();
    for (int i = 1; i < index; ++i) node = line.next(node);
    return node;
}

/// out = (1 - ratio) a + ratio b in homogeneous space.
void blend(const double* a, const double* b, double ratio, int dim, int rationality, double* out) {
    // Here the coordinates are either without weights or already multiplied by them, so a plain
    // blend is right, with the weight as one more component if there is one.
    if (rationality <= 0) return nk_V_aApbB(1 - ratio, a, ratio, b, out, dim + (rationality != 0));
    const double weight = (1 - ratio) * a[dim] + ratio * b[dim];
    // For coordinates stored divided by the weight. Halfway between 0 at weight 1 and 4 at weight
    // 3, the weight is 2 and the share 0.75, which gives 3. `out` may be the same array as `a`, so
    // the weight is worked out before anything is written.
    const double share = ratio * b[dim] / weight;
    nk_V_aApbB(1 - share, a, share, b, out, dim);
    out[dim] = weight;
}

/// Boehm's insertion: splices one line of nodes in and rewrites the control points of the next degree - 1.
template <class Line>
void insertKnot(const Line& line, Basis& basis, double t) {
    const int degree = basis.degree;
    const int span = basis.findSpan(t);
    auto* before = nodeOfKnot(line, span);
    auto* added = line.spliceAfter(before);
    const bool atStart = t == basis.knots[span], atEnd = t == basis.knots[span + 1];
    // A knot equal to a neighbour takes over its storage instead of a copy, because runLength()
    // compares pointers and would not count a copy.
    setStorage(line, added, atStart ? line.knot(before) : atEnd ? line.knot(line.next(added)) : newKnot(t));

    for (auto* row = before; row; row = line.across(row)) {
        if (!row->cv) continue;
        const double* lower = row->cv;
        auto* target = line.next(row);
        for (int k = 1; k <= degree; ++k) {
            auto* upper = line.next(target);
            // For degree 2 with knots 0 0 0 1 1 1 and t = 0.25 both ratios are 0.25. The new
            // points are 0.75 P0 + 0.25 P1 and 0.75 P1 + 0.25 P2.
            const double ratio = Interval{basis.knots[span + k - degree], basis.knots[span + k]}.fractionOf(t);
            blend(lower, upper->cv, ratio, line.record.dim, line.rationality(), target->cv);
            // From the second step on, the target is the lower point itself and is overwritten in
            // place. Its old value is needed just for that one blend, so no copy is kept.
            lower = upper->cv;
            target = upper;
        }
    }
    // The ratios above use the old knots, so the new one goes in only after every row is done. The
    // span count follows, to keep the record in step with `basis` for the next insertion.
    basis.knots.insert(basis.knots.begin() + span + 1, t);
    ++line.spans();
}

Spline refinedValue(const SplineLine<nk_spline>& line, double t) { return refined(flatten(&line.record), {&t, 1}); }
Surface refinedValue(const SurfaceLine<nk_surface>& line, double t) {
    return refined(flatten(&line.record), line.direction, {&t, 1});
}

const Basis& basisAlong(const SplineLine<nk_spline>&, const Spline& value) { return value.basis; }
const Basis& basisAlong(const SurfaceLine<nk_surface>& line, const Surface& value) {
    return value.basis(line.direction);
}

/// The knot's images one period away change the outer knots and the overlap too, so all values are rewritten.
template <class Line>
void insertPeriodicKnot(const Line& line, Basis& basis, double t) {
    // The value is taken before any node is spliced in, while the record is still consistent. If
    // it cannot be refined, the knot goes in the ordinary way.
    const auto value = refinedValue(line, t);
    if (!value.valid()) return insertKnot(line, basis, t);
    line.spliceAfter(nodeOfKnot(line, basis.findSpan(t)));
    ++line.spans();
    // The caller's basis takes over the refined knots, so that a repeated insertion finds its span
    // among them.
    basis = basisAlong(line, value);
    writeKnots(line, basis.knots);
    writeCvs(line.record, value);
}

template <class Line>
int addKnot(const Line& line, double t, int multiplicity, double tolerance) {
    Basis basis = readBasis(line);
    if (!basis.valid()) return 0;
    const Interval domain = basis.domain();
    // Snapping comes before the domain check, so a parameter that is off an end knot by no more
    // than the tolerance can still be accepted.
    t = basis.snap(t, tolerance);
    if (!domain.contains(t)) return 0;
    const bool periodic = line.form() == NK_PERIODIC && basis.isPeriodic();
    const int limit = t == domain.lo || t == domain.hi ? basis.degree : basis.degree + 1;
    // Asking for 5 at an inner knot of degree 3 that is already double inserts 2, since the limit
    // is 4. At the ends of the domain the limit is the degree. Enough knots already means 0, not a
    // failure.
    const int missing = std::max(std::min(multiplicity, limit) - basis.multiplicity(t), 0);
    for (int i = 0; i < missing; ++i) {
        if (periodic)
            insertPeriodicKnot(line, basis, t);
        else
            insertKnot(line, basis, t);
    }
    if (missing > 0) nk_boxdel(&line.record);
    return missing;
}

template <class Line>
int changeRange(const Line& line, Interval range) {
    Basis basis = readBasis(line);
    // The negated comparison refuses NaN as well as an empty or reversed range.
    if (!basis.valid() || !(range.length() > 0) || !std::isfinite(range.length())) return 0;
    basis.setDomain(range);
    writeKnots(line, basis.knots);
    return 1;
}

template <class Line>
void setBasis(const Line& line, const Basis& basis) {
    // A basis of another degree or span count does not fit the nodes and is ignored without
    // notice.
    if (basis.degree == line.degree() && basis.spans() == line.spans()) writeKnots(line, basis.knots);
}

template <class Line>
void rewriteKnots(const Line& line, bool join) {
    // The knot values stay the same; `join` only decides whether equal ones share storage.
    writeKnots(line, readBasis(line).knots, join);
}

template <class Node>
int runLength(const Node* node, Node* Node::*next, Node* Node::*prev, double* Node::*knot) {
    if (!node || !(node->*knot)) return 0;
    int length = 1;
    // Walks both ways from the node as long as the knot pointer is the same. Equal values in
    // separate storage end the run, so the middle one of three sharing nodes gives 3, but 1 once
    // they are separated.
    for (Node* Node::*link : {next, prev})
        for (const Node* other = node->*link; other && other->*knot == node->*knot; other = other->*link) ++length;
    return length;
}

void setCountingKnots(nk_surface* surface, Direction direction) {
    if (!surface) return;
    const auto line = lineOf(*surface, direction);
    writeKnots(line, countingKnots(line.degree(), line.spans(), line.form()));
}

}  // namespace

int nk_bs_add_knot(double t, int multiplicity, nk_spline* spline, double tolerance) {
    return spline ? addKnot(lineOf(*spline), t, multiplicity, tolerance) : 0;
}

int nk_bs_ins_kn(double t, int multiplicity, nk_spline* spline) {
    return nk_bs_add_knot(t, multiplicity, spline, NK_tol_knot);
}

int nk_srf_add_knu(double u, int multiplicity, nk_surface* surface, double tolerance) {
    return surface ? addKnot(lineOf(*surface, Direction::U), u, multiplicity, tolerance) : 0;
}

int nk_srf_add_knv(double v, int multiplicity, nk_surface* surface, double tolerance) {
    return surface ? addKnot(lineOf(*surface, Direction::V), v, multiplicity, tolerance) : 0;
}

int nk_mlt_kn_srf(const nk_snode* node, int inV) {
    const Axis& axis = inV ? kAxisV : kAxisU;
    return runLength(node, axis.next, axis.prev, axis.knot);
}

int nk_mlt_kn_bs(const nk_cnode* node) { return runLength(node, &nk_cnode::next, &nk_cnode::prev, &nk_cnode::knot); }

int nk_bs_chv_ln(nk_spline* spline, double start, double end) {
    return spline && changeRange(lineOf(*spline), {start, end});
}

int nk_srf_chv_lnu(nk_surface* surface, double start, double end) {
    return surface && changeRange(lineOf(*surface, Direction::U), {start, end});
}

int nk_srf_chv_lnv(nk_surface* surface, double start, double end) {
    return surface && changeRange(lineOf(*surface, Direction::V), {start, end});
}

void nk_set_bs_unif_kn(double start, double end, nk_spline* spline) {
    if (spline && start < end)
        setKnots(*spline, Basis::uniform(spline->degree, spline->spans, {start, end}, spline->form == NK_PERIODIC));
}

void nk_set_srf_sim_knu(nk_surface* surface) { setCountingKnots(surface, Direction::U); }

void nk_set_srf_sim_knv(nk_surface* surface) { setCountingKnots(surface, Direction::V); }

void nk_bsp_end_kn(nk_spline* spline) {
    const Basis basis = basisOf(spline);
    if (basis.valid())
        setKnots(*spline,
                 Basis::periodic(basis.degree, std::span(basis.knots).subspan(basis.degree, basis.spans() + 1)));
}

void nk::setKnots(nk_spline& spline, const Basis& basis) { setBasis(lineOf(spline), basis); }

void nk::setKnots(nk_surface& surface, Direction direction, const Basis& basis) {
    setBasis(lineOf(surface, direction), basis);
}

void nk::joinKnots(nk_spline& spline) { rewriteKnots(lineOf(spline), true); }

void nk::joinKnots(nk_surface& surface, Direction direction) { rewriteKnots(lineOf(surface, direction), true); }

void nk::separateKnots(nk_spline& spline) { rewriteKnots(lineOf(spline), false); }

void nk::separateKnots(nk_surface& surface, Direction direction) { rewriteKnots(lineOf(surface, direction), false); }
