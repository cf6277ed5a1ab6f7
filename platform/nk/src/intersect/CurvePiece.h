#pragma once

#include <nk/closest.h>

#include <array>

namespace nk {

/// A part of one span of a curve, with the bounds that its Bezier control points give.
class CurvePiece {
public:
    /// The curve in order, cut until no piece turns by much. The splines must outlive the pieces.
    static std::vector<CurvePiece> cut(std::span<const Spline> curve);

    int splineIndex() const { return mSplineIndex; }
    Interval range() const { return mRange; }
    const Box& box() const { return mBox; }
    /// How far the piece may lie from its chord.
    double bulge() const { return mBulge; }
    bool isSplineEnd(double t) const { return t == mSpline->domain().lo || t == mSpline->domain().hi; }

    CurvePoint evaluate(double t, int order) const { return mSpline->evaluateSpan(mSpan, t, order); }
    Vec3 point(double t) const { return evaluate(t, 0).point; }
    CurveFoot closest(const Vec3& target) const;

    std::array<CurvePiece, 2> halves() const;
    /// True only if the two are more than `margin` apart.
    bool isApartFrom(const CurvePiece& other, double margin) const;
    /// True only if their tangents differ so much that they come close in one place at most.
    bool isTransversalTo(const CurvePiece& other) const;

private:
    struct ControlPoint {
        Vec3 point;
        double weight;
    };

    CurvePiece(const Spline& spline, int splineIndex, int span, Interval range, std::vector<ControlPoint> polygon);
    void appendTo(std::vector<CurvePiece>& pieces, int depth) const;
    Interval extentAlong(const Vec3& direction) const;

    const Spline* mSpline;
    int mSplineIndex, mSpan;
    Interval mRange;
    std::vector<ControlPoint> mPolygon;
    Box mBox;
    Vec3 mAxis;          ///< The chord's direction.
    double mSpread = 0;  ///< The largest angle between a tangent and the axis.
    double mBulge = 0;
};

}  // namespace nk
