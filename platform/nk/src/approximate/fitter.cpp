#include <nk/fitter.h>
#include <nk/vector_ops.h>

#include <bit>
#include <tuple>

#include "approximate/least_squares.h"
#include "values/blocks.h"

namespace nk {
namespace {

// The error between the samples is somewhat larger than at them, so a fit aims at this share of its tolerance.
constexpr double kCurveMargin = 0.85;
constexpr double kSurfaceMargin = 0.7;

bool isSound(const FitLayout& layout) {
    return layout.degree >= 1 && layout.degree <= NK_MAX_DEGREE && layout.spans >= 1 && layout.domain.length() > 0 &&
           std::isfinite(layout.domain.length());
}

/// The spans of a fit in one direction, as they are refined.
class Partition {
public:
    /// Each span is sampled in at least `leastSteps` steps.
    Partition(const FitLayout& layout, unsigned leastSteps) : mLayout(layout), mLeastSteps(leastSteps) {
        std::vector<double> anchors{layout.domain.lo, layout.domain.hi};
        for (const double t : layout.breaks)
            if (anchor(anchors, t)) mBreaks.push_back(t);
        std::sort(mBreaks.begin(), mBreaks.end());
        for (const double t : layout.knots) anchor(anchors, t);
        for (std::size_t i = 0; i + 1 < anchors.size(); ++i) {
            const Interval stretch{anchors[i], anchors[i + 1]};
            const int spans = std::max(
                1, static_cast<int>(std::ceil(layout.spans * stretch.length() / layout.domain.length() - 1e-6)));
            for (int k = 0; k < spans; ++k) mPoints.push_back(stretch.lo + stretch.length() * k / spans);
        }
        mPoints.push_back(layout.domain.hi);
    }

    bool periodic() const { return mLayout.periodic && mLayout.breaks.empty(); }
    int form() const { return periodic() ? NK_PERIODIC : mLayout.periodic ? NK_CLOSED : NK_OPEN; }
    int spans() const { return static_cast<int>(mPoints.size()) - 1; }

    Basis basis() const {
        if (periodic()) return Basis::periodic(mLayout.degree, mPoints);
        Basis result = Basis::clamped(mLayout.degree, mPoints);
        for (const double t : mBreaks) result.knots.resize(result.knots.size() + mLayout.degree - 1, t);
        std::sort(result.knots.begin(), result.knots.end());
        return result;
    }

    /// A power of two, so that the samples of a span are exactly among those of its halves.
    int stepsPerSpan() const {
        constexpr int kLeastTotal = 16;
        return static_cast<int>(std::bit_ceil(std::max<unsigned>(
            {mLeastSteps, mLayout.degree + 1u, static_cast<unsigned>((kLeastTotal + spans() - 1) / spans())})));
    }

    std::vector<double> parameters() const {
        const std::size_t steps = stepsPerSpan();
        std::vector<double> result(spans() * steps + 1);
        for (std::size_t i = 0; i < mPoints.size(); ++i) result[i * steps] = mPoints[i];
        for (std::size_t half = steps / 2; half > 0; half /= 2)
            for (std::size_t i = half; i < result.size(); i += 2 * half)
                result[i] = Interval{result[i - half], result[i + half]}.mid();
        return result;
    }

    /// Divides the spans that hold a sample whose error exceeds `limit`, the worst first. False when none can be.
    ///
    /// Given the order at which the error falls as spans shrink, a span is cut at once into as many pieces as that
    /// predicts, a power of two up to `kMostPieces`; otherwise it is halved. When the spans left do not suffice for
    /// all the predicted pieces, fewer are cut from each span, down to halving the worst spans that there is room for,
    /// so that the last spans are spent evenly. The cuts are among the samples.
    bool refine(std::span<const double> errors, double limit, int order = 0) {
        constexpr unsigned kMostPieces = 8;
        const std::size_t steps = stepsPerSpan();
        struct Candidate {
            double worst;
            int span;
            unsigned pieces = 2;
        };
        std::vector<Candidate> candidates;
        for (int span = 0; span < spans(); ++span) {
            const auto own = errors.subspan(span * steps, steps + 1);
            const double worst = *std::max_element(own.begin(), own.end());
            if (worst > limit && mPoints[span + 1] - mPoints[span] > 2 * shortest())
                candidates.push_back({worst, span});
        }
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return std::tie(a.worst, a.span) > std::tie(b.worst, b.span);
        });
        int room = std::max(mLayout.maxSpans - spans(), 0);
        long wanted = 0;
        for (Candidate& candidate : candidates) {
            const double length = mPoints[candidate.span + 1] - mPoints[candidate.span];
            const double predicted = order > 0 ? std::pow(candidate.worst / limit, 1.0 / order) : 0;
            while (candidate.pieces < kMostPieces && candidate.pieces < predicted &&
                   length > 2 * candidate.pieces * shortest())
                candidate.pieces *= 2;
            wanted += candidate.pieces - 1;
        }
        // Short of room, every span is cut into no more pieces than all can have.
        for (unsigned most = kMostPieces; wanted > room && most > 2; most /= 2) {
            wanted = 0;
            for (Candidate& candidate : candidates)
                wanted += (candidate.pieces = std::min(candidate.pieces, most / 2)) - 1;
        }
        std::vector<double> cuts;
        for (const Candidate& candidate : candidates) {
            if (room < 1) break;
            room -= static_cast<int>(candidate.pieces) - 1;
            divide({mPoints[candidate.span], mPoints[candidate.span + 1]}, candidate.pieces, cuts);
        }
        mPoints.insert(mPoints.end(), cuts.begin(), cuts.end());
        std::sort(mPoints.begin(), mPoints.end());
        return !cuts.empty();
    }

    /// Halves spans until the derivatives at the ends decide control points of their own.
    void makeRoom(int startOrders, int endOrders) {
        const auto halve = [this](int span) {
            mPoints.insert(mPoints.begin() + span + 1, Interval{mPoints[span], mPoints[span + 1]}.mid());
        };
        if (!mBreaks.empty() && startOrders == mLayout.degree && mBreaks.front() == mPoints[1]) halve(0);
        if (!mBreaks.empty() && endOrders == mLayout.degree && mBreaks.back() == mPoints[spans() - 1])
            halve(spans() - 1);
        while (basis().count() < startOrders + endOrders + 2)
            for (int span = spans() - 1; span >= 0; --span) halve(span);
    }

private:
    double shortest() const {
        const Interval domain = mLayout.domain;
        return 1e-8 * domain.length() + 1e-13 * std::max(std::abs(domain.lo), std::abs(domain.hi));
    }

    /// The inner points of `pieces` even parts of `range`, found by halving as the samples are.
    static void divide(Interval range, unsigned pieces, std::vector<double>& cuts) {
        if (pieces < 2) return;
        cuts.push_back(range.mid());
        divide({range.lo, range.mid()}, pieces / 2, cuts);
        divide({range.mid(), range.hi}, pieces / 2, cuts);
    }

    /// Adds `t` to the sorted anchors unless it lies outside them or next to one.
    bool anchor(std::vector<double>& anchors, double t) const {
        const auto above = std::lower_bound(anchors.begin(), anchors.end(), t);
        if (above == anchors.begin() || above == anchors.end() || *above - t < shortest() || t - above[-1] < shortest())
            return false;
        anchors.insert(above, t);
        return true;
    }

    const FitLayout& mLayout;
    unsigned mLeastSteps;
    std::vector<double> mPoints;
    std::vector<double> mBreaks;
};

/// The function's values on a grid, u fastest. A finer grid asks only for the values it lacks.
class SampleGrid {
public:
    SampleGrid(int dim, const SurfaceFunction& function) : mDim(dim), mFunction(function) {}

    const std::vector<double>& u() const { return mU; }
    const std::vector<double>& v() const { return mV; }
    const std::vector<double>& values() const { return mValues; }

    bool sample(std::vector<double> u, std::vector<double> v) {
        std::vector<double> values(u.size() * v.size() * mDim);
        const std::vector<std::ptrdiff_t> knownU = positionsIn(mU, u), knownV = positionsIn(mV, v);
        double* value = values.data();
        for (std::size_t j = 0; j < v.size(); ++j) {
            for (std::size_t i = 0; i < u.size(); ++i, value += mDim) {
                if (knownU[i] >= 0 && knownV[j] >= 0)
                    nk_V_copy(&mValues[(knownV[j] * mU.size() + knownU[i]) * mDim], value, mDim);
                else if (!mFunction({u[i], v[j]}, value) || !std::isfinite(nk_v_dot(value, value, mDim)))
                    return false;
            }
        }
        mU = std::move(u);
        mV = std::move(v);
        mValues = std::move(values);
        return true;
    }

private:
    /// Both are in ascending order, so one walk along the known values finds them all.
    static std::vector<std::ptrdiff_t> positionsIn(const std::vector<double>& known,
                                                   const std::vector<double>& wanted) {
        std::vector<std::ptrdiff_t> positions;
        positions.reserve(wanted.size());
        auto found = known.begin();
        for (const double t : wanted) {
            while (found != known.end() && *found < t) ++found;
            positions.push_back(found != known.end() && *found == t ? found - known.begin() : -1);
        }
        return positions;
    }

    int mDim;
    const SurfaceFunction& mFunction;
    std::vector<double> mU, mV, mValues;
};

/// For each sample, the largest distance of the fitted values from it over the points of `dim` values that it is made
/// of.
std::vector<double> errorsOf(const std::vector<double>& fitted, const Samples& samples, int dim) {
    std::vector<double> errors(samples.parameters.size());
    for (std::size_t at = 0; at < fitted.size(); at += dim) {
        double& error = errors[at / samples.dim];
        error = std::max(error, nk_v_dist(&fitted[at], &samples.values[at], dim));
    }
    return errors;
}

std::vector<double> errorsOf(const Spline& spline, const Samples& samples, int dim) {
    return errorsOf(valuesAt(spline, samples.parameters), samples, dim);
}

double largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

/// One round of a surface fit: the rows of samples are fitted along v, and the result's columns along u.
struct TensorFit {
    SurfaceFit fit;
    std::vector<double> errorsU, errorsV;
};

std::optional<TensorFit> fitGrid(const SampleGrid& grid, const Partition& u, const Partition& v, int dim) {
    const Samples rows{grid.v(), grid.values(), static_cast<int>(grid.u().size()) * dim};
    Spline alongV = leastSquares(v.basis(), v.periodic(), rows, {}, {});
    if (!alongV.valid()) return {};
    const std::vector<double> columnValues = transposedBlocks(alongV.coefs, grid.u().size(), dim);
    const Samples columns{grid.u(), columnValues, alongV.count() * dim};
    const Spline alongU = leastSquares(u.basis(), u.periodic(), columns, {}, {});
    if (!alongU.valid()) return {};

    TensorFit result{
        {Surface(alongU.basis, alongV.basis, dim)}, errorsOf(alongU, columns, dim), errorsOf(alongV, rows, dim)};
    Surface& surface = result.fit.surface;
    surface.coefs = transposedBlocks(alongU.coefs, alongV.count(), dim);
    surface.formU = u.form();
    surface.formV = v.form();
    alongV.coefs = transposedBlocks(valuesAt(alongU, grid.u()), alongV.count(), dim);
    result.fit.error = largest(errorsOf(alongV, rows, dim));
    return result;
}

template <class Parameter>
auto inThreeValues(const std::function<Vec3(Parameter)>& function) {
    return [&function](Parameter at, double* value) {
        function(at).store(value);
        return true;
    };
}

/// `predict` lets a badly fitting span be cut into as many pieces as its error predicts; otherwise spans are halved.
/// `spent` tells whether refinement stopped for want of spans.
std::optional<CurveFit> fitCurveBy(int dim, const CurveFunction& function, const CurveFitOptions& options, bool predict,
                                   bool& spent) {
    const int startOrders = static_cast<int>(options.startDerivatives.size()) / dim;
    const int endOrders = static_cast<int>(options.endDerivatives.size()) / dim;
    Partition partition(options.layout, 8);
    partition.makeRoom(startOrders, endOrders);
    const SurfaceFunction alongU = [&](Vec2 at, double* value) { return function(at.x, value); };
    SampleGrid grid(dim, alongU);
    while (grid.sample(partition.parameters(), {0.0})) {
        const Samples samples{grid.u(), grid.values(), dim};
        std::vector<double> fitted;
        Spline spline = leastSquares(partition.basis(), partition.periodic(), samples, options.startDerivatives,
                                     options.endDerivatives, &fitted);
        if (!spline.valid()) break;
        spline.form = partition.form();
        const std::vector<double> errors = errorsOf(fitted, samples, dim);
        if (!(options.tolerance > 0) ||
            !partition.refine(errors, kCurveMargin * options.tolerance, predict ? options.layout.degree + 1 : 0)) {
            spent = partition.spans() >= options.layout.maxSpans;
            return CurveFit{std::move(spline), largest(errors)};
        }
    }
    return {};
}

}  // namespace

std::optional<CurveFit> fitCurve(int dim, const CurveFunction& function, const CurveFitOptions& options) {
    if (dim < 1 || !isSound(options.layout)) return {};
    const int startOrders = static_cast<int>(options.startDerivatives.size()) / dim;
    const int endOrders = static_cast<int>(options.endDerivatives.size()) / dim;
    if (std::max(startOrders, endOrders) > std::min(options.layout.degree, kMaxDerivative)) return {};
    bool spent = false;
    std::optional<CurveFit> fit = fitCurveBy(dim, function, options, true, spent);
    // Spans cut into many pieces early may leave too few for the rest when `maxSpans` binds, where halving alone
    // would have spent them evenly.
    if (fit && fit->error > options.tolerance && spent) {
        std::optional<CurveFit> halved = fitCurveBy(dim, function, options, false, spent);
        if (halved && halved->error < fit->error) return halved;
    }
    return fit;
}

std::optional<CurveFit> fitCurve(const std::function<Vec3(double)>& function, const CurveFitOptions& options) {
    return fitCurve(3, inThreeValues(function), options);
}

std::optional<SurfaceFit> fitSurface(int dim, const SurfaceFunction& function, const SurfaceFitOptions& options) {
    if (dim < 1 || !isSound(options.u) || !isSound(options.v)) return {};
    Partition u(options.u, 4), v(options.v, 4);
    SampleGrid grid(dim, function);
    const double aim = kSurfaceMargin * options.tolerance;
    while (grid.sample(u.parameters(), v.parameters())) {
        std::optional<TensorFit> round = fitGrid(grid, u, v, dim);
        if (!round) break;
        if (!(aim > 0) || round->fit.error <= aim) return std::move(round->fit);
        // The error is at most the sum of the two directions', so one of them exceeds half the aim.
        const bool refinedU = u.refine(round->errorsU, aim / 2);
        const bool refinedV = v.refine(round->errorsV, aim / 2);
        if (!refinedU && !refinedV) return std::move(round->fit);
    }
    return {};
}

std::optional<SurfaceFit> fitSurface(const std::function<Vec3(Vec2)>& function, const SurfaceFitOptions& options) {
    return fitSurface(3, inThreeValues(function), options);
}

}  // namespace nk
