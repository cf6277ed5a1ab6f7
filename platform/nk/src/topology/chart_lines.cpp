/*
 * Speeds up the evaluation of a chart at parameters known in advance. The constructor stores the
 * basis values at those parameters, and keptRows adds the sums of control points over u the first
 * time a stored u meets a span of v. For later points on that u and span only the sum over v is
 * left. Parameters that were not prepared still work, with their basis values computed on the
 * spot, and points outside the trusted range go to Chart::evaluate. The chart must outlive this
 * object, which keeps a pointer to it.
 */
#include "chart_lines.h"

#include <bit>
#include <cstdint>

namespace nk {
namespace {

/// Past this the sums of rows are not kept, and each point sums its own.
constexpr std::size_t kMostRowBytes = std::size_t{8} << 20;

std::uint64_t bitsOf(double t) { return std::bit_cast<std::uint64_t>(t); }

}  // namespace

void ChartLines::Lines::fill(const Basis& basis, int form, Interval range, std::vector<double> parameters) {
    // Points outside the range never reach the tables, so lines there would be of no use.
    std::erase_if(parameters, [&](double t) { return !range.contains(t); });
    std::sort(parameters.begin(), parameters.end());
    parameters.erase(
        std::unique(parameters.begin(), parameters.end(), [](double a, double b) { return bitsOf(a) == bitsOf(b); }),
        parameters.end());
    // The keys stay unwrapped, because basisAt looks a parameter up before it wraps it.
    at = std::move(parameters);
    width = basis.degree + 1;
    values.resize(at.size() * (kOrder + 1) * width);
    for (std::size_t line = 0; line < at.size(); ++line) {
        // As the surface evaluates itself.
        const double t = wrapped(at[line], basis.domain(), form);
        const int span = basis.findSpan(t);
        BasisValues own;
        evaluateBasis<kOrder>(basis.knots.data() + span, basis.degree, t, own);
        spans.push_back(span);
        for (int order = 0; order <= kOrder; ++order)
            std::copy_n(own[order], width,
                        values.begin() + static_cast<std::ptrdiff_t>((line * (kOrder + 1) + order) * width));
    }
    index();
}

std::size_t ChartLines::Lines::slotOf(double t) const {
    const std::uint64_t bits = bitsOf(t);
    // The product wraps at 64 bits and the shift keeps its top bits, just enough to number the
    // slots.
    return static_cast<std::size_t>(((bits ^ bits >> 29) * 0x9e3779b97f4a7c15) >> shift);
}

void ChartLines::Lines::index() {
    // At most half of the slots are taken, so the search in find meets an empty one and ends. Five
    // lines give 16 slots and a shift of 60; the minimum of 8 keeps the shift below 64.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(8, 2 * at.size()));
    shift = 64 - std::countr_zero(size);
    slots.assign(size, -1);
    for (int line = 0; line < std::ssize(at); ++line) {
        // A taken slot sends the line on to the next, round the end of the table. find has to step
        // in the same way.
        std::size_t slot = slotOf(at[line]);
        while (slots[slot] >= 0) slot = (slot + 1) & (size - 1);
        slots[slot] = line;
    }
}

// By the bits, as zeros of either sign compare equal but need not give the same sums.
int ChartLines::Lines::find(double t) const {
    for (std::size_t slot = slotOf(t);; slot = (slot + 1) & (slots.size() - 1)) {
        const int line = slots[slot];
        if (line < 0 || bitsOf(at[line]) == bitsOf(t)) return line;
    }
}

ChartLines::ChartLines(const Chart& chart, std::vector<double> u, std::vector<double> v)
    : mChart(&chart), mUsable(chart.valid() && chart.surface().dim == SpaceLayout::dim) {
    if (!mUsable) return;
    const Surface& surface = chart.surface();
    mU.fill(surface.u, surface.formU, chart.trusted().u, std::move(u));
    mV.fill(surface.v, surface.formV, chart.trusted().v, std::move(v));
    // Without lines in both directions no rows are kept, but the basis values of the other
    // direction still serve.
    if (mU.at.empty() || mV.at.empty()) return;
    const auto [lowest, highest] = std::minmax_element(mV.spans.begin(), mV.spans.end());
    mFirstSpan = *lowest;
    mSpanCount = *highest - *lowest + 1;
    // Neighbouring spans share all but one of their rows. Lines in spans 3 to 5 at degree 3 make 3
    // spans and 3 + 3 = 6 rows.
    mRowCount = mSpanCount + surface.v.degree;
    const std::size_t rows = mU.at.size() * static_cast<std::size_t>(mRowCount) * (kOrder + 1);
    // mHasRows then stays empty, which tells keptRows that there is no store.
    if (rows * sizeof(SpaceHomogeneous<true>) > kMostRowBytes) return;
    (surface.rational ? mRationalRows.resize(rows) : mPolynomialRows.resize(rows));
    mHasRows.resize(mU.at.size() * static_cast<std::size_t>(mSpanCount));
}

// The result points either into `lines` or into `own`, so `own` must live as long as the result is
// used. The last member is the distance between derivative orders, which differs between the two.
ChartLines::At ChartLines::basisAt(const Lines& lines, const Basis& basis, int form, double t, BasisValues& own) {
    if (const int line = lines.find(t); line >= 0)
        return {line, lines.spans[line],
                lines.values.data() + static_cast<std::size_t>(line) * (kOrder + 1) * lines.width, lines.width};
    t = wrapped(t, basis.domain(), form);
    const int span = basis.findSpan(t);
    evaluateBasis<kOrder>(basis.knots.data() + span, basis.degree, t, own);
    return {-1, span, own[0], NK_MAX_DEGREE + 1};
}

SurfacePoint ChartLines::evaluate(Vec2 uv) const {
    if (!mUsable || !mChart->trusted().contains(uv)) return mChart->evaluate(uv);
    const Surface& surface = mChart->surface();
    BasisValues ownU, ownV;
    const At u = basisAt(mU, surface.u, surface.formU, uv.x, ownU);
    const At v = basisAt(mV, surface.v, surface.formV, uv.y, ownV);
    return surface.rational ? evaluate<true>(u, v) : evaluate<false>(u, v);
}

void ChartLines::spread(const At& u, int degree, BasisOf<Lanes>& basis) {
    for (int order = 0; order <= kOrder; ++order)
        for (int i = 0; i <= degree; ++i) basis[order][i] = filled<Lanes>(u[order][i]);
}

template <bool Rational>
void ChartLines::sumRows(const At& u, int spanV, SpaceHomogeneous<Rational>* rows) const {
    BasisOf<Lanes> basisU;
    spread(u, mChart->surface().u.degree, basisU);
    for (int j = 0; j <= mChart->surface().v.degree; ++j)
        sumRow<Rational>(basisU, u.span, spanV, j, rows + j * (kOrder + 1));
}

// The same sums, in the same order, as the surface's own evaluation.
template <bool Rational>
void ChartLines::sumRow(const BasisOf<Lanes>& basisU, int spanU, int spanV, int j,
                        SpaceHomogeneous<Rational>* row) const {
    const Surface& surface = mChart->surface();
    // Starts at the first control point that acts on the span. For spans 5 and 4 at degrees 3 and
    // 2, row 0 begins at coefficient (2, 2).
    const ArrayCursor cursor{surface.coef(spanU - surface.u.degree, spanV - surface.v.degree + j),
                             static_cast<std::size_t>(surface.stride()), 0};
    SpaceHomogeneous<Rational> sums[kOrder + 1];
    nk::sumRow<kOrder>(cursor, SpaceLayout{surface.rational ? NK_PREMULTIPLIED : NK_POLYNOMIAL}, surface.u.degree,
                       basisU, sums);
    std::copy_n(sums, kOrder + 1, row);
}

template <bool Rational>
const SpaceHomogeneous<Rational>* ChartLines::keptRows(const At& u, int spanV) const {
    // Only u has to be a stored line; v may be any parameter in a covered span, as the sums do not
    // depend on it.
    const int spanIndex = spanV - mFirstSpan;
    if (u.line < 0 || mHasRows.empty() || spanIndex < 0 || spanIndex >= mSpanCount) return nullptr;
    SpaceHomogeneous<Rational>* kept =
        rows<Rational>().data() + (static_cast<std::size_t>(u.line) * mRowCount + spanIndex) * (kOrder + 1);
    // Flags count spans while rows are shared between them, so a row may be summed again, with the
    // same result. As this writes to the store, threads must not evaluate through one object at
    // the same time.
    if (char& has = mHasRows[static_cast<std::size_t>(u.line) * mSpanCount + spanIndex]; !has) {
        sumRows<Rational>(u, spanV, kept);
        has = true;
    }
    return kept;
}

template <bool Rational>
SurfacePoint ChartLines::evaluate(const At& u, const At& v) const {
    const int degreeV = mChart->surface().v.degree;
    SpanSums<kOrder, Rational, SpaceHomogeneous<Rational>> sums;
    const auto inV = [&](int j) {
        std::array<Lanes, kOrder + 1> values;
        for (int order = 0; order <= kOrder; ++order) values[order] = filled<Lanes>(v[order][j]);
        return values;
    };
    // Both branches take their rows from sumRow and add them in the same order, so a point does
    // not depend on whether its rows were kept.
    if (const SpaceHomogeneous<Rational>* kept = keptRows<Rational>(u, v.span)) {
        for (int j = 0; j <= degreeV; ++j) sums.add(inV(j).data(), kept + j * (kOrder + 1));
    } else {
        BasisOf<Lanes> basisU;
        spread(u, mChart->surface().u.degree, basisU);
        for (int j = 0; j <= degreeV; ++j) {
            SpaceHomogeneous<Rational> row[kOrder + 1];
            sumRow<Rational>(basisU, u.span, v.span, j, row);
            sums.add(inV(j).data(), row);
        }
    }
    return sums.point();
}

}  // namespace nk
