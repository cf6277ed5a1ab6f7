/*
 * Evaluates and refines a spline curve made of a basis and one control vertex per basis function,
 * and converts it to and from kernel curves. TsplineCurve works through mBasis, which points to a
 * basis that TnubCurve or TnurbCurve holds as a member; sharing and unsharing therefore happen in
 * two parts, vertices in the base class and basis in the derived one. The refine methods insert
 * knots into a kernel curve and read it back with setCurve, so until that call this curve is
 * unchanged.
 */
#include <quillory/TsplineCurve.h>

#include "spline/basis_tools.h"
#include "spline/span_values.h"

#include <defn/spline_utils.h>
#include <quillory/nk_converters.h>

namespace {

// Tests against the whole knot sequence, not the parameter range: 9 knots allow intervals 0 to 7.
bool withinKnots(const TsplineBasis& basis, double t) {
    const int interval = basis.knots().findInterval(t, 0);
    return interval >= 0 && interval < basis.numberOfKnots() - 1;
}

}  // namespace

TsplineCurve::~TsplineCurve() = default;

// The basis is not assigned here; mBasis goes on pointing to this object's own one.
TsplineCurve& TsplineCurve::operator=(const TsplineCurve& other) {
    mCvs = other.mCvs;
    return *this;
}

TsplineCurve& TsplineCurve::reference(TsplineCurve& other) {
    mCvs.reference(other.mCvs);
    return *this;
}

void TsplineCurve::deepenShallowCopy() { mCvs.deepenShallowCopy(); }

DoubleVec TsplineCurve::evaluate(double t, int derivative) const {
    if (!fit::hasSpans(*mBasis)) return product(mCvs.columns(), mBasis->evaluate(t, derivative, 0));
    const int width = size();
    DoubleVec point(width);
    if (derivative < 0 || derivative >= order()) return point;
    const DoubleGenMat points = mCvs.columns();
    const auto* rational = dynamic_cast<const TnurbBasis*>(mBasis);
    if (!rational || rational->weightsAreOne(fit::kNegligible)) {
        const fit::SpanValues values(*mBasis, t, derivative, 0);
        for (int k = 0; k < values.count(); ++k)
            if (values[k] != 0) point.addScaled(values[k], points.col(values.function(k)));
        return point;
    }
    const DoubleVec& weights = rational->weights();
    // Numerators sum value * weight * point and denominators value * weight, for each derivative
    // up to the one wanted, because the quotient rule needs the lower ones. With values 0.5 and
    // 0.5, weights 1 and 3 and points 0 and 4, the sums are 6 and 2 and the curve is at 3.
    fit::WeightedSums sums(width, derivative, 0);
    for (int a = 0; a <= derivative; ++a) {
        const fit::SpanValues values(*mBasis, t, a, 0);
        double* sum = sums.numerator(a, 0);
        double total = 0;
        for (int k = 0; k < values.count(); ++k) {
            if (values[k] == 0) continue;
            const int i = values.function(k);
            const double factor = values[k] * weights[i];
            total += factor;
            for (int c = 0; c < width; ++c) sum[c] += factor * points(c, i);
        }
        sums.denominator(a, 0) = total;
    }
    sums.quotient(point.data());
    return point;
}

int TsplineCurve::ensurePeriodic() {
    fit::repeatPeriodicColumns(*mBasis, mCvs.columns());
    return 1;
}

int TsplineCurve::setCurve(const nk_spline* spline) {
    if (!spline || !mBasis->setBasis(spline)) return 0;
    // The basis is set first, because dimension() must already give the new number of vertices.
    mCvs.reference(TtupleVector(spline->dim, dimension()));
    return MC_nk_cvs_to_tv(spline, &mCvs);
}

// The caller owns the result. If filling fails, the handle frees the curve and null is returned.
nk_spline* TsplineCurve::makeNKCurve() const {
    nk::Owned<nk_spline> spline = fit::kernelSplineOver(*mBasis, size());
    return spline && fillNKCurve(spline.get(), 1) ? spline.release() : nullptr;
}

int TsplineCurve::fillNKCurve(nk_spline* spline, int fill) const {
    return MC_nk_tv_to_cvs(mCvs, spline, fill) && mBasis->fillBasis(spline);
}

int TsplineCurve::refine(const DoubleVec& knots) {
    const nk::Owned<nk_spline> spline(knots.empty() ? nullptr : makeNKCurve());
    if (!spline) return 0;
    for (int i = 0; i < knots.length(); ++i) {
        double inserted = 0;
        // Knots outside are passed over and a failed insertion does not stop the rest, so the
        // result tells only whether the curve was read back.
        if (withinKnots(*mBasis, knots[i])) MC_add_knot(spline.get(), knots[i], &inserted);
    }
    return setCurve(spline.get()) != 0;
}

int TsplineCurve::refine(double t, int multiplicity) {
    const nk::Owned<nk_spline> spline(multiplicity >= 1 && withinKnots(*mBasis, t) ? makeNKCurve() : nullptr);
    if (!spline) return 0;
    for (int i = 0; i < multiplicity; ++i) {
        const int spansBefore = spline->spans;
        // t takes the parameter the kernel hands back, so the next round aims at that same knot. A
        // span count that stands still means nothing was added, and the loop ends.
        if (!MC_add_knot(spline.get(), t, &t) || spline->spans == spansBefore) break;
    }
    return spline->spans != spans() && setCurve(spline.get());
}

std::ostream& operator<<(std::ostream& stream, const TsplineCurve& curve) {
    curve.printOn(stream);
    return stream;
}

TnubCurve::TnubCurve() : TnubCurve(3, TnubBasis()) {}

// Bases are built before members, so the base class may keep the address of mNubBasis but must not
// use it yet. The deepening then parts this basis from the other curve's.
TnubCurve::TnubCurve(const TnubCurve& other) : TsplineCurve(mNubBasis, other.cvs()), mNubBasis(other.mNubBasis) {
    mNubBasis.deepenShallowCopy();
}

TnubCurve::TnubCurve(const TnubBasis& basis, const TtupleVector& points)
    : TsplineCurve(mNubBasis, points), mNubBasis(basis) {
    ensurePeriodic();
}

// The dimension is asked of the argument, since mNubBasis does not exist yet at that point.
TnubCurve::TnubCurve(int spaceDimension, const TnubBasis& basis)
    : TsplineCurve(mNubBasis, spaceDimension, basis.dimension()), mNubBasis(basis) {}

TnubCurve::TnubCurve(int spaceDimension, int order, const DoubleVec& knots, int periodic)
    : TnubCurve(spaceDimension, TnubBasis(knots, order, periodic)) {}

TnubCurve::TnubCurve(int spaceDimension, int order, int count, int periodic)
    : TnubCurve(spaceDimension, TnubBasis(count, order, periodic)) {}

TnubCurve& TnubCurve::reference(TnubCurve& other) {
    TsplineCurve::reference(other);
    mNubBasis.reference(other.mNubBasis);
    return *this;
}

void TnubCurve::deepenShallowCopy() {
    TsplineCurve::deepenShallowCopy();
    mNubBasis.deepenShallowCopy();
}

TnurbCurve::TnurbCurve() : TnurbCurve(3, TnurbBasis()) {}

TnurbCurve::TnurbCurve(const TnurbCurve& other) : TsplineCurve(mNurbBasis, other.cvs()), mNurbBasis(other.mNurbBasis) {
    mNurbBasis.deepenShallowCopy();
}

// ensurePeriodic waits for the body, as it goes through mBasis to a member that is built after the
// base class.
TnurbCurve::TnurbCurve(const TnurbBasis& basis, const TtupleVector& points)
    : TsplineCurve(mNurbBasis, points), mNurbBasis(basis) {
    ensurePeriodic();
}

TnurbCurve::TnurbCurve(int spaceDimension, const TnurbBasis& basis)
    : TsplineCurve(mNurbBasis, spaceDimension, basis.dimension()), mNurbBasis(basis) {}

TnurbCurve::TnurbCurve(int spaceDimension, int order, const DoubleVec& knots, int periodic)
    : TnurbCurve(spaceDimension, TnurbBasis(knots, order, periodic)) {}

TnurbCurve::TnurbCurve(int spaceDimension, int order, const DoubleVec& knots, const DoubleVec& weights, int periodic)
    : TnurbCurve(spaceDimension, TnurbBasis(knots, order, weights, periodic)) {}

TnurbCurve::TnurbCurve(int spaceDimension, int order, int count, int periodic)
    : TnurbCurve(spaceDimension, TnurbBasis(count, order, periodic)) {}

TnurbCurve& TnurbCurve::reference(TnurbCurve& other) {
    TsplineCurve::reference(other);
    mNurbBasis.reference(other.mNurbBasis);
    return *this;
}

// After reference() both halves are shared, so both must be parted here.
void TnurbCurve::deepenShallowCopy() {
    TsplineCurve::deepenShallowCopy();
    mNurbBasis.deepenShallowCopy();
}
