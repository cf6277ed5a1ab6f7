#include "tools/Fairing.h"

#include <nk/tolerances.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace skZRT {

using nk::Direction;
using nk::Vec3;

namespace {

/// Enough for the least bending to let go of what other energies decide on most fits to targets, where its pull falls
/// tenfold or more at each round. Where the rounds stop settling, as often on nets of degree 4 or 5 past a mesh's rim,
/// they end at the last round whose change still fell, and what no target decides stays where that round put it.
constexpr int kMostRounds = 8;
/// Of the size of the control net, a change of the solution below which the rounds stop: far below any fitting
/// tolerance, and a thousandth of what an exact shape may lie off.
constexpr double kSettled = 1e-6;
/// Enough steps for the fixed point of the rounds to be met on nets of degree 5 past a mesh's rim, which take up to 15.
constexpr int kMostSteps = 40;

bool overlaps(const nk::Surface& surface, Direction direction) {
    return surface.form(direction) == NK_PERIODIC && !surface.basis(direction).isClamped();
}

Vec3 cvAt(const nk::Surface& surface, Direction direction, int along, int across) {
    return direction == Direction::U ? surface.cv(along, across) : surface.cv(across, along);
}

/// Whether the first and the last line of control points coincide.
bool hasSeam(const nk::Surface& surface, Direction direction) {
    const int last = surface.basis(direction).count() - 1;
    for (int k = 0; k < surface.basis(other(direction)).count(); ++k)
        if (distance(cvAt(surface, direction, 0, k), cvAt(surface, direction, last, k)) > NK_tol_dist) return false;
    return last > 1 && !overlaps(surface, direction);
}

bool isPole(const nk::Surface& surface, Direction direction, int line) {
    for (int k = 1; k < surface.basis(other(direction)).count(); ++k)
        if (distance(cvAt(surface, direction, line, 0), cvAt(surface, direction, line, k)) > NK_tol_dist) return false;
    return true;
}

bool linesMeet(const nk::Surface& surface, Direction direction, int a, int b) {
    for (int k = 0; k < surface.basis(other(direction)).count(); ++k)
        if (distance(cvAt(surface, direction, a, k), cvAt(surface, direction, b, k)) > NK_tol_dist) return false;
    return true;
}

/// How the lines of control points of one direction are tied and held.
struct Lines {
    Lines(const nk::Surface& surface, Direction direction, bool holdBorder) {
        const nk::Basis& basis = surface.basis(direction);
        last = basis.count() - 1;
        period = overlaps(surface, direction) ? basis.spans() : hasSeam(surface, direction) ? last : last + 1;
        hasSides = period > last && last > 0;
        held = holdBorder && hasSides;
        poles[0] = hasSides && isPole(surface, direction, 0);
        poles[1] = hasSides && isPole(surface, direction, last);
        // An inner knot of more than the degree's multiplicity lets the surface break there; where the lines of
        // control points on either side meet, they move as one, so that it does not.
        for (int line = 0; line <= last; ++line)
            tiedTo.push_back(line > 0 && line <= last - basis.degree &&
                                     basis.knots[line] == basis.knots[line + basis.degree] &&
                                     linesMeet(surface, direction, line - 1, line)
                                 ? tiedTo[line - 1]
                                 : line);
    }

    bool holds(int line) const { return held && (line == 0 || line == last); }
    bool collapses(int line) const { return (line == 0 && poles[0]) || (line == last && poles[1]); }
    /// The first line that this one moves with.
    int first(int line) const { return tiedTo[line % period]; }

    int last, period;
    bool hasSides, held, poles[2];
    std::vector<int> tiedTo;
};

std::vector<int> numberUnknowns(const nk::Surface& surface, bool holdBorder) {
    const Lines u(surface, Direction::U, holdBorder), v(surface, Direction::V, holdBorder);
    std::vector<int> unknowns;
    int count = 0;
    for (int j = 0; j <= v.last; ++j) {
        for (int i = 0; i <= u.last; ++i) {
            const std::size_t original =
                (u.collapses(i) ? 0 : v.first(j)) * (u.last + 1) + (v.collapses(j) ? 0 : u.first(i));
            unknowns.push_back(u.holds(i) || v.holds(j)     ? -1
                               : original < unknowns.size() ? unknowns[original]
                                                            : count++);
        }
    }
    return unknowns;
}

/// Calls `visit(t, weight)` at Gauss points that integrate the products of polynomials of this degree well.
template <class Visit>
void integrate(nk::Interval range, int degree, Visit visit) {
    constexpr double kNodes[] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
    constexpr double kWeights[] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
    const int parts = degree <= 3 ? 1 : degree;
    for (int part = 0; part < parts; ++part)
        for (int k = 0; k < 4; ++k)
            visit(range.at((part + (1 + kNodes[k]) / 2) / parts), kWeights[k] * range.length() / (2 * parts));
}

}  // namespace

nk::Surface asRow(const nk::Spline& curve) {
    nk::Surface row(curve.basis, {0, {0, 1}}, curve.dim, curve.rational);
    row.coefs = curve.coefs;
    row.formU = curve.form;
    return row;
}

nk::Spline fromRow(const nk::Surface& row) {
    nk::Spline curve(row.u, row.dim, row.rational);
    curve.coefs = row.coefs;
    curve.form = row.formU;
    return curve;
}

Fairing::Fairing(nk::Surface surface, bool holdBorder)
    : mSurface(std::move(surface)),
      mUnknowns(numberUnknowns(mSurface, holdBorder)),
      mMatrix(*std::max_element(mUnknowns.begin(), mUnknowns.end()) + 1),
      mRight(3 * static_cast<std::size_t>(mMatrix.size())) {
    // Numbered row by row, the unknowns fill a net as many wide as the first row that has any holds, unless poles or
    // seams join control points.
    if (std::count_if(mUnknowns.begin(), mUnknowns.end(), [](int unknown) { return unknown >= 0; }) != mMatrix.size())
        return;
    for (int j = 0; j < mSurface.v.count(); ++j) {
        int columns = 0;
        for (int i = 0; i < mSurface.u.count(); ++i) columns += unknownAt(i, j) == columns;
        if (columns > 0) {
            mMatrix.arrangeOnNet(columns);
            break;
        }
    }
}

Fairing::Form Fairing::formOf(const nk::Basis& basis, int order, bool closed, Unit unitOf, int onlySpan) {
    using Terms = std::vector<std::pair<int, double>>;
    const std::vector<int> spans = basis.nonEmptySpans();
    const double length = basis.domain().length();
    const double meanSpan = length / static_cast<double>(spans.size());
    const double unit = unitOf == Unit::span ? meanSpan : length / (20 * nk::kPi);
    std::map<std::pair<int, int>, double> sums;
    const auto addSquare = [&](const Terms& terms, double weight) {
        for (const auto& [row, a] : terms)
            for (const auto& [column, b] : terms) sums[{row, column}] += weight / length * a * b;
    };
    const auto withTerms = [&](Terms terms, int span, double t, int derivative, double sign) {
        nk::BasisValues values;
        basis.evaluate(span, t, derivative, values);
        for (int k = 0; k <= basis.degree; ++k)
            terms.emplace_back(span - basis.degree + k, sign * std::pow(unit, derivative) * values[derivative][k]);
        return terms;
    };
    for (std::size_t i = 0; i < spans.size() && order <= basis.degree + 1 && (basis.degree > 0 || order == 0); ++i) {
        if (onlySpan >= 0 && static_cast<int>(i) != onlySpan) continue;
        const int span = spans[i];
        const nk::Interval range = basis.range(span);
        if (order <= basis.degree)
            integrate(range, basis.degree,
                      [&](double t, double weight) { addSquare(withTerms({}, span, t, order, 1), weight); });
        if (order < 2 || (i == 0 ? !closed : basis.multiplicity(range.lo) < basis.degree)) continue;
        // A polygon bends only at its corners, where a turn spread over a span counts; any other spline is to keep
        // its joints smooth.
        const double stiffness = basis.degree == 1 ? 1 : 100;
        const int before = i == 0 ? spans.back() : spans[i - 1];
        addSquare(withTerms(withTerms({}, span, range.lo, 1, 1), before, basis.range(before).hi, 1, -1),
                  stiffness * unit * unit / meanSpan);
    }
    Form form;
    for (const auto& [place, value] : sums) form.push_back({place.first, place.second, value});
    return form;
}

void Fairing::addToRight(std::vector<double>& right, int unknown, const Vec3& value) {
    for (int k = 0; k < 3; ++k) right[3 * static_cast<std::size_t>(unknown) + k] += value[k];
}

void Fairing::addProduct(const Form& alongU, const Form& alongV, double weight, bool ofDisplacement) {
    for (const Entry& v : alongV) {
        for (const Entry& u : alongU) {
            const int row = unknownAt(u.row, v.row), column = unknownAt(u.column, v.column);
            if (row < 0) continue;
            const double value = weight * u.value * v.value;
            if (column >= 0 && column <= row) mMatrix.add(row, column, value);
            // The rows of a bending form sum to zero, so differences serve, and keep their digits far from the origin.
            if (!ofDisplacement)
                addToRight(mRight, row, value * (mSurface.cv(u.row, v.row) - mSurface.cv(u.column, v.column)));
        }
    }
}

void Fairing::resistMoving(double weight) {
    addProduct(formOf(mSurface.u, 0, false, Unit::span), formOf(mSurface.v, 0, false, Unit::span), weight, true);
}

void Fairing::resistBending(double weightU, double weightV, Unit unit, bool ofDisplacement) {
    const double weights[] = {weightV, 2 * std::sqrt(weightU * weightV), weightU};
    for (int orderU = 0; orderU <= 2; ++orderU)
        addProduct(formOf(mSurface.u, orderU, hasSeam(mSurface, Direction::U), unit),
                   formOf(mSurface.v, 2 - orderU, hasSeam(mSurface, Direction::V), unit), weights[orderU],
                   ofDisplacement);
}

void Fairing::decideFreedomsByBending(double weight, const std::vector<double>& undecided, double firmWeight,
                                      int firmSpans, double leastShare, bool ofDisplacement) {
    mLeast = LeastBending();
    LeastBending& least = *mLeast;
    least.weight = weight;
    least.firmWeight = firmWeight;
    least.firm.assign(mMatrix.size(), false);
    least.kept.assign(mMatrix.size(), 0);
    least.ofDisplacement = ofDisplacement;
    for (std::size_t point = 0; point < mUnknowns.size(); ++point) {
        if (const int unknown = mUnknowns[point]; unknown >= 0 && undecided[point] > 0) {
            least.firm[unknown] = true;
            least.kept[unknown] = std::clamp(std::max(leastShare, undecided[point]), 0.0, 1.0);
        }
    }
    least.onStart.assign(mRight.size(), 0);
    least.firmOnStart.assign(mRight.size(), 0);
    // A bending form per span measures each derivative in spans; measured in the shorter of a span and a span of the
    // finest net, a second derivative counts the square of their ratio less.
    const auto ratio = [&](const nk::Basis& basis) {
        return std::min(1.0, static_cast<double>(basis.nonEmptySpans().size()) / firmSpans);
    };
    const double ratioU = ratio(mSurface.u), ratioV = ratio(mSurface.v);
    for (int orderU = 0; orderU <= 2; ++orderU)
        least.firmShare[orderU] =
            std::max(leastShare, std::pow(ratioU, 2 * orderU) * std::pow(ratioV, 2 * (2 - orderU)));
    constexpr double kOrders[] = {1, 2, 1};
    for (int orderU = 0; orderU <= 2; ++orderU) {
        Form& alongU = least.alongU[orderU] = formOf(mSurface.u, orderU, hasSeam(mSurface, Direction::U), Unit::span);
        Form& alongV = least.alongV[orderU] =
            formOf(mSurface.v, 2 - orderU, hasSeam(mSurface, Direction::V), Unit::span);
        for (Entry& entry : alongU) entry.value *= kOrders[orderU];
        // The rows of a bending form sum to zero, so differences serve, and keep their digits far from the origin.
        if (!ofDisplacement)
            for (const Entry& v : alongV)
                for (const Entry& u : alongU)
                    if (const int row = unknownAt(u.row, v.row); row >= 0) {
                        const Vec3 pull =
                            u.value * v.value * (mSurface.cv(u.row, v.row) - mSurface.cv(u.column, v.column));
                        addToRight(least.onStart, row, pull);
                        addToRight(least.firmOnStart, row, least.firmShare[orderU] * pull);
                    }
    }
}

void Fairing::weighFirmBySpan() {
    LeastBending& least = *mLeast;
    least.bySpan = true;
    std::fill(least.firmOnStart.begin(), least.firmOnStart.end(), 0);
    const bool seamU = hasSeam(mSurface, Direction::U), seamV = hasSeam(mSurface, Direction::V);
    const int spansU = static_cast<int>(mSurface.u.nonEmptySpans().size()),
              spansV = static_cast<int>(mSurface.v.nonEmptySpans().size());
    constexpr double kOrders[] = {1, 2, 1};
    std::array<std::vector<Form>, 3> byU, byV;
    for (int orderU = 0; orderU <= 2; ++orderU) {
        for (int s = 0; s < spansU; ++s) {
            byU[orderU].push_back(formOf(mSurface.u, orderU, seamU, Unit::span, s));
            for (Entry& entry : byU[orderU].back()) entry.value *= kOrders[orderU];
        }
        for (int s = 0; s < spansV; ++s) byV[orderU].push_back(formOf(mSurface.v, 2 - orderU, seamV, Unit::span, s));
    }
    std::map<std::pair<int, int>, double> sums;
    for (int su = 0; su < spansU; ++su) {
        for (int sv = 0; sv < spansV; ++sv) {
            bool touches = false;
            for (const Entry& v : byV[0][sv])
                for (const Entry& u : byU[0][su])
                    if (const int row = unknownAt(u.row, v.row); row >= 0 && least.firm[row]) touches = true;
            if (!touches) continue;
            for (int orderU = 0; orderU <= 2; ++orderU)
                for (const Entry& v : byV[orderU][sv])
                    for (const Entry& u : byU[orderU][su]) {
                        const int row = unknownAt(u.row, v.row), column = unknownAt(u.column, v.column);
                        if (row < 0) continue;
                        const double value = least.firmShare[orderU] * u.value * v.value;
                        if (column >= 0 && column <= row) sums[{row, column}] += value;
                        if (!least.ofDisplacement)
                            addToRight(least.firmOnStart, row,
                                       value * (mSurface.cv(u.row, v.row) - mSurface.cv(u.column, v.column)));
                    }
        }
    }
    for (const auto& [place, value] : sums) least.firmBySpan.push_back({place.first, place.second, value});
}

void Fairing::addLeastBending() {
    LeastBending& least = *mLeast;
    for (int orderU = 0; orderU <= 2; ++orderU) {
        for (const Entry& v : least.alongV[orderU]) {
            for (const Entry& u : least.alongU[orderU]) {
                const int row = unknownAt(u.row, v.row), column = unknownAt(u.column, v.column);
                if (row < 0 || column < 0 || column > row) continue;
                const bool firm = !least.bySpan && least.firm[row] && least.firm[column];
                mMatrix.add(
                    row, column,
                    (least.weight + (firm ? least.firmWeight * least.firmShare[orderU] : 0)) * u.value * v.value);
            }
        }
    }
    for (const Entry& entry : least.firmBySpan) mMatrix.add(entry.row, entry.column, least.firmWeight * entry.value);
}

std::vector<Vec3> Fairing::leastBendingOf(const std::vector<Vec3>& values, const double* shares) const {
    const std::size_t countU = mSurface.u.count(), countV = mSurface.v.count();
    std::vector<Vec3> force(values.size()), alongV(values.size());
    for (int orderU = 0; orderU <= 2; ++orderU) {
        std::fill(alongV.begin(), alongV.end(), Vec3{});
        for (const Entry& v : mLeast->alongV[orderU])
            for (std::size_t i = 0; i < countU; ++i)
                alongV[v.row * countU + i] += (shares ? shares[orderU] : 1) * v.value * values[v.column * countU + i];
        for (const Entry& u : mLeast->alongU[orderU])
            for (std::size_t j = 0; j < countV; ++j)
                force[j * countU + u.row] += u.value * alongV[j * countU + u.column];
    }
    return force;
}

void Fairing::attract(nk::Vec2 uv, const Vec3& target, double weight) {
    const int spanU = mSurface.u.findSpan(uv.x), spanV = mSurface.v.findSpan(uv.y);
    nk::BasisValues alongU, alongV;
    mSurface.u.evaluate(spanU, uv.x, 0, alongU);
    mSurface.v.evaluate(spanV, uv.y, 0, alongV);
    std::vector<int>& unknowns = mAttracted.unknowns;
    std::vector<double>& shares = mAttracted.shares;
    unknowns.clear();
    shares.clear();
    Vec3 shortfall;
    double total = 0;
    for (int b = 0; b <= mSurface.v.degree; ++b) {
        for (int a = 0; a <= mSurface.u.degree; ++a) {
            const int i = spanU - mSurface.u.degree + a, j = spanV - mSurface.v.degree + b;
            const double share = alongU[0][a] * alongV[0][b] * mSurface.weight(i, j);
            total += share;
            shortfall += share * (target - mSurface.cv(i, j));
            if (unknownAt(i, j) >= 0) {
                unknowns.push_back(unknownAt(i, j));
                shares.push_back(share);
            }
        }
    }
    const double scale = weight / (total * total);
    for (std::size_t k = 0; k < unknowns.size(); ++k) addToRight(mRight, unknowns[k], scale * shares[k] * shortfall);
    mMatrix.addOuterProduct(unknowns, shares, scale);
}

std::vector<double> Fairing::laggedPull(const std::vector<double>& moves) const {
    const LeastBending& least = *mLeast;
    std::vector<Vec3> all(mUnknowns.size()), firm(mUnknowns.size());
    for (std::size_t point = 0; point < mUnknowns.size(); ++point) {
        const int unknown = mUnknowns[point];
        all[point] = unknown < 0 ? Vec3{} : Vec3::load(&moves[3 * static_cast<std::size_t>(unknown)]);
        firm[point] = unknown >= 0 && least.firm[unknown] ? all[point] : Vec3{};
    }
    const std::vector<Vec3> onAll = leastBendingOf(all);
    std::vector<Vec3> coupling(mUnknowns.size());
    if (!least.bySpan) {
        const std::vector<Vec3> onFirm = leastBendingOf(firm, least.firmShare),
                                firmOnAll = leastBendingOf(all, least.firmShare);
        for (std::size_t point = 0; point < mUnknowns.size(); ++point)
            coupling[point] = onFirm[point] - firmOnAll[point];
    }
    std::vector<double> pull(moves.size());
    for (std::size_t point = 0; point < mUnknowns.size(); ++point) {
        const int unknown = mUnknowns[point];
        if (unknown < 0) continue;
        addToRight(pull, unknown,
                   (1 - least.kept[unknown]) * least.weight * onAll[point] +
                       (least.firm[unknown] ? least.firmWeight * coupling[point] : Vec3{}));
    }
    return pull;
}

namespace {

double largestChange(const std::vector<double>& a, const std::vector<double>& b) {
    double change = 0;
    for (std::size_t k = 0; k < a.size(); ++k) change = std::max(change, std::abs(a[k] - b[k]));
    return change;
}

double lengthOf(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v) sum += x * x;
    return std::sqrt(sum);
}

/// The x near `x` at which x = `round(x)`, for a round x ↦ c + R x whose R is applied by `lagged`, by GMRES on
/// (I − R) x = c: the residual is the change that a round would make, so that it is minimised over x + the Krylov
/// space of its first residual, within `most` steps or until it falls below `settled`. As that space lies in the range
/// of I − R, what the equations leave free stays as in `x`.
template <class Round, class Lagged>
std::vector<double> fixedPointNear(std::vector<double> x, Round round, Lagged lagged, double settled, int most) {
    std::vector<double> residual = round(x);
    for (std::size_t k = 0; k < x.size(); ++k) residual[k] -= x[k];
    const double first = lengthOf(residual);
    if (!(first > settled)) return x;
    std::vector<std::vector<double>> basis{std::move(residual)};
    for (double& value : basis[0]) value /= first;
    // The columns of the Hessenberg matrix, turned into a triangle by the rotations (cosine, sine); `right` is the
    // first residual's length as turned.
    std::vector<std::vector<double>> columns;
    std::vector<std::pair<double, double>> rotations;
    std::vector<double> right{first};
    for (int step = 0; step < most; ++step) {
        std::vector<double> next = lagged(basis.back());
        for (std::size_t q = 0; q < next.size(); ++q) next[q] = basis.back()[q] - next[q];
        std::vector<double> column(basis.size() + 1);
        for (std::size_t i = 0; i < basis.size(); ++i) {
            double dot = 0;
            for (std::size_t q = 0; q < next.size(); ++q) dot += next[q] * basis[i][q];
            column[i] = dot;
            for (std::size_t q = 0; q < next.size(); ++q) next[q] -= dot * basis[i][q];
        }
        const double below = column.back() = lengthOf(next);
        for (std::size_t i = 0; i < rotations.size(); ++i) {
            const auto [c, s] = rotations[i];
            const double a = column[i], b = column[i + 1];
            column[i] = c * a + s * b;
            column[i + 1] = -s * a + c * b;
        }
        const std::size_t k = rotations.size();
        const double rho = std::hypot(column[k], column[k + 1]);
        const auto [c, s] = rho > 0 ? std::pair{column[k] / rho, column[k + 1] / rho} : std::pair{1.0, 0.0};
        rotations.emplace_back(c, s);
        column[k] = rho;
        column[k + 1] = 0;
        right.push_back(-s * right[k]);
        right[k] *= c;
        columns.push_back(std::move(column));
        // Met, or the Krylov space holds the answer.
        if (!(std::abs(right.back()) > settled) || !(below > 1e-14 * first)) break;
        for (double& value : next) value /= below;
        basis.push_back(std::move(next));
    }
    const std::size_t m = columns.size();
    std::vector<double> y(m);
    for (std::size_t i = m; i-- > 0;) {
        double sum = right[i];
        for (std::size_t j = i + 1; j < m; ++j) sum -= columns[j][i] * y[j];
        y[i] = sum / columns[i][i];
    }
    std::vector<double> near = x;
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t q = 0; q < near.size(); ++q) near[q] += y[i] * basis[i][q];
    if (!std::all_of(near.begin(), near.end(), [](double value) { return std::isfinite(value); })) return x;
    return near;
}

}  // namespace

std::optional<nk::Surface> Fairing::solve() {
    if (mLeast && mSettling.firmBySpan && mLeast->firmWeight > 0) weighFirmBySpan();
    if (mLeast) addLeastBending();
    if (!mMatrix.factor()) return {};
    if (mLeast) {
        const LeastBending& least = *mLeast;
        std::vector<double> moves = mRight;
        for (std::size_t k = 0; k < moves.size(); ++k)
            moves[k] += least.weight * least.onStart[k] +
                        (least.bySpan || least.firm[k / 3] ? least.firmWeight : 0) * least.firmOnStart[k];
        mMatrix.solve(moves, 3);
        // Each round adds back the pull of the least bending on the last solution, a proximal step, and only the
        // share of it that is not kept. Along the directions that the other energies leave free the solution stays
        // where the first put it; along the others the pull falls by the ratio of the two energies at each round.
        // The firm bending of the free control points, of which the matrix holds only their couplings among
        // themselves unless it is weighed by span, is completed at the last solution.
        std::vector<double> fixed = mRight;
        for (std::size_t k = 0; k < fixed.size(); ++k)
            fixed[k] += least.kept[k / 3] * least.weight * least.onStart[k] +
                        (least.bySpan || least.firm[k / 3] ? least.firmWeight * least.firmOnStart[k] : 0);
        const auto round = [&](const std::vector<double>& x) {
            std::vector<double> next = laggedPull(x);
            for (std::size_t k = 0; k < next.size(); ++k) next[k] += fixed[k];
            mMatrix.solve(next, 3);
            return next;
        };
        const double size = distance(mSurface.box().min, mSurface.box().max);
        if (mSettling.fixedPoint) {
            const auto lagged = [&](const std::vector<double>& x) {
                std::vector<double> pull = laggedPull(x);
                mMatrix.solve(pull, 3);
                return pull;
            };
            moves = fixedPointNear(std::move(moves), round, lagged, kSettled * size, kMostSteps);
        } else {
            double lastChange = nk::kInfinity;
            for (int r = 0; r < kMostRounds; ++r) {
                std::vector<double> next = round(moves);
                const double change = largestChange(next, moves);
                // Rounding alone is left, or the rounds no longer settle.
                if (!(change < lastChange)) break;
                moves = std::move(next);
                lastChange = change;
                if (!(change > kSettled * size)) break;
            }
        }
        mRight = std::move(moves);
    } else {
        mMatrix.solve(mRight, 3);
    }
    for (int j = 0; j < mSurface.v.count(); ++j) {
        for (int i = 0; i < mSurface.u.count(); ++i) {
            if (unknownAt(i, j) < 0) continue;
            const Vec3 move = Vec3::load(&mRight[3 * static_cast<std::size_t>(unknownAt(i, j))]);
            if (!isFinite(move)) return {};
            mSurface.setCv(i, j, mSurface.cv(i, j) + move);
        }
    }
    return std::move(mSurface);
}

}  // namespace skZRT
