#pragma once

#include <nk/ArcLength.h>
#include <nk/Surface.h>

#include <optional>

namespace skZRT {

/// A piece's place in a sequence.
struct Link {
    std::size_t piece;
    bool reversed;
};

/// Sorts pieces, given by their start and end points, into sequences whose ends meet within `gap`. Each sequence runs
/// the way of its earliest piece.
std::vector<std::vector<Link>> sequencesOf(std::span<const std::pair<nk::Vec3, nk::Vec3>> ends, double gap);

/// Curves joined into one, which remembers where.
struct Chain {
    nk::Spline curve;
    std::vector<double> joints;

    bool closed(double gap) const;
    /// The inner parameters at which the tangent jumps.
    std::vector<double> corners() const;
    /// Evenly spaced along the length, without the end point.
    std::vector<nk::Vec3> outline() const;

    void reverse();
    /// Moves the start of a closed chain to `t`.
    void startAt(double t);
};

std::vector<Chain> chainsOf(const std::vector<nk::Spline>& curves, double gap);
/// Nothing unless the curves form exactly one chain.
std::optional<Chain> chainOf(const std::vector<nk::Spline>& curves, double gap);

/// Turns `chain` round, and moves its start if both are closed, so that a surface from `previous` to it is not twisted.
void orientLike(Chain& chain, const Chain& previous, double gap);

/// A part of a chain over [0, 1].
class Section {
public:
    /// `range` holds fractions of the length and may run backwards. The parameter keeps pace with the length, or with
    /// `native` with the curve's own.
    Section(Chain chain, nk::Interval range, bool native);

    double length() const { return mArc.total() * std::abs(mRange.length()); }
    nk::Vec3 point(double fraction) const { return mArc.spline().point(parameterAt(fraction)); }
    nk::Vec3 tangent(double fraction) const;
    /// It is closed without a corner there.
    bool periodic() const;
    const std::vector<double>& joints() const { return mJoints; }
    const std::vector<double>& corners() const { return mCorners; }
    /// The same part as a spline over [0, 1] with the curve's own pace; not `valid()` for a point.
    nk::Spline spline() const;

private:
    double parameterAt(double fraction) const;
    std::vector<double> fractionsOf(const std::vector<double>& parameters) const;

    nk::ArcLength mArc;
    nk::Interval mRange, mParameters;
    bool mNative;
    std::vector<double> mJoints, mCorners;
};

/// Sorts fractions and drops those that repeat or lie at 0, at 1 or beyond.
std::vector<double> innerFractions(std::vector<double> fractions);
/// The ranges into which ascending inner values cut `whole`.
std::vector<nk::Interval> cutAt(nk::Interval whole, std::span<const double> cuts);
/// The parts between such values; without any, the surface as it is.
std::vector<nk::Surface> splitAt(const nk::Surface& surface, nk::Direction direction, std::span<const double> cuts);

}  // namespace skZRT
