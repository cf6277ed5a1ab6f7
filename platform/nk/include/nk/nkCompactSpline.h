#pragma once

#include <nk/Spline.h>

namespace skNK {

/// A spline in flat arrays that callers may write. Copies are deep.
class NK_EXPORT nkCompactSpline {
public:
    nkCompactSpline() = default;
    /// Empty for null.
    explicit nkCompactSpline(const nk_spline* spline);

    /// Makes room for a spline with the knots ..., 0, 1, 2, ... and its control points at the origin, of weight 1.
    void initialize(int spans, int degree, int form, int dim, bool rational);

    /// Index 0 starts the domain; indices run from -degree to spans + degree.
    double& knot(int index) { return mKnots[m_deg + index]; }
    /// `m_dimh` values: Cartesian coordinates, then the weight if rational. Indices run from 0 to spans + degree - 1.
    double* cv(int index) { return &mPoints[static_cast<std::size_t>(index) * m_dimh]; }

    /// Not `valid()` when this is empty.
    nk::Spline value() const;

    int m_span = 0;
    int m_deg = 0;
    int m_form = NK_OPEN;
    int m_dim = 0;
    int m_dimh = 0;
    int m_rat = 0;

private:
    std::vector<double> mKnots;
    std::vector<double> mPoints;
};

}  // namespace skNK
