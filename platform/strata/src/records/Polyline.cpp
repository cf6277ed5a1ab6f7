/*
 * Holds points with a parameter at each and evaluates the straight spans between them. Parameters
 * are given by the caller, counted from 0, or summed from the distances. Lookup is a binary
 * search, so they must not decrease along the line.
 */
#include <strata/Polyline.h>

#include <algorithm>

namespace skGeom {

using skLinear::Point;

void Polyline::initialize(int count, const vertex* vertices) {
    mVertices = std::vector<vertex>(vertices, vertices + std::max(count, 0));
}

void Polyline::initialize(int count, const Point* points, const double* parameters) {
    initializeUniform(count, points);
    for (int i = 0; i < count; ++i) mVertices[i].parameter = parameters[i];
}

void Polyline::initializeUniform(int count, const Point* points) {
    mVertices.resize(std::max(count, 0));
    for (int i = 0; i < count; ++i) mVertices[i] = {points[i], static_cast<double>(i)};
}

void Polyline::initializeArcLength(int count, const Point* points) {
    initializeUniform(count, points);
    // Starts from the 0 that the uniform numbering gave the first vertex. Points (0,0,0), (3,4,0)
    // and (3,4,2) get 0, 5 and 7.
    for (int i = 1; i < count; ++i)
        mVertices[i].parameter = mVertices[i - 1].parameter + distance(points[i - 1], points[i]);
}

skLinear::Range1d Polyline::domain() const {
    if (mVertices.empty()) return {0.0, 0.0};
    return {mVertices.front().parameter, mVertices.back().parameter};
}

int Polyline::findSpan(double t) const {
    if (mVertices.size() < 2) return 0;
    // Leaving out the first and last vertex keeps the span within range for any t. With parameters
    // 0, 5 and 7, t = -1 gives span 0, while t = 5 and t = 100 give span 1.
    const auto end = std::upper_bound(mVertices.begin() + 1, mVertices.end() - 1, t,
                                      [](double value, const vertex& each) { return value < each.parameter; });
    return static_cast<int>(end - mVertices.begin()) - 1;
}

double Polyline::fractionOfSpan(int span, double t) const {
    const double start = mVertices[span].parameter;
    const double length = mVertices[span + 1].parameter - start;
    return length > 0 ? std::clamp((t - start) / length, 0.0, 1.0) : 0;
}

Point Polyline::eval(double t) const {
    if (mVertices.size() < 2) return mVertices.empty() ? Point(0, 0, 0) : mVertices.front().point;
    const int span = findSpan(t);
    const vertex& from = mVertices[span];
    const vertex& to = mVertices[span + 1];
    if (t <= from.parameter) return from.point;
    // These two tests hold t to the ends of the line and also catch a span of zero length, which
    // would otherwise divide by zero.
    if (t >= to.parameter) return to.point;
    return from.point + (to.point - from.point) * ((t - from.parameter) / (to.parameter - from.parameter));
}

}  // namespace skGeom
