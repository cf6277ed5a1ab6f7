/*
 * Converts between DoubleGenMat and Eigen's column-major matrices, copying the entries both ways
 * so that the result shares no storage with its source.
 */
#pragma once

#include <parlo/matrix.h>

#include <Eigen/Core>

namespace parlo {

inline Eigen::MatrixXd toEigen(const DoubleGenMat& a) {
    using Strides = Eigen::Stride<Eigen::Dynamic, Eigen::Dynamic>;
    // Eigen expects the step between columns first, then the step between rows.
    return Eigen::Map<const Eigen::MatrixXd, 0, Strides>(a.data(), a.rows(), a.cols(),
                                                         Strides(a.colStride(), a.rowStride()));
}

inline DoubleGenMat fromEigen(const Eigen::MatrixXd& a) {
    const DoubleVec values(std::span<const double>(a.data(), static_cast<std::size_t>(a.size())));
    return {values, static_cast<int>(a.rows()), static_cast<int>(a.cols())};
}

}  // namespace parlo
