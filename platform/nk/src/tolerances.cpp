/*
 * Defines the shared tolerances and a table of binomial coefficients, all initialised at compile
 * time.
 */
#include <nk/tolerances.h>

namespace {

constexpr nk_binomials pascalTriangle() {
    nk_binomials table{};
    for (int n = 0; n < nk_binomials::kSize; ++n) {
        table.values[n][0] = 1;
        // The zeros right of the diagonal supply the second term when k equals n, so row 4 becomes
        // 1 4 6 4 1.
        for (int k = 1; k <= n; ++k) table.values[n][k] = table.values[n - 1][k - 1] + table.values[n - 1][k];
    }
    return table;
}

}  // namespace

constinit double NK_tol_dist = 1e-6;
constinit double NK_tol_dist2 = 1e-12;
constinit double NK_tol_knot = 1e-10;
constinit double NK_tol_mach = 1e-15;
constinit double NK_tol_mach10 = 1e-14;
constinit double NK_tol_parall = 1 - 5e-13;

constinit const nk_binomials NK_binom = pascalTriangle();
