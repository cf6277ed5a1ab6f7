/*
 * Keeps a list of constraints for a linear program and writes their equations as rows of a shared
 * system. The list owns a constraint from addConstraint until takeOutConstraint hands it back to
 * the caller. Rows come only from the dot form, where each coordinate of a control point has its
 * own column; the tuple form yields none.
 */
#include <quillory/TsurfaceConstraintList.h>

#include "constraints/system_rows.h"

#include <quillory/TsplineSurface.h>

#include <string_view>

// A sense outside the eight letters becomes 'E', and a negative equation count becomes 0.
TlpSurfaceConstraint::TlpSurfaceConstraint(char sense, int equations)
    : mSense(std::string_view("EGHLQRST").find(sense) == std::string_view::npos ? 'E' : sense),
      mEquations(std::max(equations, 0)) {}

TlpSurfaceConstraint::~TlpSurfaceConstraint() = default;

TlpSCListElement::~TlpSCListElement() = default;

void TsurfaceConstraintListLP::addConstraint(TlpSurfaceConstraint* constraint) {
    if (constraint) append(std::make_unique<TlpSCListElement>(constraint));
}

TlpSurfaceConstraint* TsurfaceConstraintListLP::takeOutConstraint(TlpSCListElement* element) {
    const auto removed = remove(element);
    return removed ? element->mConstraint.release() : nullptr;
}

int TsurfaceConstraintListLP::totalEquations(int) const {
    int total = 0;
    for (auto* element = first(); element; element = element->next()) total += element->constraint()->equations();
    return total;
}

int TsurfaceConstraintListLP::computeEquations(const TsplineSurface&, const IntVec&, DoubleGenMat&, TtupleVector&,
                                               SCharVec&, int) const {
    return 0;
}

int TsurfaceConstraintListLP::computeEquationsDot(const TsplineSurface& surface, const IntVec& rows, DoubleGenMat& lhs,
                                                  DoubleVec& rhs, SCharVec& senses, int colStart) const {
    const int total = totalEquations(surface.size());
    if (total == 0) return 0;
    const int cols = surface.basis().dimension() * surface.size();
    if (rows.length() != total || !fit::systemHas(lhs, rhs.length(), rows, colStart, cols)) return -1;

    // The view runs from colStart to the last column of lhs, so clearing the listed rows also
    // wipes columns beyond this surface's own; those before colStart keep their values.
    DoubleGenMat view = lhs.colBlock(colStart, lhs.cols() - colStart);
    fit::zeroRows(view, rows);
    fit::zeroRows(rhs, rows);
    int written = 0;
    // Each constraint gets the rows left over by those before it: with 2, 1 and 3 equations
    // written, they start at positions 0, 2 and 3.
    for (auto* element = first(); element; element = element->next())
        written += element->constraint()->computeEquationsDot(surface, fit::rowsFrom(rows, written), view, rhs, senses);
    return total;
}
