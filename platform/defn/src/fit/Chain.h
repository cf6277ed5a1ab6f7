#pragma once

#include <defn/cos_fit.h>

namespace defn {

/// Curves end to end, over [0, 1] in proportion to their ranges of parameters.
class Chain {
public:
    /// There must be a curve. Each runs the way that joins it to its neighbours.
    explicit Chain(std::vector<ContactTrace> curves);

    nk::Vec3 point(double t) const;
    /// The derivative by `t`.
    nk::Vec3 velocity(double t, nk::Limit limit) const;
    /// How fast what `method` measures grows with `t`.
    double density(FitMethod method, double t, nk::Limit limit) const;

    /// Where one curve follows another.
    std::vector<double> joints() const { return {mStarts.begin() + 1, mStarts.end() - 1}; }
    /// The ends of `range` and the curves' knots between them, ascending.
    std::vector<double> knotsIn(nk::Interval range) const;

private:
    struct Place {
        const ContactTrace& curve;
        double t;
        double rate;  ///< The derivative of `t` by the chain's parameter.
    };

    Place locate(double t, nk::Limit limit) const;

    std::vector<ContactTrace> mCurves;
    std::vector<bool> mBackwards;
    std::vector<double> mStarts;
    double mSize = 0;
};

/// A parameter from 0 to 1 for a part of a chain, which grows as a fitting method says.
class ChainMeasure {
public:
    /// `BestFit` measures length.
    ChainMeasure(const Chain& chain, nk::Interval range, const FitPace& pace);

    /// False when there is nothing to measure.
    bool valid() const { return !mSteps.empty(); }
    double at(double chainParameter) const;
    double chainParameterAt(double measure) const;
    /// The derivative of the chain's parameter by the measure, where the chain has a knot.
    double rateAt(double chainParameter, nk::Limit limit) const;

private:
    struct Step {
        nk::Interval chain, measure;
        double startDensity = 0, endDensity = 0;  ///< As multiples of the step's mean.
    };

    bool add(const Chain& chain, FitMethod method, double share);
    const Step& stepAt(nk::Interval Step::*axis, double value) const;

    std::vector<Step> mSteps;
};

}  // namespace defn
