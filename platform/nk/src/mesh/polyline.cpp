/*
 * Turns a spline into the ascending parameters of a polyline that follows the given options. The
 * domain is split at real corners, each smooth part is probed for its demands, and these are
 * spread into planned cuts. Each planned segment is then checked at its middle and halved where it
 * still fails. All parts are planned before refinement starts, because the number of planned
 * segments limits how many halvings may follow.
 */
#include "criteria.h"
#include "topology/ruler.h"

#include <numeric>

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
        // A kink of the basis counts as a corner only when the tangents on its two sides really
        // differ; otherwise the curve passes smoothly and needs no cut there.
        std::erase_if(corners, [&](double t) {
            return angleBetween(mSpline.tangent(t, Limit::FromLeft), mSpline.tangent(t)) <= 1e-9;
        });
        corners.push_back(mSpline.domain().hi);
        std::vector<Layout> parts;
        double demand = 0;
        for (const double corner : corners) {
            parts.push_back(layOut({parts.empty() ? mSpline.domain().lo : parts.back().probes.back(), corner}));
            demand = std::accumulate(parts.back().demands.begin(), parts.back().demands.end(), demand);
        }
        // The limit holds for the whole curve, however many smooth parts it has, each of which rounds its share up;
        // those that ask most get most.
        const double room = std::max(mesh::kMostDivisions - static_cast<double>(parts.size()), 0.0);
        // With room for 100 and a demand of 400, each demand is multiplied by 0.25. One segment
        // per part has been set aside for the rounding up.
        const double share = demand > room ? room / demand : 1;
        std::vector<std::vector<double>> cuts;
        for (Layout& part : parts) {
            for (double& each : part.demands) each *= share;
            cuts.push_back(mesh::spread(part.probes, part.demands));
            mSegments += cuts.back().size() - 1;
        }
        mParameters = {mSpline.domain().lo};
        for (const std::vector<double>& part : cuts)
            for (std::size_t k = 1; k < part.size(); ++k)
                refine(at(part[k - 1], part.back()), at(part[k], part.back()), 0);
        return std::move(mParameters);
    }

private:
    static constexpr int kDeepest = 12;

    struct Layout {
        std::vector<double> probes;
        std::vector<double> demands;  ///< Between each probe and the next.
    };

    EdgePoint at(double t, double end) const {
        // The end of a part is evaluated from the left, so that a corner gets the tangent of this
        // part and not that of the next.
        const Limit limit = t == end ? Limit::FromLeft : Limit::FromRight;
        return {t, {}, mSpline.evaluate(t, 0, limit).point, mSpline.tangent(t, limit), 0, {}};
    }

    double spansIn(Interval range) const {
        return positionAmong(mBreakpoints, range.hi) - positionAmong(mBreakpoints, range.lo);
    }

    Layout layOut(Interval part) const {
        Layout layout{marksWithin(mProbes, part), {}};
        EdgePoint from = at(part.lo, part.hi);
        for (std::size_t k = 1; k < layout.probes.size(); ++k) {
            const EdgePoint to = at(layout.probes[k], part.hi);
            layout.demands.push_back(mCriteria.bounded(mCriteria.demand(from, to, mCriteria.chord),
                                                       (to.t - from.t) / mSpline.domain().length(),
                                                       spansIn({from.t, to.t})));
            from = to;
        }
        return layout;
    }

    void refine(const EdgePoint& from, const EdgePoint& to, int depth) {
        if (depth < kDeepest && mSegments < mesh::kMostDivisions && mCriteria.mayDivide(spansIn({from.t, to.t}))) {
            const EdgePoint middle = at(0.5 * (from.t + to.t), to.t);
            if (mCriteria.chordFails(from, middle, to, mCriteria.chord)) {
                // Halving replaces one planned segment by two, so the count grows by one.
                ++mSegments;
                refine(from, middle, depth + 1);
                return refine(middle, to, depth + 1);
            }
        }
        // Only the end is appended, as the start is already there from the segment before or from
        // run(). Refining the left half before the right keeps the parameters ascending.
        mParameters.push_back(to.t);
    }

    const Spline& mSpline;
    Criteria mCriteria;
    std::vector<double> mBreakpoints;
    std::vector<double> mProbes;
    std::vector<double> mParameters;
    /// Planned so far.
    std::size_t mSegments = 0;
};

}  // namespace

std::vector<double> tessellate(const Spline& spline, const MeshOptions& options) {
    if (!spline.valid()) return {};
    // A single control point that is not finite makes the result empty, as an invalid spline does.
    for (int k = 0; k < spline.count(); ++k)
        if (!isFinite(spline.cv(k))) return {};
    return CurveSampler(spline, options).run();
}

}  // namespace nk
