/*
 * Edits the ends of knot columns and evaluates B-spline basis functions over them. Piling repeats
 * the inner end knot outwards, and unpiling writes given knots back into those places. Both basis
 * routines run the same recurrence, once with polynomials as matrices and once with plain numbers.
 * The recurrence starts from the one span that holds the parameter, so a parameter outside the
 * knots gives zeros throughout.
 */
#include <quillory/mm_nurb_knot.h>

#include "matrix/mm_private.h"

#include <algorithm>
#include <vector>

using namespace quillory;

namespace {

// Either bit of a pair is enough to select that end, as the masks are tested for any common bit.
constexpr int kStartFlags = 1 | 4;
constexpr int kEndFlags = 2 | 8;

bool isColumnLongerThan(const MM_MATRIX* knots, int count) {
    return knots && knots->ncols == 1 && count >= 0 && knots->nrows > count;
}

/// The index of the non-empty span that holds `x`, or a value that indexes no span.
int spanHolding(const MM_MATRIX* knots, double x) {
    const double* begin = entries(knots);
    const double* end = begin + knots->nrows;
    // `upper_bound` skips repeated knots, and the last knot is counted to the span before it. For
    // {0, 0, 1, 1} both x = 0 and x = 1 give span 1. An x below the knots gives -1, and one above
    // gives the index of the last knot, where no span starts.
    const double* above = x == end[-1] ? std::lower_bound(begin, end, x) : std::upper_bound(begin, end, x);
    return static_cast<int>(above - begin) - 1;
}

/// The Cox-de Boor recurrence over numbers or polynomials. `ramp(f, from, to)` multiplies `f` by the linear function
/// that is 0 at `from` and 1 at `to`, or by 0 where the two coincide.
template <class Constant, class Ramp, class Add>
auto basisFunctions(const MM_MATRIX* knots, int order, double x, Constant constant, Ramp ramp, Add add) {
    const double* t = entries(knots);
    const int span = spanHolding(knots, x);
    std::vector<decltype(constant(0.0))> basis;
    // There is one function of order 1 per span, and each pass below drops one, which leaves
    // `nrows - order`.
    for (int i = 0; i < knots->nrows - 1; ++i) basis.push_back(constant(i == span ? 1.0 : 0.0));
    for (int d = 2; d <= order; ++d) {
        // Going upwards allows the update in place, since entry `i` needs the old entry `i + 1`.
        // For {0, 0, 1, 1}, order 2 and x = 0.25, {0, 1, 0} becomes {0.75, 0.25}.
        for (int i = 0; i < knots->nrows - d; ++i)
            basis[i] = add(ramp(basis[i], t[i], t[i + d - 1]), ramp(basis[i + 1], t[i + d], t[i + 1]));
        basis.pop_back();
    }
    return basis;
}

OwnedMatrix polynomial(std::initializer_list<double> coefficients) {
    OwnedMatrix result(MM_matrix_new(static_cast<int>(coefficients.size()), 1));
    if (result) std::copy(coefficients.begin(), coefficients.end(), entries(result.get()));
    return result;
}

}  // namespace

// With degree 2 and both ends selected, {0, 1, 2, 3, 4, 5} becomes {2, 2, 2, 3, 3, 3}.
void MM_knot_pile(MM_MATRIX* knots, int degree, int flags) {
    if (!isColumnLongerThan(knots, degree)) return;
    double* t = entries(knots);
    const int lastInner = knots->nrows - 1 - degree;
    if (flags & kStartFlags) std::fill_n(t, degree, t[degree]);
    if (flags & kEndFlags) std::fill_n(t + lastInner + 1, degree, t[lastInner]);
}

// Each end has `degree + 1` places but only `degree` given knots, so the outermost one is written
// twice: `start` = {0, 1} gives 0, 0, 1. A missing array for a selected end leaves both ends
// unchanged.
void MM_knot_unpile(MM_MATRIX* knots, int degree, int flags, const double* start, const double* end) {
    const bool atStart = flags & kStartFlags;
    const bool atEnd = flags & kEndFlags;
    if (degree < 2 || !isColumnLongerThan(knots, degree) || (atStart && !start) || (atEnd && !end)) return;
    double* t = entries(knots);
    if (atStart) {
        std::copy_n(start, degree, t + 1);
        t[0] = start[0];
    }
    if (atEnd) {
        std::copy_n(end, degree, t + knots->nrows - 1 - degree);
        t[knots->nrows - 1] = end[degree - 1];
    }
}

// Column `i` holds the coefficients of function `i` in ascending powers. `x` only selects the
// span, and the polynomials hold within that span. For {0, 0, 1, 1} and order 2 the columns are
// {1, -1} and {0, 1}, that is 1 - t and t.
MM_MATRIX* MM_nurb_basis(const MM_MATRIX* knots, int order, double x, MM_MATRIX** out) {
    if (order < 1 || !isColumnLongerThan(knots, order)) return nullptr;
    const std::vector<OwnedMatrix> basis = basisFunctions(
        knots, order, x, [](double value) { return polynomial({value}); },
        [](const OwnedMatrix& f, double from, double to) {
            // A zero slope turns the factor into the zero polynomial but keeps its two
            // coefficients, so all functions grow to `order` rows alike.
            const double slope = from == to ? 0.0 : 1.0 / (to - from);
            return OwnedMatrix(MM_poly_multiply(f.get(), polynomial({-from * slope, slope}).get(), nullptr));
        },
        [](const OwnedMatrix& a, const OwnedMatrix& b) { return OwnedMatrix(MM_poly_add(a.get(), b.get(), nullptr)); });

    const int count = static_cast<int>(basis.size());
    MM_MATRIX* result = resultMatrix(order, count, out);
    for (int i = 0; i < count; ++i) MM_matrix_submatrix_set(result, 0, i, basis[i].get());
    return result;
}

MM_MATRIX* MM_nurb_basis_values(const MM_MATRIX* knots, int order, double x, MM_MATRIX** out) {
    if (order < 1 || !isColumnLongerThan(knots, order)) return nullptr;
    const std::vector<double> values = basisFunctions(
        knots, order, x, [](double value) { return value; },
        [x](double f, double from, double to) { return from == to ? 0.0 : f * (x - from) / (to - from); },
        [](double a, double b) { return a + b; });
    MM_MATRIX* result = resultMatrix(static_cast<int>(values.size()), 1, out);
    if (result) std::copy(values.begin(), values.end(), entries(result));
    return result;
}
