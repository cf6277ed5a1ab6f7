#pragma once

#include <nk/BandMatrix.h>

#include <optional>

namespace nk {

/// Least squares, under exact conditions, for the displacements of a set of points.
class NetSystem {
public:
    struct Term {
        int unknown;
        double factor;
    };
    /// A weighted sum of displacements. An unknown may occur more than once.
    using Row = std::vector<Term>;

    /// The weight of a condition that must hold exactly.
    static constexpr double kExact = -1;

    NetSystem(int unknowns, int dim);

    /// The sum is to be `target`, of `dim` values.
    void require(const Row& row, const double* target, double weight);
    /// The sum's component along `direction` is to be `target`.
    void requireAlong(const Row& row, std::vector<double> direction, double target, double weight);

    /// `dim` values for each unknown; nothing when the conditions contradict each other or leave a freedom.
    std::optional<std::vector<double>> solve() const;

private:
    /// A condition over the scalar unknowns of the final system, with one target for each right side.
    struct Condition {
        Row row;
        std::vector<double> targets;
        double weight;
    };

    std::vector<Condition> conditionsFor(int scalarsPerPoint) const;

    int mDim;
    /// The normal equations of the weighted rows that treat every coordinate alike.
    BandMatrix mNormal;
    std::vector<double> mRight;
    std::vector<Condition> mExact;        ///< Over points.
    std::vector<Condition> mDirectional;  ///< Over coordinates.
};

}  // namespace nk
