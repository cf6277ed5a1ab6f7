/*
 * Translates between the library's flat splines and surfaces, whose rational points are
 * premultiplied by their weight, and the compact classes, which keep plain points with the weight
 * behind them. Constructors divide the weights out and value() multiplies them back in, while
 * knots and forms pass unchanged. The compact surface can also be evaluated directly, without
 * converting it first.
 */
#include <nk/flatten.h>
#include <nk/nkCompactSpline.h>
#include <nk/nkCompactSurface.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

#include <numeric>

namespace skNK {
namespace {

enum class Storage { Cartesian, Homogeneous };

// Weights themselves stay as they are, and points that are not rational pass through untouched.
// With weight 2, the homogeneous (6, 4, 2) becomes (3, 2, 1), and back again.
std::vector<double> converted(std::vector<double> points, int dim, bool rational, Storage to) {
    for (std::size_t start = 0; rational && start < points.size(); start += dim + 1) {
        const double weight = points[start + dim];
        for (int k = 0; k < dim; ++k)
            points[start + k] = to == Storage::Cartesian ? points[start + k] / weight : points[start + k] * weight;
    }
    return points;
}

/// The basis functions at one parameter, with their first derivatives.
struct Weights {
    Weights(const nk::Basis& basis, int form, double t) {
        // Only a periodic direction wraps; otherwise a parameter outside the domain still picks an
        // end span, but is evaluated as given.
        if (form == NK_PERIODIC) t = basis.domain().wrap(t);
        const int span = basis.findSpan(t);
        first = span - basis.degree;
        basis.evaluate(span, t, 1, values);
    }

    int first;
    nk::BasisValues values;
};

// Accumulates weighted points along with the total of their factors, the numerator and denominator
// of a rational point.
struct Sum {
    nk::Vec3 point;
    double weight = 0;

    void add(double factor, const nk::Vec3& cv) {
        point += factor * cv;
        weight += factor;
    }
};

int countSpans(const nkCompactSurface& surface, nk::Direction direction) {
    return surface.valid() ? static_cast<int>(surface.basis(direction).nonEmptySpans().size()) : 0;
}

}  // namespace

nkCompactSpline::nkCompactSpline(const nk_spline* spline) {
    nk::Spline flat = nk::flatten(spline);
    // A curve that cannot be flattened leaves the object in its default state.
    if (!flat.valid()) return;
    // Has to come before the knots are moved out, since it needs their span count, and before the
    // conversion, which reads the members set here. The default knots and points it makes are then
    // replaced.
    initialize(flat.basis.spans(), flat.degree(), flat.form, flat.dim, flat.rational);
    mKnots = std::move(flat.basis.knots);
    mPoints = converted(std::move(flat.coefs), m_dim, m_rat, Storage::Cartesian);
}

// Discards the old content, even if the arguments turn out to be unusable.
void nkCompactSpline::initialize(int spans, int degree, int form, int dim, bool rational) {
    *this = {};
    if (spans < 1 || degree < 1 || dim < 1) return;
    m_span = spans;
    m_deg = degree;
    m_form = form;
    m_dim = dim;
    m_rat = rational;
    m_dimh = dim + rational;
    mKnots.resize(spans + 2 * degree + 1);
    // Unit steps starting at -degree put the domain at 0 to spans: 2 spans of degree 3 give the
    // knots -3 to 5.
    std::iota(mKnots.begin(), mKnots.end(), -degree);
    mPoints.resize(static_cast<std::size_t>(spans + degree) * m_dimh);
    // Points begin with weight 1, so that a rational spline is usable before its weights are set.
    for (int index = 0; rational && index < spans + degree; ++index) cv(index)[dim] = 1;
}

nk::Spline nkCompactSpline::value() const {
    // Without points there is nothing to convert, and the result is a default spline.
    if (mPoints.empty()) return {};
    nk::Spline spline({m_deg, mKnots}, m_dim, m_rat);
    spline.form = m_form;
    spline.coefs = converted(mPoints, m_dim, m_rat, Storage::Homogeneous);
    return spline;
}

nkCompactSurface::nkCompactSurface(const nk_surface* surface) : nkCompactSurface(nk::flatten(surface)) {}

nkCompactSurface::nkCompactSurface(const nk::Surface& surface) {
    // An invalid surface is not copied, so later queries find valid() false and answer with
    // defaults.
    if (!surface.valid()) return;
    mU = surface.u;
    mV = surface.v;
    m_spanu = mU.spans();
    m_spanv = mV.spans();
    m_degu = mU.degree;
    m_degv = mV.degree;
    m_formu = surface.formU;
    m_formv = surface.formV;
    m_dim = surface.dim;
    m_dimh = surface.stride();
    m_rat = surface.rational;
    mPoints = converted(surface.coefs, m_dim, m_rat, Storage::Cartesian);
}

nk::Surface nkCompactSurface::value() const {
    if (!valid()) return {};
    nk::Surface surface(mU, mV, m_dim, m_rat);
    surface.formU = m_formu;
    surface.formV = m_formv;
    surface.coefs = converted(mPoints, m_dim, m_rat, Storage::Homogeneous);
    return surface;
}

// An invalid surface reports the empty domain from 0 to 0.
void nkCompactSurface::getUDomain(double& min, double& max) const {
    min = valid() ? mU.domain().lo : 0;
    max = valid() ? mU.domain().hi : 0;
}

void nkCompactSurface::getVDomain(double& min, double& max) const {
    min = valid() ? mV.domain().lo : 0;
    max = valid() ? mV.domain().hi : 0;
}

void nkCompactSurface::determineSingularities() const {
    if (!valid()) return;
    const nk::Surface surface = value();
    const auto bit = [&](int side, int pole) {
        // A side is a pole if all its control points lie within the distance tolerance of one
        // another, measured by the diagonal of their box.
        return nk::sideCurve(surface, side).box().diagonal() <= NK_tol_dist ? pole : 0;
    };
    // Each value combines two flags, so one direction can have a pole at its start, at its end or
    // at both.
    m_poleu = bit(NK_SIDE_UMIN, NK_POLE_AT_START) | bit(NK_SIDE_UMAX, NK_POLE_AT_END);
    m_polev = bit(NK_SIDE_VMIN, NK_POLE_AT_START) | bit(NK_SIDE_VMAX, NK_POLE_AT_END);
}

// The point is always written and must not be null, while du and dv may be. An invalid surface
// yields the default result.
void nkCompactSurface::eval(double u, double v, double* point, double* du, double* dv) const {
    nk::SurfacePoint result;
    if (valid()) {
        const Weights alongU(mU, m_formu, u);
        const Weights alongV(mV, m_formv, v);
        Sum sum, sumU, sumV;
        for (int j = 0; j <= m_degv; ++j) {
            for (int i = 0; i <= m_degu; ++i) {
                const double* stored = cv(alongU.first + i, alongV.first + j);
                const nk::Vec3 position = nk::Vec3::load(stored, m_dim);
                const double weight = m_rat ? stored[m_dim] : 1;
                // Stored points are not premultiplied, so the weight enters through the factor.
                sum.add(weight * alongU.values[0][i] * alongV.values[0][j], position);
                sumU.add(weight * alongU.values[1][i] * alongV.values[0][j], position);
                sumV.add(weight * alongU.values[0][i] * alongV.values[1][j], position);
            }
        }
        result.point = sum.point / sum.weight;
        // The quotient rule: with S = A / w, the derivative is (A' - w' S) / w. This is why the
        // point is computed first. For a polynomial surface w is 1 and w' is 0, up to rounding.
        result.du = (sumU.point - sumU.weight * result.point) / sum.weight;
        result.dv = (sumV.point - sumV.weight * result.point) / sum.weight;
    }
    result.point.store(point);
    if (du) result.du.store(du);
    if (dv) result.dv.store(dv);
}

// Every call returns the same static object whatever the surface, so the caller does not own it
// and must not delete it.
nkCompactSurfaceEval* getSurfaceEvalCtx(const nkCompactSurface&) {
    static nkCompactSurfaceEval shared;
    return &shared;
}

// Nothing to release, as the context is shared and lives until the program ends.
void returnSurfaceEvalCtx(nkCompactSurfaceEval*) {}

// Repeated knots enclose no parameter range and are not counted; an invalid surface has 0 spans.
int numNonTrivialUSpans(const nkCompactSurface& surface) { return countSpans(surface, nk::Direction::U); }

int numNonTrivialVSpans(const nkCompactSurface& surface) { return countSpans(surface, nk::Direction::V); }

}  // namespace skNK
