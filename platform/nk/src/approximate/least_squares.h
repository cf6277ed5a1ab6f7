#pragma once

#include <nk/Spline.h>

namespace nk {

/// `dim` values at each parameter.
struct Samples {
    std::span<const double> parameters;
    std::span<const double> values;
    int dim;

    const double* at(std::size_t index) const { return values.data() + index * dim; }
};

/// `fitSamples`, which over a clamped basis also meets these derivatives, `dim` values for each order, at the ends.
/// `fitted`, if given, receives the spline's values at the samples, `dim` each, as `valuesAt` finds them.
Spline leastSquares(const Basis& basis, bool periodic, const Samples& samples, std::span<const double> startDerivatives,
                    std::span<const double> endDerivatives, std::vector<double>* fitted = nullptr);

/// The values of a polynomial spline of any width at each parameter.
std::vector<double> valuesAt(const Spline& spline, std::span<const double> parameters);

}  // namespace nk
