#pragma once

#include <nk/mvls.h>

#include <initializer_list>

namespace skVek::corner {

/// Owns a kernel system that moves the control points of one object.
struct LeastSquares {
    explicit LeastSquares(nk_ob* object) : system(nk_mvls_ob(object, 0, &error)) {}
    LeastSquares(const LeastSquares&) = delete;
    LeastSquares& operator=(const LeastSquares&) = delete;
    ~LeastSquares() { nk_mvls_db(&system); }

    /// Weights for the first, second and third differences of the control points, and a trace of bending energy.
    void smooth(double first, double second, double third) {
        nk_haze_srf_smooth(system, 0, 1e-9, &error);
        int order = 0;
        for (const double weight : {first, second, third}) nk_mvls_haze_pgon(system, 0, weight, ++order, 0, &error);
    }

    /// False when this or any earlier call has failed.
    bool solve() {
        nk_mvls_solve(system, &error);
        return error == 0;
    }

    int error = 0;
    nk_mvls* system;
};

}  // namespace skVek::corner
