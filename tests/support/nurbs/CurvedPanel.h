#pragma once

// A doubly curved panel over [0, 120] x [-40, 40], cut into faces, and an S-shaped rail that lies on it.

#include "FaceFixtures.h"

#include <nk/NKSharedHandle.h>
#include <nk/fitter.h>
#include <nk/reshape.h>

namespace fixtures {

inline nk::Vec3 panelPoint(nk::Vec2 at) {
    const double x = at.x - 60;
    return {at.x, at.y, 1e-5 * x * x * x - 0.002 * x * x - 0.003 * at.y * at.y + 0.001 * x * at.y};
}

inline nk::Surface panelSurface() {
    return nk::fitSurface(panelPoint, {{.domain = {0, 120}}, {.domain = {-40, 40}}})->surface;
}

/// Every other face is trimmed from the whole surface; the rest have surfaces of their own.
inline std::vector<skNK::NKSharedHandle<nk_ob>> panelFaces(int columns, int rows) {
    const nk::Surface whole = panelSurface();
    std::vector<skNK::NKSharedHandle<nk_ob>> faces;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const nk::Vec2 low = whole.domain().at(1.0 * i / columns, 1.0 * j / rows);
            const nk::Vec2 high = whole.domain().at((i + 1.0) / columns, (j + 1.0) / rows);
            auto face = (i + j) % 2 ? trimmedFace(whole, {polygonLoop({low, {high.x, low.y}, high, {low.x, high.y}})})
                                    : wholeFace(restricted(whole, nk::Rect{{low.x, high.x}, {low.y, high.y}}));
            faces.emplace_back(face.release());
        }
    return faces;
}

/// It bends no more sharply than with a radius of about 20.
inline nk::Spline panelRail(int spans = 24) {
    const auto point = [](double t) { return panelPoint({10 + 100 * t, 12 * std::sin(2 * nk::kPi * t)}); };
    return nk::fitCurve(point, {{.degree = 5, .spans = spans}})->spline;
}

}  // namespace fixtures
