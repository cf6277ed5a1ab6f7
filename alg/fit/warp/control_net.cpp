/*
 * Gives the refits their access to a compact surface: the basis functions that act at a parameter,
 * addressed by distinct control point, and the coordinates of single control points. The printing
 * functions write the same surface's knots, forms and sizes to standard output.
 */
#include "control_net.h"

#include <algorithm>
#include <iostream>

namespace skVek::refit {
namespace {

void printKnots(char name, const nk::Basis& basis) {
    std::cout << name << "Knots: ";
    const int count = static_cast<int>(basis.knots.size());
    for (int i = 0; i < count; ++i)
        std::cout << (i >= basis.degree && i + 1 < count ? "*" : "") << basis.knots[i] << " ";
    std::cout << std::endl;
    const nk::Interval domain = count > 0 ? basis.domain() : nk::Interval{};
    std::cout << name << " Domain:" << domain.lo << " " << domain.hi << std::endl;
}

}  // namespace

// The basis is kept by reference, so an Axis must not outlive its surface.
Axis::Axis(const skNK::nkCompactSurface& surface, nk::Direction direction)
    : basis(surface.basis(direction)),
      periodic((direction == nk::Direction::U ? surface.m_formu : surface.m_formv) == NK_PERIODIC) {}

// At most degree + 1 functions act on a span, the first being span - degree. In a cubic periodic
// direction with 6 distinct points, span 7 gives 4, 5, 6 and 7, which wrap to 4, 5, 0 and 1. Zero
// values are dropped, so there may be fewer terms. With no more than `degree` periodic spans, an
// index can occur twice.
Combination Axis::functionsAt(double t, int derivative) const {
    const int span = basis.findSpan(t);
    nk::BasisValues values;
    basis.evaluate(span, t, derivative, values);
    Combination terms;
    terms.reserve(basis.degree + 1);
    for (int k = 0; k <= basis.degree; ++k)
        if (values[derivative][k] != 0) terms.push_back({wrap(span - basis.degree + k), values[derivative][k]});
    return terms;
}

// The weight of a rational point follows its m_dim coordinates, so the copy must stop before it.
skLinear::Point cvOf(const skNK::nkCompactSurface& surface, int i, int j) {
    skLinear::Point point;
    std::copy_n(surface.cv(i, j), std::min(surface.m_dim, 3), point.data());
    return point;
}

// Writes one stored point only. In a periodic direction the caller must also write its
// repetitions, and call `modified` once the net is complete.
void setCv(skNK::nkCompactSurface& surface, int i, int j, const skLinear::Point& point) {
    std::copy_n(point.data(), std::min(surface.m_dim, 3), surface.cv(i, j));
}

void printKnotsAndForms(const skNK::nkCompactSurface& surface, int poleU, int poleV) {
    std::cout << "nkCompactSurface" << std::endl;
    printKnots('u', surface.basis(nk::Direction::U));
    printKnots('v', surface.basis(nk::Direction::V));
    std::cout << "m_formu=" << surface.m_formu << ",m_formv=" << surface.m_formv << std::endl;
    std::cout << "m_poleu=" << poleU << ",m_polev=" << poleV << std::endl;
}

void printSizes(const skNK::nkCompactSurface& surface, int countU, int countV) {
    std::cout << "m_rat=" << (surface.m_rat != 0) << std::endl;
    std::cout << "m_degu=" << surface.m_degu << ",m_degv=" << surface.m_degv << std::endl;
    std::cout << "m_spanu=" << surface.m_spanu << ",m_spanv=" << surface.m_spanv << std::endl;
    std::cout << "uNumCVs=" << countU << std::endl;
    std::cout << "vNumCVs=" << countV << std::endl;
    std::cout << "nCV=" << countU * countV << std::endl;
}

}  // namespace skVek::refit
