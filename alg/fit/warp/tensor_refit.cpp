#include "tensor_refit.h"

#include "control_net.h"

#include <algorithm>

namespace skVek::refit {
namespace {

using skLinear::Point;
using skLinear::Vector;
using Points = std::vector<Point>;

/// Below this product of the two stages' pivot ratios, rounding takes more than half the digits of a control point.
constexpr double kLeastJointPivotRatio = 1e-9;

/// The distinct control points of a curve on the surface, or of one row of its net.
struct Polygon {
    Points points;
    std::vector<double> weights;

    double weightOf(const Combination& functions) const {
        double sum = 0;
        for (const Term& term : functions) sum += term.coefficient * weights[term.index];
        return sum;
    }

    /// Turns polynomial basis functions into the curve's own, which sum to 1.
    Combination rational(Combination functions) const {
        const double sum = weightOf(functions);
        for (Term& term : functions) term.coefficient *= weights[term.index] / sum;
        return functions;
    }

    Point at(const Combination& functions) const { return Point(combined(rational(functions), points)); }
};

/// One list of points for each curve of a family.
using PointMat = std::vector<Points>;

/// The basis functions at each sample.
std::vector<Combination> populateTensorSampleEqns(const Axis& axis, const std::vector<double>& samples) {
    std::vector<Combination> functions;
    for (const double t : samples) functions.push_back(axis.functionsAt(t));
    return functions;
}

std::vector<Polygon> rowsOf(const skNK::nkCompactSurface& surface, const Axis& u, const Axis& v) {
    std::vector<Polygon> rows(v.distinct());
    for (int j = 0; j < v.distinct(); ++j)
        for (int i = 0; i < u.distinct(); ++i) {
            rows[j].points.push_back(cvOf(surface, i, j));
            rows[j].weights.push_back(surface.m_rat ? surface.cv(i, j)[surface.m_dim] : 1);
        }
    return rows;
}

Polygon isocurve(const std::vector<Polygon>& rows, const Combination& uFunctions) {
    Polygon curve;
    for (const Polygon& row : rows) {
        curve.points.push_back(row.at(uFunctions));
        curve.weights.push_back(row.weightOf(uFunctions));
    }
    return curve;
}

void setCvInstances(skNK::nkCompactSurface& surface, const Axis& u, const Axis& v, const std::vector<Polygon>& rows) {
    for (int j = 0; j < v.stored(); ++j)
        for (int i = 0; i < u.stored(); ++i) setCv(surface, i, j, rows[v.wrap(j)].points[u.wrap(i)]);
    surface.modified();
}

std::vector<Polygon> getWarpedUnknown(std::vector<Polygon> curves, const skWarp::WarpSequence& warp) {
    for (Polygon& curve : curves)
        for (Point& point : curve.points) warp.evaluateDbl(point.data(), 0);
    return curves;
}

PointMat getWarpedSampleData(const std::vector<Polygon>& curves, const std::vector<Combination>& samples,
                             const skWarp::WarpSequence& warp) {
    PointMat images;
    for (const Polygon& curve : curves) {
        Points& along = images.emplace_back();
        for (const Combination& functions : samples) along.push_back(warped(warp, curve.at(functions)));
    }
    return images;
}

/// Moves the control points of each curve, against a pull of `weight`, so that it passes near its target at each
/// sample. Returns the least pivot ratio that it met, 0 when a curve is not determined.
double solveWithConstraints(std::vector<Polygon>& curves, const std::vector<Combination>& samples,
                            const PointMat& targets, double weight) {
    double pivotRatio = 1;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        Points& points = curves[c].points;
        NormalEquations equations(static_cast<int>(points.size()));
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const Combination functions = curves[c].rational(samples[s]);
            equations.add(functions, Vector(targets[c][s]) - combined(functions, points));
        }
        equations.damp(weight);
        const std::optional<Solution> moves = std::move(equations).solve();
        if (!moves) return 0;
        for (std::size_t k = 0; k < points.size(); ++k) points[k] += moves->values[k];
        pivotRatio = std::min(pivotRatio, moves->pivotRatio);
    }
    return pivotRatio;
}

/// List j holds control point j of each curve.
PointMat transposed(const std::vector<Polygon>& curves) {
    PointMat lists(curves.front().points.size());
    for (const Polygon& curve : curves)
        for (std::size_t j = 0; j < lists.size(); ++j) lists[j].push_back(curve.points[j]);
    return lists;
}

}  // namespace

bool tensorRefit(skNK::nkCompactSurface& surface, const skWarp::WarpSequence& warp, double weight,
                 const std::vector<double>& uSamples, const std::vector<double>& vSamples) {
    if (uSamples.empty() || vSamples.empty()) return false;
    const Axis u(surface, nk::Direction::U);
    const Axis v(surface, nk::Direction::V);
    const std::vector<Combination> uFunctions = populateTensorSampleEqns(u, uSamples);
    const std::vector<Combination> vFunctions = populateTensorSampleEqns(v, vSamples);
    std::vector<Polygon> rows = rowsOf(surface, u, v);
    std::vector<Polygon> isocurves;
    for (const Combination& atU : uFunctions) isocurves.push_back(isocurve(rows, atU));

    // A warp that records its calls, as a collar's does, shows this order to the host.
    rows = getWarpedUnknown(std::move(rows), warp);
    const PointMat targets = getWarpedSampleData(isocurves, vFunctions, warp);
    isocurves = getWarpedUnknown(std::move(isocurves), warp);

    const double vRatio = solveWithConstraints(isocurves, vFunctions, targets, weight);
    const double uRatio = solveWithConstraints(rows, uFunctions, transposed(isocurves), weight);
    // The second stage magnifies the rounding of the first: two that pass singly can leave nothing but noise.
    if (uRatio * vRatio <= kLeastJointPivotRatio) return false;
    setCvInstances(surface, u, v, rows);
    return true;
}

}  // namespace skVek::refit
