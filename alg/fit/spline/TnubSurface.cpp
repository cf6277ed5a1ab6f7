/*
 * Ties the control points in TsplineSurface to a basis that the surface itself owns. The two are
 * separate state, so sharing and deepening have to treat both.
 */
#include <quillory/TsplineSurface.h>

TnubSurface::TnubSurface() : TnubSurface(3, TnubSurfaceBasis()) {}

// The base class is built before mNubBasis, so its constructor may keep the reference but must not
// read the basis yet. The deepening then separates this surface from other.
TnubSurface::TnubSurface(const TnubSurface& other)
    : TsplineSurface(mNubBasis, other.cvs()), mNubBasis(other.mNubBasis) {
    deepenShallowCopy();
}

TnubSurface::TnubSurface(const TnubSurfaceBasis& basis, const TtupleMatrix& points)
    : TsplineSurface(mNubBasis, points), mNubBasis(basis) {
    // Has to wait for the body, where mNubBasis exists.
    ensurePeriodic();
}

// Takes the sizes from the argument, because mNubBasis is not built yet.
TnubSurface::TnubSurface(int spaceDimension, const TnubSurfaceBasis& basis)
    : TsplineSurface(mNubBasis, spaceDimension, basis.uDimension(), basis.vDimension()), mNubBasis(basis) {}

TnubSurface::TnubSurface(int spaceDimension, int uOrder, const DoubleVec& uKnots, int vOrder, const DoubleVec& vKnots,
                         int uPeriodic, int vPeriodic)
    : TnubSurface(spaceDimension, TnubSurfaceBasis(uKnots, vKnots, uOrder, vOrder, uPeriodic, vPeriodic)) {}

TnubSurface::TnubSurface(int spaceDimension, int uOrder, int uCount, int vOrder, int vCount, int uPeriodic,
                         int vPeriodic)
    : TnubSurface(spaceDimension, TnubSurfaceBasis(uCount, vCount, uOrder, vOrder, uPeriodic, vPeriodic)) {}

TnubSurface& TnubSurface::reference(TnubSurface& other) {
    TsplineSurface::reference(other);
    mNubBasis.reference(other.mNubBasis);
    return *this;
}

void TnubSurface::deepenShallowCopy() {
    TsplineSurface::deepenShallowCopy();
    mNubBasis.deepenShallowCopy();
}
