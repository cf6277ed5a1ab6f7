/*
 * Measures section splines by length and closure, so that tests need not depend on how a spline is
 * parametrized.
 */
#pragma once

#include <nk/ArcLength.h>
#include <nk/flatten.h>
#include <nk/queries.h>
#include <quillory/SplineList.h>

#include <gmock/gmock.h>

#include <algorithm>

/// The lengths of the splines, shortest first.
inline std::vector<double> lengthsOf(const skVek::SplineList& splines) {
    std::vector<double> lengths;
    for (const auto& spline : splines) lengths.push_back(nk_len_bs(spline.get(), 0, nullptr));
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

inline bool isClosed(const skNK::NKSharedHandle<nk_spline>& spline, double tolerance = 1e-6) {
    const nk::Spline curve = nk::flatten(spline.get());
    return distance(curve.startPoint(), curve.endPoint()) <= tolerance;
}

// Compares pairwise, so the number of values must agree and the expected ones must be in the same
// order, ascending for lengthsOf.
inline auto areNear(const std::vector<double>& expected, double tolerance) {
    return testing::Pointwise(testing::DoubleNear(tolerance), expected);
}
