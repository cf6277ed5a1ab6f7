/*
 * Brings two surfaces to the same degree and knots in one parameter direction, and edits the end
 * knots of a single surface. makeCompatible matches the degrees first and then runs matchKnots,
 * which clamps both surfaces, maps the second onto the domain of the first and gives each the
 * inner knots of the other. If the surfaces are not open, their outer knots are spread again
 * afterwards. The surfaces are changed in place.
 */
#include <quillory/ms_compatible.h>
#include <quillory/ms_misc.h>

#include "surface/directions.h"

#include <nk/flatten.h>
#include <nk/knots.h>
#include <nk/reshape.h>

using namespace quillory;
using nk::Direction;

namespace {

enum class End { Start, Finish };

// Works at degrees 2 and 3; at other degrees the end knots stay as they are. Without `spread` the
// knots are piled at the chosen end, and `d1` and `d2` go unused.
void modifyEndKnots(nk_surface* srf, Direction direction, End end, bool spread, double d1, double d2) {
    const int degree = nk::hasNodes(srf) ? srf->*nk::axisOf(direction).degree : 0;
    if (degree != 2 && degree != 3) return;
    const nk::Interval domain = nk::domainOf(*srf)[direction];
    const int flag = end == End::Start ? startFlag(direction) : endFlag(direction);
    if (!spread) {
        pileKnots(srf, direction, flag);
        return;
    }
    const double inner = degree == 3 ? d1 : d2;
    // At degree 3, a domain of 0 to 1 with d1 = 0.2 and d2 = 0.3 gives -0.5, -0.2, 0 before it and
    // 1, 1.2, 1.5 behind. Degree 2 spaces by d2 alone, and the offset in the call below skips the
    // first entry, which leaves -0.3, 0.
    const double before[] = {domain.lo - inner - d2, domain.lo - inner, domain.lo};
    const double behind[] = {domain.hi, domain.hi + inner, domain.hi + inner + d2};
    unpileKnots(srf, direction, flag, before + (3 - degree), behind);
}

/// Piling a multiple end knot leaves empty spans there, which the other surface could not be given.
void clampEnds(nk_surface& srf, Direction direction) {
    pileKnots(&srf, direction, bothEnds(direction));
    const nk::Basis basis = nk::basisOf(&srf, direction);
    if (!basis.valid() || basis.isClamped()) return;
    nk::Surface trimmed = nk::clamped(nk::flatten(&srf), direction);
    // The form is carried over because matchKnots reads it after the merge, to decide whether the
    // outer knots are spread again.
    trimmed.form(direction) = srf.*nk::axisOf(direction).form;
    nk::assign(&srf, trimmed);
}

/// Clamping comes first: only then does mapping the outermost knots give `b` the domain of `a`.
void mergeKnots(nk_surface& a, nk_surface& b, Direction direction) {
    clampEnds(a, direction);
    clampEnds(b, direction);
    const nk::Interval domain = nk::domainOf(a)[direction];
    mapKnots(&b, direction, domain.lo, domain.hi);
    // Taken before the knots of `b` go into `a`; a list made later would hand `b` its own knots
    // back.
    const std::vector<KnotRun> knotsOfA = innerKnots(a, direction);
    for (const KnotRun& knot : innerKnots(b, direction)) addKnot(a, direction, knot.value, knot.multiplicity);
    for (const KnotRun& knot : knotsOfA) addKnot(b, direction, knot.value, knot.multiplicity);
}

/// Spaces the outer knots of both surfaces like the spans at the opposite end of `a`.
void continueKnots(nk_surface& a, nk_surface& b, Direction direction) {
    const nk::Basis basis = nk::basisOf(&a, direction);
    if (!basis.valid() || basis.degree < 2) return;
    const auto length = [&](int span) { return basis.range(span).length(); };
    for (nk_surface* srf : {&a, &b}) {
        // If `a` has degree 3, ends at 10 and starts with spans of length 1 and 2, the knots
        // behind the end become 11 and 13.
        modifyEndKnots(srf, direction, End::Finish, true, length(basis.degree), length(basis.degree + 1));
        modifyEndKnots(srf, direction, End::Start, true, length(basis.count() - 1), length(basis.count() - 2));
    }
}

// Returns 0 and changes nothing when nodes are missing or just one of the surfaces is open; closed
// and periodic count alike. Degrees are neither compared nor changed here.
int matchKnots(nk_surface* a, nk_surface* b, Direction direction) {
    const auto form = nk::axisOf(direction).form;
    if (!nk::hasNodes(a) || !nk::hasNodes(b) || (a->*form == NK_OPEN) != (b->*form == NK_OPEN)) return 0;
    mergeKnots(*a, *b, direction);
    if (a->*form != NK_OPEN) continueKnots(*a, *b, direction);
    return 1;
}

void makeCompatible(nk_surface** a, nk_surface** b, Direction direction) {
    if (!a || !*a || !b || !*b) return;
    matchDegrees(**a, **b, direction, false);
    const auto form = nk::axisOf(direction).form;
    // Relabelling a closed surface as open lets it pass the form test of matchKnots beside an open
    // one, and keeps its ends clamped.
    for (nk_surface* srf : {*a, *b})
        if (srf->*form == NK_CLOSED) srf->*form = NK_OPEN;
    matchKnots(*a, *b, direction);
}

}  // namespace

void quillory::mapKnots(nk_surface* srf, Direction direction, double a, double b) {
    nk::Basis basis = nk::basisOf(srf, direction);
    if (!basis.valid() || !(a < b)) return;
    // Measured from the second knot to the last but one. At clamped ends these are the ends of the
    // domain; otherwise the domain comes to lie inside `a` to `b`.
    const nk::Interval outermost{basis.knots[1], basis.knots[basis.knots.size() - 2]};
    const double scale = (b - a) / outermost.length();
    // The upper end is set to `b` outright, because scaling could miss it by a rounding error.
    // Mapping 2 to 6 onto 0 to 1 has scale 0.25 and takes knot 3 to 0.25.
    for (double& knot : basis.knots) knot = knot == outermost.hi ? b : (knot - outermost.lo) * scale + a;
    nk::setKnots(*srf, direction, basis);
}

void nk_srf_reparamU(nk_surface* srf, double a, double b) { mapKnots(srf, Direction::U, a, b); }
void nk_srf_reparamV(nk_surface* srf, double a, double b) { mapKnots(srf, Direction::V, a, b); }

void MS_match_degree(nk_surface* a, nk_surface* b) {
    if (!a || !b) return;
    matchDegrees(*a, *b, Direction::U, true);
    matchDegrees(*a, *b, Direction::V, true);
}

void MS_make_compatible_U(nk_surface** a, nk_surface** b) { makeCompatible(a, b, Direction::U); }
void MS_make_compatible_V(nk_surface** a, nk_surface** b) { makeCompatible(a, b, Direction::V); }

int make_surfaces_Ucompatible(nk_surface* a, nk_surface* b) { return matchKnots(a, b, Direction::U); }
int make_surfaces_Vcompatible(nk_surface* a, nk_surface* b) { return matchKnots(a, b, Direction::V); }

void nk_srf_modkn_U0(nk_surface* srf, int spread, double d1, double d2) {
    modifyEndKnots(srf, Direction::U, End::Start, spread, d1, d2);
}
void nk_srf_modkn_Un(nk_surface* srf, int spread, double d1, double d2) {
    modifyEndKnots(srf, Direction::U, End::Finish, spread, d1, d2);
}
void nk_srf_modkn_V0(nk_surface* srf, int spread, double d1, double d2) {
    modifyEndKnots(srf, Direction::V, End::Start, spread, d1, d2);
}
void nk_srf_modkn_Vn(nk_surface* srf, int spread, double d1, double d2) {
    modifyEndKnots(srf, Direction::V, End::Finish, spread, d1, d2);
}
