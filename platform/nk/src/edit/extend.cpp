/*
 * Lengthens splines and surfaces beyond their domains by letting the end spans run on. Everything
 * goes through extended(), which works on flattened values; a surface is passed to it as a curve,
 * one direction after the other. The records are written only at the end.
 */
#include <nk/extend.h>
#include <nk/flatten.h>
#include <nk/reshape.h>

#include "values/blocks.h"

namespace nk {
namespace {

/// `weightStride` is 0 for polynomial geometry.
Spline extended(const Spline& spline, Interval range, int weightStride) {
    const Interval domain = spline.domain();
    // Written as a negation so that NaN is refused along with a range that would shorten the
    // spline.
    if (!(range.lo <= domain.lo && range.hi >= domain.hi) || !std::isfinite(range.length())) return {};
    Spline longer = restricted(clamped(spline), range);
    // A long span can have negative weights although the denominator stays positive; shorter ones do not.
    for (int round = 0; weightStride && !hasPositiveWeights(longer.coefs, weightStride); ++round) {
        // Each round halves the spans that reach outside the old domain: [0, 1] extended to [0, 3]
        // is cut at 1.5, then at 0.75 and 2.25. If four rounds leave a weight that is not
        // positive, the extension fails.
        if (round == 4) return {};
        std::vector<double> knots;
        for (const int span : longer.basis.nonEmptySpans())
            if (const Interval piece = longer.basis.range(span); piece.lo < domain.lo || piece.hi > domain.hi)
                knots.push_back(piece.mid());
        longer = refined(longer, knots);
    }
    return longer;
}

int extendRecord(nk_spline* record, const Spline& spline, Interval range) {
    return assign(record, extended(spline, range, spline.rational ? spline.stride() : 0));
}

}  // namespace
}  // namespace nk

using namespace nk;

int nk_bs_xtd_left(nk_spline* spline, double start) {
    const Spline value = flatten(spline);
    return value.valid() && extendRecord(spline, value, {start, value.domain().hi});
}

int nk_bs_xtd_right(nk_spline* spline, double end) {
    const Spline value = flatten(spline);
    return value.valid() && extendRecord(spline, value, {value.domain().lo, end});
}

int nk_srf_ext_fract(nk_surface* surface, int, double vMin, double uMax, double vMax, double uMin) {
    Surface value = flatten(surface);
    if (!value.valid()) return 0;
    // Fractions of the domain length: on a u domain of [2, 6], uMin 0.25 and uMax 0.5 give [1, 8].
    // Negative amounts would shorten the domain, which extended() refuses.
    const Rect fractions{{-uMin, 1 + uMax}, {-vMin, 1 + vMax}};
    for (const Direction d : {Direction::U, Direction::V}) {
        if (value.form(d) == NK_PERIODIC || fractions[d] == Interval{0, 1}) continue;
        const Interval domain = value.domain()[d];
        const Spline longer = extended(asCurve(value, d), {domain.at(fractions[d].lo), domain.at(fractions[d].hi)},
                                       value.rational ? value.stride() : 0);
        // Only the local value has changed so far, so the surface is untouched even if U had
        // already succeeded.
        if (!longer.valid()) return 0;
        value = asSurface(longer, d, value);
    }
    return assign(surface, value);
}
