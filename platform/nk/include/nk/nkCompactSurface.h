#pragma once

#include <nk/Surface.h>

namespace skNK {

/// An evaluation context. Evaluation reads the surface as it stands, so a context holds nothing and never goes stale.
struct nkCompactSurfaceEval {};

/// A surface in flat arrays, whose control points callers may write. Copies are deep. A periodic direction stores its
/// overlapping control points as copies. Threads may share one that nobody writes.
class NK_EXPORT nkCompactSurface {
public:
    nkCompactSurface() = default;
    /// Not `valid()` for null.
    explicit nkCompactSurface(const nk_surface* surface);
    explicit nkCompactSurface(const nk::Surface& surface);

    bool valid() const { return !mPoints.empty(); }
    /// `nk::toRecord` makes a kernel surface of it.
    nk::Surface value() const;

    const nk::Basis& basis(nk::Direction direction) const { return direction == nk::Direction::U ? mU : mV; }
    /// Index 0 starts the domain; indices run from -degree to spans + degree.
    const double* knotsU() const { return mU.knots.data() + m_degu; }
    const double* knotsV() const { return mV.knots.data() + m_degv; }
    void getUDomain(double& min, double& max) const;
    void getVDomain(double& min, double& max) const;

    /// `m_dimh` values: Cartesian coordinates, then the weight if rational. u runs fastest.
    double* cv(int i, int j) { return &mPoints[offsetOf(i, j)]; }
    const double* cv(int i, int j) const { return &mPoints[offsetOf(i, j)]; }
    /// To be called after control points were written. It forgets the pole masks.
    void modified() { m_poleu = m_polev = 0; }
    /// Sets the `nk_pole` bits of the sides that are single points within `NK_tol_dist`.
    void determineSingularities() const;

    /// Each result has three coordinates, zero unless the surface is `valid()`. The derivatives may be null.
    void eval(double u, double v, double* point, double* du = nullptr, double* dv = nullptr) const;
    void eval(nkCompactSurfaceEval*, double u, double v, double* point, double* du = nullptr,
              double* dv = nullptr) const {
        eval(u, v, point, du, dv);
    }

    int m_spanu = 0, m_spanv = 0;  ///< Empty spans are counted.
    int m_degu = 0, m_degv = 0;
    int m_formu = NK_OPEN, m_formv = NK_OPEN;
    int m_dim = 0;
    int m_dimh = 0;
    int m_rat = 0;
    mutable int m_poleu = 0, m_polev = 0;

private:
    std::size_t offsetOf(int i, int j) const { return (static_cast<std::size_t>(j) * mU.count() + i) * m_dimh; }

    nk::Basis mU, mV;
    std::vector<double> mPoints;
};

/// Never null. Give it back with `returnSurfaceEvalCtx`.
NK_EXPORT nkCompactSurfaceEval* getSurfaceEvalCtx(const nkCompactSurface& surface);
NK_EXPORT void returnSurfaceEvalCtx(nkCompactSurfaceEval* context);

/// The spans that have a length.
NK_EXPORT int numNonTrivialUSpans(const nkCompactSurface& surface);
NK_EXPORT int numNonTrivialVSpans(const nkCompactSurface& surface);

}  // namespace skNK
