#include <nk/mvls.h>
#include <nk/nk.h>

#include <numeric>

#include "approximate/NetSystem.h"
#include "measure/quadrature.h"
#include "records/transcribe.h"

using namespace nk;

/// A spline is treated as a surface that is constant in v: one row of control points over a basis of degree 0.
struct nk_mvls {
    /// Here a row's unknowns are control points, u fastest.
    using Row = NetSystem::Row;

    nk_mvls(nk_ob* objectIn, Surface netIn, bool absoluteIn)
        : object(objectIn),
          net(std::move(netIn)),
          absolute(absoluteIn),
          original(net.u.count() * net.v.count()),
          held(original.size()) {
        std::iota(original.begin(), original.end(), 0);
        centre.assign(net.dim, 0.0);
        for (int index = 0; index < std::ssize(original); ++index)
            nk_V_peq(centre.data(), 1.0 / net.weight(index, 0) / std::ssize(original), coef(index), net.dim);
    }

    bool isCurve() const { return net.v.degree == 0; }
    int indexOf(int i, int j) const { return j * net.u.count() + i; }
    double* coef(int index) { return net.coef(index, 0); }

    /// The overlap of one direction becomes copies of the first control points.
    void tie(Direction direction) {
        const int spans = net.basis(direction).spans();
        for (int& index : original) {
            const int i = index % net.u.count(), j = index / net.u.count();
            index = direction == Direction::U ? indexOf(i % spans, j) : indexOf(i, j % spans);
        }
    }

    /// Numbers the control points that may move, on the first call.
    NetSystem& fixed() {
        if (system) return *system;
        const int size = static_cast<int>(original.size());
        for (int index = 0; index < size; ++index)
            if (held[index]) held[original[index]] = true;
        int count = 0;
        for (int index = 0; index < size; ++index) {
            unknown.push_back(original[index] != index ? unknown[original[index]] : held[index] ? -1 : count++);
            nk_V_copy(coef(original[index]), coef(index), net.stride());
        }
        return system.emplace(count, net.dim);
    }

    /// The B-spline products of one derivative, without the weights.
    Row polynomialRow(Vec2 uv, int orderU, int orderV) const {
        const int spanU = net.u.findSpan(uv.x), spanV = net.v.findSpan(uv.y);
        BasisValues u, v;
        net.u.evaluate(spanU, uv.x, orderU, u);
        net.v.evaluate(spanV, uv.y, orderV, v);
        Row row;
        for (int j = 0; j <= net.v.degree; ++j)
            for (int i = 0; i <= net.u.degree; ++i)
                row.push_back(
                    {indexOf(spanU - net.u.degree + i, spanV - net.v.degree + j), u[orderU][i] * v[orderV][j]});
        return row;
    }

    /// The point or a first derivative at `at`, in terms of the Cartesian control points.
    Row rowAt(const double* at, int orderU, int orderV) const {
        Vec2 uv{at[0], isCurve() ? 0 : at[1]};
        for (const Direction direction : {Direction::U, Direction::V})
            if (net.form(direction) == NK_PERIODIC) uv[direction] = net.domain()[direction].wrap(uv[direction]);
        Row row = polynomialRow(uv, orderU, orderV);
        if (!net.rational) return row;
        Row values = polynomialRow(uv, 0, 0);
        const auto weigh = [&](Row& terms) {
            double sum = 0;
            for (NetSystem::Term& term : terms) sum += term.factor *= net.weight(term.unknown, 0);
            return sum;
        };
        const double weight = weigh(values), slope = weigh(row);
        for (std::size_t k = 0; k < row.size(); ++k)
            row[k].factor = (row[k].factor - (orderU + orderV > 0 ? values[k].factor * slope / weight : 0)) / weight;
        return row;
    }

    /// The row over the control points that move. `shortfall` receives `target`, or zero, less the row's present sum.
    Row reduce(const Row& row, const double* target, std::vector<double>& shortfall) {
        fixed();
        shortfall.assign(net.dim, 0.0);
        if (target) nk_V_copy(target, shortfall.data(), net.dim);
        Row moving;
        for (const NetSystem::Term& term : row) {
            nk_V_peq(shortfall.data(), -term.factor / net.weight(term.unknown, 0), coef(term.unknown), net.dim);
            if (unknown[term.unknown] >= 0 && term.factor != 0) moving.push_back({unknown[term.unknown], term.factor});
        }
        return moving;
    }

    bool passThrough(const double* point, const double* at, double weight) {
        if (!point || !at) return false;
        std::vector<double> shortfall;
        const Row row = reduce(rowAt(at, 0, 0), point, shortfall);
        system->require(row, shortfall.data(), weight);
        if (weight != NetSystem::kExact) dataWeight += weight;
        return true;
    }

    bool runAlong(const double* direction, const double* at, const int* orders, double weight) {
        const int dim = net.dim;
        std::vector<double> mirror(dim), shortfall;
        if (!direction || !at || !orders || !nk_V_unit_eps(direction, mirror.data(), dim, 0)) return false;
        const int orderU = orders[0], orderV = isCurve() ? 0 : orders[1];
        if (orderU < 0 || orderV < 0 || orderU + orderV != 1) return false;
        const Row row = reduce(rowAt(at, orderU, orderV), nullptr, shortfall);

        // The reflection that takes the first axis onto the direction takes the other axes across it.
        mirror[0] += std::copysign(1.0, mirror[0]);
        nk_V_norm(mirror.data(), dim);
        for (int axis = 1; axis < dim; ++axis) {
            std::vector<double> across(dim);
            across[axis] = 1;
            nk_V_peq(across.data(), -2 * mirror[axis], mirror.data(), dim);
            system->requireAlong(row, across, nk_v_dot(across.data(), shortfall.data(), dim), weight);
        }
        if (weight != NetSystem::kExact) dataWeight += weight;
        return true;
    }

    /// The row's sum over the shape, or over its displacement, is to be small. The shape is measured from its centre,
    /// so that where it lies does not count where the row's factors do not sum to zero, as with weighted points.
    void damp(const Row& row, double weight) {
        std::vector<double> shortfall;
        const Row moving = reduce(row, nullptr, shortfall);
        if (absolute) {
            double sum = 0;
            for (const NetSystem::Term& term : row) sum += term.factor;
            nk_V_peq(shortfall.data(), sum, centre.data(), net.dim);
        } else {
            nk_V_zero(shortfall.data(), net.dim);
        }
        system->require(moving, shortfall.data(), weight);
    }

    /// What a difference of weight 1 counts for against the mean squared distance of the fitted points.
    static constexpr double kDifferenceShare = 1e-3;

    /// The rows of one smoothing term and the share of the term that each of them stands for.
    struct Smoothing {
        std::vector<Row> rows;
        std::vector<double> shares;
    };

    /// Differences of the weighted control points, in which a rational conic's polygon is as smooth as the conic. Each
    /// row has unit length on a polynomial object.
    Smoothing differences(Direction direction, int order) const {
        const int stepU = direction == Direction::U, stepV = direction == Direction::V;
        const double length = std::sqrt(static_cast<double>(NK_binom[2 * order][order]));
        Smoothing smoothing;
        for (int j = 0; j + order * stepV < net.v.count(); ++j) {
            for (int i = 0; i + order * stepU < net.u.count(); ++i) {
                Row row;
                for (int k = 0; k <= order; ++k) {
                    const int index = indexOf(i + k * stepU, j + k * stepV);
                    row.push_back({index, (k % 2 ? -1 : 1) * NK_binom[order][k] * net.weight(index, 0) / length});
                }
                smoothing.rows.push_back(std::move(row));
                smoothing.shares.push_back(1);
            }
        }
        return smoothing;
    }

    /// The second derivatives at Gauss points, whose sum is the bending energy over the domain scaled to unit size.
    Smoothing bending() const {
        const double lengthU = net.u.domain().length(), lengthV = net.v.domain().length();
        Smoothing smoothing;
        const auto add = [&](Row row, double share) {
            smoothing.rows.push_back(std::move(row));
            smoothing.shares.push_back(share);
        };
        const auto atPoint = [&](Vec2 uv, double area) {
            const double share = area / (lengthU * lengthV);
            add(polynomialRow(uv, 2, 0), share * std::pow(lengthU, 4));
            if (isCurve()) return;
            add(polynomialRow(uv, 1, 1), 2 * share * std::pow(lengthU * lengthV, 2));
            add(polynomialRow(uv, 0, 2), share * std::pow(lengthV, 4));
        };
        const auto alongU = [&](double v, double width) {
            for (const int span : net.u.nonEmptySpans())
                forEachGaussPoint(net.u.range(span), [&](double u, double length) { atPoint({u, v}, length * width); });
        };
        if (isCurve())
            alongU(0, 1);
        else
            for (const int span : net.v.nonEmptySpans()) forEachGaussPoint(net.v.range(span), alongU);
        return smoothing;
    }

    /// A smoothing term waits for the solve, when the weight of the data it is measured against is known.
    struct Pending {
        Smoothing smoothing;
        double weight;
        bool perRow;  ///< The term is the mean over its rows rather than their sum.
    };

    void dampDifferences(Direction direction, int order, double weight) {
        pending.push_back({differences(direction, order), weight, true});
    }

    void dampBending(double weight) { pending.push_back({bending(), weight, false}); }

    void applySmoothing() {
        const double data = dataWeight > 0 ? dataWeight : 1;
        for (const Pending& term : pending) {
            const double scale =
                term.weight * data * (term.perRow ? kDifferenceShare / std::ssize(term.smoothing.rows) : 1);
            for (std::size_t k = 0; k < term.smoothing.rows.size(); ++k)
                damp(term.smoothing.rows[k], scale * term.smoothing.shares[k]);
        }
        pending.clear();
    }

    bool solve() {
        applySmoothing();
        const std::optional<std::vector<double>> moves = fixed().solve();
        if (!moves) return false;
        Surface moved = net;
        for (int index = 0; index < std::ssize(unknown); ++index)
            if (unknown[index] >= 0)
                nk_V_peq(moved.coef(index, 0), net.weight(index, 0),
                         &(*moves)[static_cast<std::size_t>(unknown[index]) * net.dim], net.dim);
        if (isCurve()) {
            Spline curve(net.u, net.dim, net.rational);
            curve.coefs = std::move(moved.coefs);
            writeCvs(*static_cast<nk_spline*>(object), curve);
        } else {
            writeCvs(*static_cast<nk_surface*>(object), moved);
        }
        nk_boxdel(object);
        return true;
    }

    nk_ob* object;
    Surface net;                 ///< The shape from which the control points move.
    std::vector<double> centre;  ///< The mean of its control points.
    bool absolute;
    std::vector<int> original;  ///< For each control point, itself or the one it is a copy of.
    std::vector<bool> held;
    std::vector<int> unknown;  ///< For each control point, its number in the system, or -1.
    std::optional<NetSystem> system;
    double dataWeight = 0;  ///< The sum of the weights of the points and directions that are fitted.
    std::vector<Pending> pending;
};

namespace {

void flagUnless(bool succeeded, int* error) {
    if (!succeeded && error) *error = 1;
}

bool accepts(const nk_mvls* system, int object, double weight = 0) {
    return system && object == 0 && weight >= 0 && std::isfinite(weight);
}

bool isOpen(const nk_mvls* system, int object) { return accepts(system, object) && !system->system; }

std::optional<Surface> netOf(const nk_ob* object) {
    if (nk_id_object(object) == NK_ID_SURFACE) {
        Surface surface = flatten(static_cast<const nk_surface*>(object));
        return surface.valid() ? std::optional(std::move(surface)) : std::nullopt;
    }
    const Spline spline =
        flatten(nk_id_object(object) == NK_ID_SPLINE ? static_cast<const nk_spline*>(object) : nullptr);
    if (!spline.valid()) return {};
    Surface net(spline.basis, {0, {0, 1}}, spline.dim, spline.rational);
    net.coefs = spline.coefs;
    net.formU = spline.form;
    return net;
}

}  // namespace

nk_mvls* nk_mvls_ob(nk_ob* splineOrSurface, int absolute, int* error) {
    std::optional<Surface> net = netOf(splineOrSurface);
    flagUnless(net.has_value(), error);
    return net ? new nk_mvls(splineOrSurface, std::move(*net), absolute != 0) : nullptr;
}

void nk_mvls_db(nk_mvls** system, int*) {
    if (system) delete std::exchange(*system, nullptr);
}

void nk_mvls_con_mx(nk_mvls* system, int object, const int* index, int* error) {
    if (!isOpen(system, object) || !index) return flagUnless(false, error);
    const int i = index[0], j = system->isCurve() ? 0 : index[1];
    if (i < 0 || j < 0 || i >= system->net.u.count() || j >= system->net.v.count()) return flagUnless(false, error);
    system->held[system->indexOf(i, j)] = true;
}

void nk_mvls_con_srf_bnd_1(nk_mvls* system, int object, int linesU, int linesV, int* error) {
    if (!isOpen(system, object) || system->isCurve()) return flagUnless(false, error);
    const int countU = system->net.u.count(), countV = system->net.v.count();
    for (int j = 0; j < countV; ++j)
        for (int i = 0; i < countU; ++i)
            if (std::min(i, countU - 1 - i) < linesU || std::min(j, countV - 1 - j) < linesV)
                system->held[system->indexOf(i, j)] = true;
}

void nk_mvls_eq_per(nk_mvls* system, int object, int direction, int* error) {
    if (!isOpen(system, object)) return flagUnless(false, error);
    system->tie(direction == 0 ? Direction::U : Direction::V);
}

void nk_mvls_fix(nk_mvls* system, int* error) {
    if (!system) return flagUnless(false, error);
    system->fixed();
}

void nk_mvls_at_pt_h(nk_mvls* system, const double* point, int object, const double* at, int* error) {
    flagUnless(accepts(system, object) && system->passThrough(point, at, NetSystem::kExact), error);
}

void nk_mvls_at_pt_s(nk_mvls* system, const double* point, int object, const double* at, double weight, int* error) {
    flagUnless(accepts(system, object, weight) && system->passThrough(point, at, weight), error);
}

void nk_mvls_hc_dp(nk_mvls* system, double scale, const double* direction, int object, const double* at,
                   const int* orders, int* error) {
    flagUnless(accepts(system, object) && scale != 0 && system->runAlong(direction, at, orders, NetSystem::kExact),
               error);
}

void nk_mvls_parallel_s(nk_mvls* system, const double* direction, int object, const double* at, const int* orders,
                        double weight, int* error) {
    flagUnless(accepts(system, object, weight) && system->runAlong(direction, at, orders, weight), error);
}

void nk_mvls_haze_pgon(nk_mvls* system, int object, double weight, int kind, int directions, int* error) {
    if (!accepts(system, object, weight) || kind < 1 || kind > 3) return flagUnless(false, error);
    if (directions != 2) system->dampDifferences(Direction::U, kind, weight);
    if (directions != 1) system->dampDifferences(Direction::V, kind, weight);
}

void nk_haze_srf_smooth(nk_mvls* system, int object, double weight, int* error) {
    if (!accepts(system, object, weight)) return flagUnless(false, error);
    system->dampBending(weight);
}

void nk_haze_bs_smooth(nk_mvls* system, int object, double weight, int* error) {
    nk_haze_srf_smooth(system, object, weight, error);
}

void nk_mvls_solve(nk_mvls* system, int* error) { flagUnless(system && system->solve(), error); }
