/*
 * Fits each edge of the hole with a spline and pairs it with a second spline of corrections to the
 * derivatives across it, then mixes one ribbon per edge into a single surface over a regular
 * polygon. The corner gaps are closed only once all edges are fitted, because each gap involves
 * two of them. Evaluation mixes the ribbons afresh at each call, and a centre point asked for
 * later goes into a separate bulge that dies out towards the edges.
 */
#include "edges/HoleSheet.h"

#include <nk/fitter.h>

namespace skZRT {

using nk::Vec2;
using nk::Vec3;

std::optional<HoleSheet> HoleSheet::of(std::span<const HoleEdge> edges, double fullness, double tolerance) {
    const std::size_t count = edges.size();
    HoleSheet sheet;
    for (std::size_t i = 0; i < count; ++i) {
        const ContactChain &edge = edges[i].chain, &before = edges[(i + count - 1) % count].chain,
                           &after = edges[(i + 1) % count].chain;
        const int continuity = edges[i].continuity;
        const nk::CurvePoint left = before.evaluate(1), right = after.evaluate(0);
        const auto correction = [&](double s, double* values) {
            // These are the derivatives that ribbon() already gets from its neighbours. Across
            // runs backwards along the edge before, hence the minus on its first derivative, and
            // the lengths turn derivatives by arc length into derivatives by a parameter from 0 to
            // 1.
            const Vec3 d1 = lerp(-before.length() * left.d1, after.length() * right.d1, s);
            const Vec3 d2 = lerp(std::pow(before.length(), 2) * left.d2, std::pow(after.length(), 2) * right.d2, s);
            // The factor is 1 at both corners, where the neighbours set the speed, and `fullness`
            // in the middle. With a fullness of 2 it is 1.5625 at s = 0.25.
            nk::CurvePoint goal{{}, (1 + (fullness - 1) * std::pow(4 * s * (1 - s), 2)) * d1, d2, {}};
            if (continuity > 0) goal = edge.crossing(s, goal);
            (goal.d1 - d1).store(values);
            (continuity > 1 ? goal.d2 - d2 : Vec3{}).store(values + 3);
            return true;
        };
        const nk::CurveFitOptions options{{.degree = 7, .maxSpans = 128, .breaks = edge.joints()}, 1e-3 * tolerance};
        auto curve = nk::fitCurve([&](double s) { return edge.point(s); }, options);
        auto corrections = nk::fitCurve(6, correction, options);
        if (!curve || !corrections) return {};
        const double angle = 2 * nk::kPi * static_cast<double>(i) / static_cast<double>(count);
        sheet.mCorners.push_back({std::cos(angle), std::sin(angle)});
        sheet.mEdges.push_back(std::move(curve->spline));
        sheet.mCorrections.push_back(std::move(corrections->spline));
        sheet.mPower = std::max(sheet.mPower, continuity + 1);
    }
    // A gap at a corner would be a step in the sheet.
    for (std::size_t i = 0; i < count; ++i) {
        nk::Spline &edge = sheet.mEdges[i], &next = sheet.mEdges[(i + 1) % count];
        // Each curve takes half the gap at this corner and less and less towards its other end,
        // which stays put, so closing one corner does not open another.
        const Vec3 halfGap = (next.cv(0) - edge.endPoint()) / 2;
        for (int k = 0; k < edge.count(); ++k) edge.setCv(k, edge.cv(k) + edge.basis.greville(k) * halfGap);
        for (int k = 0; k < next.count(); ++k) next.setCv(k, next.cv(k) - (1 - next.basis.greville(k)) * halfGap);
    }
    return sheet;
}

Vec3 HoleSheet::ribbon(std::size_t i, double along, double across) const {
    const nk::Spline &before = mEdges[(i + mEdges.size() - 1) % mEdges.size()],
                     &after = mEdges[(i + 1) % mEdges.size()];
    double correction[6];
    mCorrections[i].evaluateAll(along, 0, correction);
    // This is 1 at the edge and 0 at the far side, level at both, so the corrections enter the
    // first two derivatives at the edge in full.
    const double fade = (1 - across) * (1 - across) * (1 + 2 * across);
    return mEdges[i].point(along) +
           lerp(before.point(1 - across) - before.cv(before.count() - 1), after.point(across) - after.cv(0), along) +
           fade * across * (Vec3::load(correction) + across / 2 * Vec3::load(correction + 3));
}

Vec3 HoleSheet::point(Vec2 at) const {
    const std::size_t count = mEdges.size();
    // From each side, as a share of the centre's distance, and kept positive so that the weights stay finite.
    const auto distance = [&](std::size_t i) {
        const Vec2 side = corner(i + 1) - corner(i);
        return std::max(cross(side, at - corner(i)) / cross(corner(i), side), 1e-14);
    };
    const auto cornerWeight = [&](std::size_t i) { return 1 / (distance(i + count - 1) * distance(i)); };
    double cornerSum = 0, bubble = 1;
    for (std::size_t i = 0; i < count; ++i) {
        cornerSum += cornerWeight(i);
        bubble *= distance(i);
    }
    Vec3 sum;
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double start = cornerWeight(i), end = cornerWeight(i + 1), weight = std::pow(distance(i), -mPower);
        // On edge i its two corner weights outgrow the rest, so across falls to 0. At the centre
        // of a square all four are equal, which gives along = 0.5 and across = 1 - 2/4.
        sum += weight * ribbon(i, end / (start + end), std::max(1 - (start + end) / cornerSum, 0.0));
        total += weight;
    }
    // The bubble is 1 at the centre and vanishes at the edges. Its power exceeds the highest
    // continuity, so lift and tilt leave the derivatives there unchanged up to that order.
    return sum / total + std::pow(bubble, mPower) * (mLift + at.x * mTiltX + at.y * mTiltY);
}

std::pair<Vec3, Vec3> HoleSheet::centreTangents() const {
    constexpr double kStep = 1e-4;
    return {(point({kStep, 0}) - point({-kStep, 0})) / (2 * kStep),
            (point({0, kStep}) - point({0, -kStep})) / (2 * kStep)};
}

void HoleSheet::passThrough(const Vec3& star, const Vec3& normal) {
    const Vec3 unit = normalized(normal);
    const auto [alongX, alongY] = centreTangents();
    // The bubble is level at the centre, so the lift moves that point one for one without turning
    // the tangents measured above.
    mLift += star - point({});
    mTiltX -= dot(alongX, unit) * unit;
    mTiltY -= dot(alongY, unit) * unit;
}

}  // namespace skZRT
