#include <nk/reshape.h>
#include <nk/vector_ops.h>

namespace nk {
namespace {

/// Removes knots one by one, keeping for each span a bound on how far it has moved so far.
class KnotRemover {
public:
    KnotRemover(Spline& spline, double tolerance)
        : mSpline(spline), mTolerance(tolerance), mMoved(spline.basis.knots.size()) {}

    /// Tries the knot at `index`, which is the last of its run.
    bool tryRemove(int index) {
        std::vector<double>& knots = mSpline.basis.knots;
        const int degree = mSpline.degree();
        const int multiplicity = mSpline.basis.multiplicity(knots[index]);
        if (multiplicity > degree + 1) return false;
        const int first = index - degree, last = std::max(index - multiplicity, first);
        const int gap = solve(index, first, last);
        const double error = deviation(gap);
        const auto moved = std::span(mMoved).subspan(gap, degree + 1);
        if (!(*std::max_element(moved.begin(), moved.end()) + error <= mTolerance)) return false;

        for (double& bound : moved) bound += error;
        mMoved[index - 1] = std::max(mMoved[index - 1], mMoved[index]);
        mMoved.erase(mMoved.begin() + index);
        knots.erase(knots.begin() + index);
        const int stride = mSpline.stride();
        const auto start = mSpline.coefs.begin() + first * stride;
        const auto surplus = std::copy(mPoints.begin() + stride, mPoints.end() - stride, start);
        mSpline.coefs.erase(surplus, surplus + stride);
        return true;
    }

private:
    /// Undoes the insertion that made the points `first` to `last`, from both sides towards the best conditioned one,
    /// whose index is returned. Its equation is left over, and `mResidual` is what it misses by.
    int solve(int index, int first, int last) {
        const std::vector<double>& knots = mSpline.basis.knots;
        const int stride = mSpline.stride();
        const auto ratio = [&](int i) {
            return Interval{knots[i], knots[i + mSpline.degree() + 1]}.fractionOf(knots[index]);
        };
        const auto point = [&](int i) { return mPoints.data() + (i - first + 1) * stride; };
        mPoints.resize(static_cast<std::size_t>(last - first + 2) * stride);
        nk_V_copy(mSpline.coef(first - 1), point(first - 1), stride);
        nk_V_copy(mSpline.coef(last + 1), point(last), stride);

        int gap = first;
        for (; gap < last && ratio(gap) >= 0.5; ++gap)
            nk_V_aApbB(1 / ratio(gap), mSpline.coef(gap), 1 - 1 / ratio(gap), point(gap - 1), point(gap), stride);
        for (int i = last; i > gap; --i) {
            const double scale = 1 / (1 - ratio(i));
            nk_V_aApbB(scale, mSpline.coef(i), 1 - scale, point(i), point(i - 1), stride);
        }
        mResidual.resize(stride);
        nk_V_aApbB(ratio(gap), point(gap), 1 - ratio(gap), point(gap - 1), mResidual.data(), stride);
        nk_V_AmB(mResidual.data(), mSpline.coef(gap), mResidual.data(), stride);
        return gap;
    }

    /// A bound on how far the curve moves when the control point `gap` changes by the residual.
    double deviation(int gap) const {
        const int dim = mSpline.dim;
        if (!mSpline.rational) return std::sqrt(nk_v_dot(mResidual.data(), mResidual.data(), dim));
        double lightest = kInfinity, farthest = 0;
        for (std::size_t at = dim; at < mPoints.size(); at += dim + 1) lightest = std::min(lightest, mPoints[at]);
        for (int i = std::max(gap - mSpline.degree(), 0); i <= std::min(gap + mSpline.degree(), mSpline.count() - 1);
             ++i) {
            double squared = 0;
            for (int k = 0; k < dim; ++k)
                squared += std::pow(mResidual[k] - mResidual[dim] * mSpline.coef(i)[k] / mSpline.weight(i), 2);
            farthest = std::max(farthest, std::sqrt(squared));
            lightest = std::min(lightest, mSpline.weight(i));
        }
        return lightest > 0 ? farthest / lightest : kInfinity;
    }

    Spline& mSpline;
    double mTolerance;
    std::vector<double> mMoved;
    std::vector<double> mPoints;  ///< The new points, between their two unchanged neighbours.
    std::vector<double> mResidual;
};

}  // namespace

Spline simplified(const Spline& spline, double tolerance) {
    Spline result = spline;
    KnotRemover remover(result, tolerance);
    const std::vector<double>& knots = result.basis.knots;
    const Interval domain = spline.domain();
    // A periodic spline keeps the knots and points that its overlap repeats.
    const int margin = spline.form == NK_PERIODIC ? spline.degree() - 1 : 0;
    const int lowest = spline.degree() + 1 + margin;
    for (int index = lowest; index < result.count() - margin; ++index) {
        const double knot = knots[index];
        if (knot == domain.lo || knot == domain.hi || knot == knots[index + 1]) continue;
        while (index >= lowest && knots[index] == knot && remover.tryRemove(index)) --index;
    }
    return result;
}

}  // namespace nk
