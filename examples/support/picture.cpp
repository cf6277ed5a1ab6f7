/*
 * Draws triangles and strokes as an SVG picture with hidden parts left out. Everything is first
 * turned towards the eye and scaled to pixels, which the later steps count on. A depth map is
 * taken from the triangles, then long ones are split and all are painted from far to near. Strokes
 * go on top at the end, so it is the depth map, not the painting order, that hides them.
 */
#include "picture.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

// In picture space x runs right, y down and z towards the eye, all in pixels.

namespace example {
namespace {

using namespace skLinear;
using Triangle = Scene::Triangle;
using Stroke = Scene::Stroke;

constexpr int kWidth = 960, kHeight = 600, kMargin = 24;
constexpr double kLongestEdge = 60;  ///< Longer triangles are split, or sorting by depth would misplace them.
constexpr double kStrokeLift = 4;    ///< How far a stroke may lie behind a surface and still show.

/// The depth of the nearest triangle at each pixel.
class DepthMap {
public:
    explicit DepthMap(std::span<const Triangle> triangles) {
        for (const Triangle& triangle : triangles) add(triangle.corners[0], triangle.corners[1], triangle.corners[2]);
    }

    // Compares with the farthest of the four pixels around p, so a stroke along an outline still
    // shows if just one of them lets it through. Pixels without a triangle hold -rangeLimit and
    // hide nothing.
    bool shows(const Point& p) const {
        const int x = static_cast<int>(p[0]), y = static_cast<int>(p[1]);
        return p[2] + kStrokeLift >=
               std::min({mDepth[at(x, y)], mDepth[at(x + 1, y)], mDepth[at(x, y + 1)], mDepth[at(x + 1, y + 1)]});
    }

private:
    static int at(int x, int y) { return std::clamp(y, 0, kHeight - 1) * kWidth + std::clamp(x, 0, kWidth - 1); }

    void add(const Point& a, const Point& b, const Point& c) {
        // Twice the signed area in the picture. Dividing u and v by it with its sign makes both
        // orientations work. Triangles seen edge-on are left out, and so is a NaN, which fails the
        // comparison.
        const double area = cross(b - a, c - a)[2];
        if (!(std::abs(area) > 0)) return;
        for (int y = static_cast<int>(std::min({a[1], b[1], c[1]})); y <= std::max({a[1], b[1], c[1]}); ++y) {
            for (int x = static_cast<int>(std::min({a[0], b[0], c[0]})); x <= std::max({a[0], b[0], c[0]}); ++x) {
                const Point p(x, y, 0);
                const double u = cross(p - a, c - a)[2] / area, v = cross(b - a, p - a)[2] / area;
                if (u < 0 || v < 0 || u + v > 1) continue;
                mDepth[at(x, y)] = std::max(mDepth[at(x, y)], a[2] + u * (b[2] - a[2]) + v * (c[2] - a[2]));
            }
        }
    }

    std::vector<double> mDepth = std::vector<double>(kWidth * kHeight, -rangeLimit);
};

void moveIntoPicture(std::span<Triangle> triangles, std::span<Stroke> strokes, const Normal& eye) {
    const auto forEachPoint = [&](auto visit) {
        for (Triangle& triangle : triangles) std::for_each(triangle.corners.begin(), triangle.corners.end(), visit);
        for (Stroke& stroke : strokes) std::for_each(stroke.points.begin(), stroke.points.end(), visit);
    };
    const Normal level = cross(Vector::z, eye);
    // With the eye straight above or below, the cross product vanishes and gives no direction, so
    // the x axis serves instead.
    const Normal right = level.isValid() ? level : Normal::x;
    const AffineMatrix view = AffineMatrix().setFrame(Point::origin, right, cross(right, eye), eye).inverse();

    Range3d box;
    forEachPoint([&](Point& p) { box.extend(p = p * view); });
    // The tighter direction decides. A box of 9.12 by 11.04 has 912 by 552 pixels to fill, so the
    // zoom is 1 / max(0.01, 0.02) = 50. epsilonTol avoids a division by zero when the box has no
    // extent, as with a single dot.
    const double zoom =
        1 / std::max({box.size()[0] / (kWidth - 2 * kMargin), box.size()[1] / (kHeight - 2 * kMargin), epsilonTol});
    forEachPoint([&](Point& p) { p = Point(kWidth / 2, kHeight / 2, 0) + (p - box.center()) * zoom; });
}

void splitLongTriangles(std::vector<Triangle>& triangles) {
    for (std::size_t i = 0; i < triangles.size();) {
        // Rotating the corners brings the longest edge to p[0] and p[1] and keeps the orientation.
        // p refers into the vector, so it must not be used after push_back, which may move the
        // elements.
        auto& p = triangles[i].corners;
        while (distance2(p[0], p[1]) < std::max(distance2(p[1], p[2]), distance2(p[2], p[0]))) p = {p[1], p[2], p[0]};
        if (distance(p[0], p[1]) > kLongestEdge) {
            Triangle half = triangles[i];
            // With m as the midpoint, the halves are p0, m, p2 and m, p1, p2. The first is tested
            // again because i stays, and the loop reaches the second at the end of the vector. An
            // edge of 100 becomes two of 50.
            half.corners[0] = p[1] = combine(p[0], p[1]);
            triangles.push_back(half);
        } else {
            ++i;
        }
    }
}

std::string svgColour(Colour colour, double light = 1) {
    std::string text = "#";
    for (const int channel : {colour.red, colour.green, colour.blue}) {
        // light may exceed 1, hence the limit. For example, 215 at 1.1 gives 236, written as ec.
        const int value = std::min(255, static_cast<int>(channel * light));
        text += {"0123456789abcdef"[value / 16], "0123456789abcdef"[value % 16]};
    }
    return text;
}

std::ostream& operator<<(std::ostream& svg, const Point& p) { return svg << p[0] << ' ' << p[1]; }

void drawTriangle(std::ostream& svg, const Triangle& triangle) {
    const auto& [a, b, c] = triangle.corners;
    const Normal normal = cross(b - a, c - a);
    if (!normal.isValid()) return;
    // Turning the normal to the eye's side gives a triangle the same shade whichever way its
    // corners run.
    const double facing = dot(normal[2] < 0 ? -normal : normal, Normal(-0.4, -0.6, 0.7));
    const std::string colour = svgColour(triangle.colour, 0.68 + 0.42 * facing);
    // The outline in the fill colour covers the hairline gaps that would otherwise show between
    // neighbours.
    svg << "<path d='M" << a << ' ' << b << ' ' << c << "z' fill='" << colour << "' stroke='" << colour << "'/>\n";
}

void drawStroke(std::ostream& svg, const Stroke& stroke, const DepthMap& depth) {
    if (stroke.points.size() == 1) {
        const Point& p = stroke.points[0];
        if (depth.shows(p))
            svg << "<circle r='2.5' cx='" << p[0] << "' cy='" << p[1] << "' fill='" << svgColour(stroke.colour)
                << "'/>\n";
        return;
    }
    svg << "<path fill='none' stroke-width='1.4' stroke='" << svgColour(stroke.colour) << "' d='";
    bool penDown = false;
    for (std::size_t i = 1; i < stroke.points.size(); ++i) {
        const Point &from = stroke.points[i - 1], &to = stroke.points[i];
        // Keeps samples at most 2 pixels apart: a length of 9 takes 1 + 4 = 5 steps.
        const int steps = 1 + static_cast<int>(distance(from, to) / 2);
        for (int step = 0; step <= steps; ++step) {
            const Point p = lerp(from, to, double(step) / steps);
            const bool shows = depth.shows(p);
            // A piece starts where the stroke comes into view, and a line is drawn to where it
            // disappears or the segment ends. Visible samples in between would add nothing to a
            // straight line.
            if (penDown ? !shows || step == steps : shows) svg << (penDown ? 'L' : 'M') << p;
            penDown = shows;
        }
    }
    svg << "'/>\n";
}

}  // namespace

void drawPicture(std::ostream& svg, std::vector<Triangle> triangles, std::vector<Stroke> strokes, const Normal& eye) {
    moveIntoPicture(triangles, strokes, eye);
    const DepthMap depth(triangles);
    splitLongTriangles(triangles);
    const auto nearness = [](const Triangle& t) { return t.corners[0][2] + t.corners[1][2] + t.corners[2][2]; };
    // Sums of three depths order like averages. The stable sort keeps triangles of equal depth in
    // their existing order, so the same scene gives the same picture.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [&](const Triangle& a, const Triangle& b) { return nearness(a) < nearness(b); });

    svg << std::fixed << std::setprecision(1) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kWidth
        << "' height='" << kHeight
        << "' stroke-linejoin='round' stroke-linecap='round'>\n<rect width='100%' height='100%' fill='white'/>\n";
    for (const Triangle& triangle : triangles) drawTriangle(svg, triangle);
    for (const Stroke& stroke : strokes) drawStroke(svg, stroke, depth);
    svg << "</svg>\n";
}

}  // namespace example
