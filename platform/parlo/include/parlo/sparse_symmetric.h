#pragma once

#include <parlo/export.h>

#include <memory>
#include <span>

namespace parlo {

struct SparseFactors;

/// A sparse symmetric matrix, gathered an entry at a time, and its factorisation P·A·Pᵀ = L·D·Lᵀ without pivoting,
/// under an ordering of the unknowns that keeps L sparse. It suits positive definite matrices, such as normal
/// equations. Of two orderings it takes the one with less work of elimination: a narrow band across a strip, factored
/// row by row, or one factored in dense blocks, which on a net of n x n points coupled to their neighbours costs about
/// n³: approximate minimum degree, or, for unknowns said to lie on a net, cuts across the net, which take half its work
/// on a large one. Either way the numbering of the unknowns does not matter. While every entry lies within
/// 256 columns of the diagonal, gathering one costs no more than adding it; after that a few steps along its row, and
/// the outer products of samples on one span are summed apart before they reach the rows.
class PARLO_EXPORT SparseSymmetricMatrix {
public:
    explicit SparseSymmetricMatrix(int size);
    SparseSymmetricMatrix(SparseSymmetricMatrix&&) noexcept;
    SparseSymmetricMatrix& operator=(SparseSymmetricMatrix&&) noexcept;
    ~SparseSymmetricMatrix();

    int size() const;
    /// Adds to the one entry that stands for both (i, j) and (j, i), both below `size`.
    void add(int i, int j, double value);
    /// Adds weight·a·aᵀ, where a holds `coefficients[k]` at `unknowns[k]`; an unknown may come more than once.
    void addOuterProduct(std::span<const int> unknowns, std::span<const double> coefficients, double weight = 1);

    /// Says that the unknowns are the points of a net numbered along its rows, `columns` to a row, so that the
    /// factorisation may order them by cutting the net. Any entries may still be gathered; only the work depends on it.
    void arrangeOnNet(int columns);

    /// The diagonal entry as gathered, before and after `factor`.
    double diagonal(int index) const;

    /// Factors what was gathered; no entry can be added after it. False when the matrix is singular or not positive
    /// definite: when a pivot is not above 1e-14 of its diagonal entry, or not a number, which for a positive
    /// semidefinite matrix is the sum of what elimination takes from it and what it leaves.
    bool factor();
    /// After a `factor` that succeeded: what elimination left of the diagonal entry of `index`, D at its place in the
    /// ordering.
    double pivot(int index) const;
    /// After a `factor` that succeeded: replaces the right sides, `width` values for each row, by the solutions.
    void solve(std::span<double> values, int width = 1) const;

private:
    std::unique_ptr<SparseFactors> mFactors;
};

}  // namespace parlo
