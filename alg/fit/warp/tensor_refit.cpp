#include "tensor_refit.h"

#include "control_net.h"

#include <quillory/Sampler.h>

namespace skVek::refit {
namespace {

using skLinear::Point;
using skLinear::Vector;
using Points = std::vector<Point>;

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

std::vector<Combination> functionsAt(const Axis& axis, const std::vector<double>& samples) {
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

/// Warps the control points, then corrects them so that the curve passes near a target at each sample.
bool solveWithConstraints(Polygon& curve, const std::vector<Combination>& samples, const Points& targets,
                          const skWarp::WarpSequence& warp, double weight) {
    for (Point& point : curve.points) point = warped(warp, point);
    NormalEquations equations(static_cast<int>(curve.points.size()));
    for (std::size_t s = 0; s < samples.size(); ++s) {
        const Combination functions = curve.rational(samples[s]);
        equations.add(functions, Vector(targets[s]) - combined(functions, curve.points));
    }
    equations.damp(weight);
    const auto corrections = std::move(equations).solve();
    if (!corrections) return false;
    for (std::size_t k = 0; k < curve.points.size(); ++k) curve.points[k] += (*corrections)[k];
    return true;
}

}  // namespace

bool tensorRefit(skNK::nkCompactSurface& surface, const skWarp::WarpSequence& warp, double weight,
                 std::vector<double>& uSamples, std::vector<double>& vSamples) {
    Sampler(surface).generateSampling(uSamples, vSamples);
    if (uSamples.empty() || vSamples.empty()) return false;
    const Axis u(surface, nk::Direction::U);
    const Axis v(surface, nk::Direction::V);
    const std::vector<Combination> uFunctions = functionsAt(u, uSamples);
    const std::vector<Combination> vFunctions = functionsAt(v, vSamples);
    std::vector<Polygon> rows = rowsOf(surface, u, v);

    std::vector<Points> rowTargets(rows.size());
    for (const Combination& atU : uFunctions) {
        Polygon curve = isocurve(rows, atU);
        Points targets;
        for (const Combination& atV : vFunctions) targets.push_back(warped(warp, curve.at(atV)));
        if (!solveWithConstraints(curve, vFunctions, targets, warp, weight)) return false;
        for (std::size_t j = 0; j < rows.size(); ++j) rowTargets[j].push_back(curve.points[j]);
    }
    for (std::size_t j = 0; j < rows.size(); ++j)
        if (!solveWithConstraints(rows[j], uFunctions, rowTargets[j], warp, weight)) return false;

    for (int j = 0; j < v.stored(); ++j)
        for (int i = 0; i < u.stored(); ++i) setCv(surface, i, j, rows[v.wrap(j)].points[u.wrap(i)]);
    surface.modified();
    return true;
}

}  // namespace skVek::refit
