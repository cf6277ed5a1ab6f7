/*
 * Collects line segments as pairs of single-precision points, and wraps the `doBegin` and `doEnd`
 * hooks so that `mode` is already set, and still set, when they run.
 */
#include <quillory/XSectionVisualOutput.h>

namespace skVek {

using namespace skLinear;

XSectionVisualOutput::~XSectionVisualOutput() = default;

void XSectionVisualOutput::begin(Mode m) {
    mode = m;
    doBegin();
}

void XSectionVisualOutput::end() {
    doEnd();
    mode = kNone;
}

// The points are appended across `begin` and `end` pairs; nothing here empties them.
void XSectionVisualOutput::line(const float* a, const float* b, Plane*) {
    points.emplace_back(a);
    points.emplace_back(b);
}

void XSectionVisualOutput::line(const double* a, const double* b, Plane* plane) {
    line(PointFlt(a).data(), PointFlt(b).data(), plane);
}

}  // namespace skVek
