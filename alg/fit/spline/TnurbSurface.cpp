/*
 * Ties control points to a rational basis owned by the surface, and writes both into an nk
 * surface. Copying, sharing and deepening have to treat the points and mNurbBasis alike.
 * fillNKSurface writes the basis first, then the points, then the weights if the node is rational.
 */
#include <quillory/TsplineSurface.h>

#include "spline/basis_tools.h"

#include <nk/nodes.h>
#include <quillory/nk_converters.h>

TnurbSurface::TnurbSurface() : TnurbSurface(3, TnurbSurfaceBasis()) {}

// mNurbBasis is built after the base class, which may therefore keep the reference but not use it
// yet. The deepening ends the sharing with other.
TnurbSurface::TnurbSurface(const TnurbSurface& other)
    : TsplineSurface(mNurbBasis, other.cvs()), mNurbBasis(other.mNurbBasis) {
    deepenShallowCopy();
}

TnurbSurface::TnurbSurface(const TnurbSurfaceBasis& basis, const TtupleMatrix& points)
    : TsplineSurface(mNurbBasis, points), mNurbBasis(basis) {
    ensurePeriodic();
}

TnurbSurface::TnurbSurface(int spaceDimension, const TnurbSurfaceBasis& basis)
    : TsplineSurface(mNurbBasis, spaceDimension, basis.uDimension(), basis.vDimension()), mNurbBasis(basis) {}

TnurbSurface::TnurbSurface(int spaceDimension, int uOrder, const DoubleVec& uKnots, int vOrder, const DoubleVec& vKnots,
                           int uPeriodic, int vPeriodic)
    : TnurbSurface(spaceDimension, TnurbSurfaceBasis(uKnots, vKnots, uOrder, vOrder, uPeriodic, vPeriodic)) {}

TnurbSurface::TnurbSurface(int spaceDimension, const DoubleGenMat& weights, int uOrder, const DoubleVec& uKnots,
                           int vOrder, const DoubleVec& vKnots, int uPeriodic, int vPeriodic)
    : TnurbSurface(spaceDimension, TnurbSurfaceBasis(uKnots, vKnots, weights, uOrder, vOrder, uPeriodic, vPeriodic)) {}

TnurbSurface::TnurbSurface(int spaceDimension, int uOrder, int uCount, int vOrder, int vCount, int uPeriodic,
                           int vPeriodic)
    : TnurbSurface(spaceDimension, TnurbSurfaceBasis(uCount, vCount, uOrder, vOrder, uPeriodic, vPeriodic)) {}

TnurbSurface& TnurbSurface::reference(TnurbSurface& other) {
    TsplineSurface::reference(other);
    mNurbBasis.reference(other.mNurbBasis);
    return *this;
}

void TnurbSurface::deepenShallowCopy() {
    TsplineSurface::deepenShallowCopy();
    mNurbBasis.deepenShallowCopy();
}

// Returns 0 at the first step that fails, so the surface may then be partly filled.
int TnurbSurface::fillNKSurface(nk_surface* surface, int fill) const {
    if (!surface || !mNurbBasis.fillBasis(surface) || !MS_nk_tm_to_cvs(cvs(), surface, fill)) return 0;
    if (nk::rationalityOf(*surface)) {
        int number = 0;
        nk::forEachCv(*surface, [&](double* cv) {
            // The weight sits behind the dim coordinates. The indices take u as running fastest:
            // with uDimension() of 4, number 6 is u = 2 and v = 1. Writing after MS_nk_tm_to_cvs
            // makes these weights the ones that stay.
            cv[surface->dim] = mNurbBasis.weight(number % uDimension(), number / uDimension());
            ++number;
        });
    }
    // Comes last, once knots, points and weights are all in place.
    fit::renewDerivedData(*surface);
    return 1;
}
