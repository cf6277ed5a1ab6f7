#pragma once

#include "Scene.h"

#include <iosfwd>

namespace example {

/// Draws shaded triangles, and the parts of the strokes that they do not hide, as SVG in a parallel view from `eye`.
void drawPicture(std::ostream& svg, std::vector<Scene::Triangle> triangles, std::vector<Scene::Stroke> strokes,
                 const skLinear::Normal& eye);

}  // namespace example
