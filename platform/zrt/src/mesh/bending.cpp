#include "mesh/bending.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skZRT {

using nk::Vec3;

namespace {

/// The five unknowns of least squares from its normal equations, whose upper triangle and right side `rows` holds, by
/// Cholesky's factorisation; nothing where a pivot falls to a ten-billionth of its diagonal, as for points on a line.
std::optional<std::array<double, 5>> solvedFive(std::array<std::array<double, 6>, 5> rows) {
    constexpr double kSingular = 1e-10;
    for (int column = 0; column < 5; ++column) {
        const double diagonal = rows[column][column];
        for (int k = 0; k < column; ++k) rows[column][column] -= rows[k][column] * rows[k][column];
        if (!(rows[column][column] > kSingular * diagonal)) return {};
        rows[column][column] = std::sqrt(rows[column][column]);
        const double perPivot = 1 / rows[column][column];
        for (int right = column + 1; right < 6; ++right) {
            for (int k = 0; k < column; ++k) rows[column][right] -= rows[k][column] * rows[k][right];
            rows[column][right] *= perPivot;
        }
    }
    std::array<double, 5> solution{};
    for (int row = 4; row >= 0; --row) {
        double sum = rows[row][5];
        for (int k = row + 1; k < 5; ++k) sum -= rows[row][k] * solution[k];
        solution[row] = sum / rows[row][row];
    }
    return solution;
}

}  // namespace

std::optional<Bending> bendingOver(const Vec3& at, const Vec3& normal, std::span<const int> near,
                                   std::span<const Vec3> vertices) {
    double scale = 0;
    for (const int other : near) scale = std::max(scale, squaredNorm(vertices[other] - at));
    scale = std::sqrt(scale);
    if (near.size() < 5 || !(scale > 0)) return {};
    const double perScale = 1 / scale;
    Bending bending{anyPerpendicular(normal), {}};
    bending.along = cross(normal, bending.across);
    // Heights of z = xx x² + xy x y + yy y² + x x₁ + y y₁, in units of the farthest neighbour. Their normal equations
    // hold the moments of x and y up to the fourth and those of the height against each term, spelled out so that
    // they stay in registers.
    double x4 = 0, x3y = 0, x2y2 = 0, xy3 = 0, y4 = 0, x3 = 0, x2y = 0, xy2 = 0, y3 = 0, x2 = 0, xy = 0, y2 = 0;
    double zx2 = 0, zxy = 0, zy2 = 0, zx = 0, zy = 0, z2 = 0;
    for (const int other : near) {
        const Vec3 offset = perScale * (vertices[other] - at);
        const double x = dot(offset, bending.across), y = dot(offset, bending.along), z = dot(offset, normal);
        const double xx = x * x, xyTerm = x * y, yy = y * y;
        x4 += xx * xx, x3y += xx * xyTerm, x2y2 += xx * yy, xy3 += xyTerm * yy, y4 += yy * yy;
        x3 += xx * x, x2y += xx * y, xy2 += x * yy, y3 += yy * y, x2 += xx, xy += xyTerm, y2 += yy;
        zx2 += z * xx, zxy += z * xyTerm, zy2 += z * yy, zx += z * x, zy += z * y, z2 += z * z;
    }
    const std::array<std::array<double, 6>, 5> equations{{{x4, x3y, x2y2, x3, x2y, zx2},
                                                          {0, x2y2, xy3, x2y, xy2, zxy},
                                                          {0, 0, y4, xy2, y3, zy2},
                                                          {0, 0, 0, x2, xy, zx},
                                                          {0, 0, 0, 0, y2, zy}}};
    const auto solution = solvedFive(equations);
    if (!solution) return {};
    const auto [cxx, cxy, cyy, cx, cy] = *solution;
    // The sum of the squared misfits is that of the heights less what the fit takes up.
    const double misfit = z2 - (cxx * zx2 + cxy * zxy + cyy * zy2 + cx * zx + cy * zy);
    bending.xx = cxx / scale, bending.xy = cxy / scale, bending.yy = cyy / scale;
    bending.roughness = scale * std::sqrt(std::max(misfit, 0.0) / static_cast<double>(near.size()));
    return bending;
}

}  // namespace skZRT
