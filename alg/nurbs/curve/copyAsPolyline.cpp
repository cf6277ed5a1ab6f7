/*
 * Converts between polylines and splines of degree 1, where each vertex corresponds to one node
 * and its parameter to that node's knot.
 */
#include <nk/build.h>
#include <nk/nodes.h>
#include <quillory/copyAsPolyline.h>

namespace skVek {

bool copyAsPolyline(skGeom::Polyline& out, const nk_spline* spline) {
    // Only degree 1 passes through its control points in straight lines, and a vertex takes three
    // coordinates. A refusal leaves `out` untouched.
    if (!nk::hasNodes(spline) || spline->degree != 1 || spline->dim != 3) return false;
    std::vector<skGeom::Polyline::vertex> vertices;
    for (const nk_cnode* node = spline->first; node; node = node->next)
        vertices.push_back({skLinear::Point(node->cv), *node->knot});
    out.initialize(static_cast<int>(vertices.size()), vertices.data());
    return true;
}

skNK::NKSharedHandle<nk_spline> copyAsSpline(const skGeom::Polyline& polyline) {
    std::vector<double> points, knots;
    for (int i = 0; i < polyline.getNumVertices(); ++i) {
        const skGeom::Polyline::vertex& vertex = polyline.getVertex(i);
        points.insert(points.end(), vertex.point.data(), vertex.point.data() + 3);
        knots.push_back(vertex.parameter);
    }
    // At degree 1 there is one knot per vertex, so 5 vertices make 4 spans with 5 knots.
    return skNK::NKSharedHandle<nk_spline>(
        nk_bs_array(1, polyline.getNumVertices() - 1, NK_POLYNOMIAL, NK_OPEN, points.data(), 3, knots.data(), nullptr));
}

}  // namespace skVek
