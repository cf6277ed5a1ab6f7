#pragma once

// Where curves in the plane or in space come within a tolerance of each other. A crossing, a tangency or an end touch
// is reported once, also on a joint or on the seam of a closed curve; a common stretch by its two ends.
// A touch at the end of a curve has exactly the end's parameter.

#include <nk/Spline.h>

#include <memory>

enum nk_crossing_kind : int { NK_CROSSING_POINT = 0, NK_OVERLAP_START = 1, NK_OVERLAP_END = 2 };

namespace nk {

struct Crossing {
    double t1 = 0, t2 = 0;  ///< On the first and on the second curve.
    Vec3 point;             ///< On the first curve.
    int kind = NK_CROSSING_POINT;
    int spline1 = 0, spline2 = 0;  ///< Which spline of each curve.
};

/// In order along the first curve. Each curve is a sequence of valid splines.
NK_EXPORT std::vector<Crossing> intersect(std::span<const Spline> first, std::span<const Spline> second,
                                          double tolerance);
NK_EXPORT std::vector<Crossing> intersect(const Spline& first, const Spline& second, double tolerance);

class PiecedCurve;
/// The same as intersecting the two sequences of splines.
NK_EXPORT std::vector<Crossing> intersect(const PiecedCurve& first, const PiecedCurve& second, double tolerance);

/// A curve cut once into the pieces that intersection works on, so that it can meet many others without being cut
/// again. It keeps its own splines.
class NK_EXPORT PiecedCurve {
public:
    /// A sequence of valid splines.
    explicit PiecedCurve(std::vector<Spline> splines);
    PiecedCurve(PiecedCurve&&) noexcept;
    PiecedCurve& operator=(PiecedCurve&&) noexcept;
    ~PiecedCurve();

    /// Of the splines' control points.
    const Box& box() const;

private:
    // A friend function would redeclare the exported intersect without its import attribute, which MinGW rejects.
    friend struct PiecedCurveReader;
    struct Parts;
    std::unique_ptr<Parts> mParts;
};

/// Each place once, with the earlier passage first. Joints and the join of a closed curve are no crossings.
NK_EXPORT std::vector<Crossing> selfIntersect(std::span<const Spline> curve, double tolerance);

}  // namespace nk

/// One intersection in the ring that a header owns.
struct nk_ccxd : nk::Crossing {
    nk_ccxd* next = nullptr;
    nk_ccxd* prev = nullptr;
};

/// Two curves, which stay the caller's, and their intersections.
struct nk_ccxh : nk_result {
    const nk_curve* curve1 = nullptr;
    const nk_curve* curve2 = nullptr;
    double tolerance = 0;
    nk_ccxd* first = nullptr;
};

/// A header with the tolerance `NK_tol_dist`, which adopts the ring `found`, if any.
NK_EXPORT nk_ccxh* nk_bld_ccxh(const nk_curve* curve1, const nk_curve* curve2, nk_ccxd* found);
NK_EXPORT nk_ccxh* nk_bld_ccxh_eps(const nk_curve* curve1, const nk_curve* curve2, double tolerance, nk_ccxd* found);
NK_EXPORT void nk_db_ccxh(nk_ccxh** header);
NK_EXPORT void nk_db_ccxh_eps(nk_ccxh** header);

/// Each replaces the header's ring and returns its size, which `*count` receives too if given.
NK_EXPORT int nk_x_crv_crv(nk_ccxh* header, int* count = nullptr);
NK_EXPORT int nk_x_crv_crv_eps(nk_ccxh* header, int* count = nullptr);
/// Of the first curve with itself.
NK_EXPORT int nk_x_crv_self(nk_ccxh* header, int* count = nullptr);
