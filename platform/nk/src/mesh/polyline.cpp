#include "criteria.h"
#include "topology/ruler.h"

namespace nk {
namespace {

using mesh::Criteria;

class CurveSampler {
public:
    CurveSampler(const Spline& spline, const MeshOptions& options)
        : mSpline(spline),
          mCriteria(options, spline.box().diagonal(), 0),
          mBreakpoints(spline.basis.breakpoints()),
          mProbes(probesOf(spline.basis)) {}

    std::vector<double> run() {
        std::vector<double> corners = mSpline.basis.kinks();
        std::erase_if(corners, [&](double t) {
            return angleBetween(mSpline.tangent(t, Limit::FromLeft), mSpline.tangent(t)) <= 1e-9;
        });
        corners.push_back(mSpline.domain().hi);
        mParameters = {mSpline.domain().lo};
        for (const double corner : corners) sampleSmoothPart({mParameters.back(), corner});
        return std::move(mParameters);
    }

private:
    static constexpr int kDeepest = 12;

    EdgePoint at(double t, double end) const {
        const Limit limit = t == end ? Limit::FromLeft : Limit::FromRight;
        return {t, {}, mSpline.evaluate(t, 0, limit).point, mSpline.tangent(t, limit), 0, {}};
    }

    double spansIn(Interval range) const {
        return positionAmong(mBreakpoints, range.hi) - positionAmong(mBreakpoints, range.lo);
    }

    void sampleSmoothPart(Interval part) {
        const std::vector<double> probes = marksWithin(mProbes, part);
        std::vector<double> demands;
        EdgePoint from = at(part.lo, part.hi);
        for (std::size_t k = 1; k < probes.size(); ++k) {
            const EdgePoint to = at(probes[k], part.hi);
            demands.push_back(mCriteria.bounded(mCriteria.demand(from, to, mCriteria.chord),
                                                (to.t - from.t) / mSpline.domain().length(), spansIn({from.t, to.t})));
            from = to;
        }
        const std::vector<double> cuts = mesh::spread(probes, demands);
        for (std::size_t k = 1; k < cuts.size(); ++k) refine(at(cuts[k - 1], part.hi), at(cuts[k], part.hi), 0);
    }

    void refine(const EdgePoint& from, const EdgePoint& to, int depth) {
        if (depth < kDeepest && mParameters.size() < mesh::kMostDivisions &&
            mCriteria.mayDivide(spansIn({from.t, to.t}))) {
            const EdgePoint middle = at(0.5 * (from.t + to.t), to.t);
            if (mCriteria.chordFails(from, middle, to, mCriteria.chord)) {
                refine(from, middle, depth + 1);
                return refine(middle, to, depth + 1);
            }
        }
        mParameters.push_back(to.t);
    }

    const Spline& mSpline;
    Criteria mCriteria;
    std::vector<double> mBreakpoints;
    std::vector<double> mProbes;
    std::vector<double> mParameters;
};

}  // namespace

std::vector<double> tessellate(const Spline& spline, const MeshOptions& options) {
    if (!spline.valid()) return {};
    for (int k = 0; k < spline.count(); ++k)
        if (!isFinite(spline.cv(k))) return {};
    return CurveSampler(spline, options).run();
}

}  // namespace nk
