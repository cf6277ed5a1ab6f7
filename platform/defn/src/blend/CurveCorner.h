#pragma once

#include <nk/Spline.h>

#include <array>
#include <optional>

namespace defn {

/// Where a circle touches two curves.
struct CircleContacts {
    std::array<double, 2> t;
    /// 1 where the curve's parameter grows the way the fillet runs, from the first curve to the second; else -1.
    std::array<double, 2> sense;
    std::array<nk::CurvePoint, 2> ends;  ///< Running the way the fillet does.
    nk::Vec3 normal;
};

/// Two valid curves, each with a parameter on the side to keep.
class CurveCorner {
public:
    /// A zero `normal` stands for the plane of the curves.
    CurveCorner(std::array<nk::Spline, 2> curves, std::array<double, 2> starts, const nk::Vec3& normal);

    /// The circle that turns from the one kept side to the other by at most half a turn, with the least extension
    /// of the curves.
    std::optional<CircleContacts> touch(double radius) const;
    /// The point that the circle cuts off: where the curves meet, or failing that their tangents.
    std::optional<nk::Vec3> apex(const CircleContacts& contacts) const;

private:
    /// The side of each curve, 1 for the left, on which a circle lies, and its radius.
    struct Circle {
        std::array<double, 2> side;
        double radius;
    };
    struct Sample {
        double t;
        nk::Vec3 point, left;
    };
    using Pair = std::array<double, 2>;

    std::vector<Sample> samples(int which, double reach) const;
    std::vector<CircleContacts> candidates(double radius, double reach) const;
    std::optional<Pair> solve(const Circle& circle, Pair t, const nk::Vec3& normal) const;
    std::optional<CircleContacts> contactsFrom(const Circle& circle, Pair seed) const;
    bool keepsStarts(const CircleContacts& contacts) const;
    bool facesStarts(const CircleContacts& contacts) const;

    std::array<nk::Spline, 2> mCurves;
    Pair mStarts;
    nk::Vec3 mNormal;
    bool mPlaneGiven;
    nk::Box mBox;
};

}  // namespace defn
