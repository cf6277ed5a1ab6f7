#pragma once

#include <nk/Spline.h>

namespace nk {

/// The arc length along a valid spline and its inverse, good to about ten digits.
class NK_EXPORT ArcLength {
public:
    explicit ArcLength(Spline spline);

    const Spline& spline() const { return mSpline; }
    double total() const { return mTotal; }
    /// The length from the start to `t`, which is clamped to the domain.
    double lengthAt(double t) const;
    /// The parameter at `length` from the start; exactly the domain's ends at 0 and `total()`, and beyond them.
    double parameterAt(double length) const;

private:
    /// A stretch of one span over which a single quadrature is accurate.
    struct Piece {
        int span;
        Interval range;
        double lengthBefore;
    };

    void measure(int span, Interval range, double estimate, double tolerance, int depth);

    Spline mSpline;
    std::vector<Piece> mPieces;
    double mTotal = 0;
};

}  // namespace nk

// Lengths are always as accurate as `nk::ArcLength`, whatever the tolerance. `*error`, if given, is non-zero on
// failure.

NK_EXPORT double nk_len_bs(const nk_spline* spline, double tolerance, int* error);
NK_EXPORT double nk_len_crv(const nk_curve* curve, double tolerance, int* error);
/// From the start to `t`, which is clamped to the domain; 0 without a spline.
NK_EXPORT double Nk_get_crv_length_to_pt(const nk_spline* spline, double t);
/// The point and the parameter at `length` from the start, which is clamped to the spline. Either may be null.
NK_EXPORT void nk_crvp_fs_bs(const nk_spline* spline, double length, double tolerance, double* point, double* t,
                             int* error);
