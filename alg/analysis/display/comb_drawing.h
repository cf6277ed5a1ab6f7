#pragma once

#include <quillory/SplineList.h>
#include <quillory/XSectionVisualOutput.h>

#include <vector>

namespace skVek::analysis {

/// Shares `samples` among the curves by length; each gets at least 2.
std::vector<int> distributeSamples(const SplineList& curves, double samples);

/// Sends the lines between consecutive points (x, y, z each) in a `begin` and `end` pair.
void drawPolyline(XSectionVisualOutput& out, XSectionVisualOutput::Mode mode, const std::vector<float>& xyz,
                  skLinear::Plane* plane);

}  // namespace skVek::analysis
