#pragma once

#include <nk/Spline.h>
#include <nk/Surface.h>

#include <array>

namespace nk {

/// The control points of a piece of one span, with positive weights. A curve is a net of one row, along u.
class BezierNet {
public:
    BezierNet(const Spline& spline, int span);
    BezierNet(const Surface& surface, int spanU, int spanV);

    const Rect& range() const { return mRange; }
    Box box() const;

    /// The mean step from one side of the net to the opposite one.
    Vec3 chord(Direction direction) const;
    /// The mean of the corners.
    Vec3 centre() const;
    /// The range of the control points' products with `axis`.
    Interval extentAlong(const Vec3& axis) const;

    /// How far the net is from a segment or a flat quadrilateral, and the direction in which halving helps most.
    double bend() const { return mBend; }
    Direction mostBent() const { return mMostBent; }

    std::array<BezierNet, 2> halves(Direction direction) const;

private:
    struct ControlPoint {
        Vec3 position;
        double weight;
    };

    /// The lines of control points along one direction.
    struct Lines {
        int count, length, lineStep, pointStep;
    };

    Lines lines(Direction direction) const;
    std::array<Vec3, 4> corners() const;
    double bendAlong(Direction direction) const;
    void measure();

    int mCountU, mCountV;
    std::vector<ControlPoint> mPoints;
    Rect mRange;
    double mBend = 0;
    Direction mMostBent = Direction::U;
};

}  // namespace nk
