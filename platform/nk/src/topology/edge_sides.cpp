/*
 * Tells which side of a surface's domain an edge lies on, whether it covers that side whole, and
 * prepares the parameter curves of a run of edges. The side tests look only at the bounding box of
 * the parameter curve, with a tolerance relative to the domain.
 */
#include <nk/edge_sides.h>

#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/spline_edit.h>

using namespace nk;

namespace {

/// Parameters agree when they differ by less than this share of the domain.
constexpr double kSideTolerance = 1e-6;

bool agrees(double t, double value, Interval domain) { return std::abs(t - value) <= kSideTolerance * domain.length(); }

}  // namespace

int nk_te_on_srf_e(const nk_tedge* edge, const nk_surface* surface) {
    if (!edge || !hasNodes(surface)) return -1;
    const Box box = boxOf(edge->pcurve);
    const auto [u, v] = domainOf(*surface);
    const auto staysAt = [&](int axis, double value, Interval domain) {
        return agrees(box.min[axis], value, domain) && agrees(box.max[axis], value, domain);
    };
    // A curve shrunk to a corner fits two sides, and the first one tested wins.
    if (staysAt(1, v.lo, v)) return NK_SIDE_VMIN;
    if (staysAt(0, u.hi, u)) return NK_SIDE_UMAX;
    if (staysAt(1, v.hi, v)) return NK_SIDE_VMAX;
    if (staysAt(0, u.lo, u)) return NK_SIDE_UMIN;
    return -1;
}

int nk_q_te_nat(const nk_tedge* edge) {
    if (!edge || !edge->boundary || !edge->boundary->face) return -1;
    const nk_surface* surface = edge->boundary->face->surface;
    const int side = nk_te_on_srf_e(edge, surface);
    if (side < 0) return -1;
    // Relies on the V sides having even codes and the U sides odd ones, so that `axis` is the
    // direction that runs along the side.
    const int axis = side % 2;
    const Interval along = domainOf(*surface)[axis == 0 ? Direction::U : Direction::V];
    const Box box = boxOf(edge->pcurve);
    return agrees(box.min[axis], along.lo, along) && agrees(box.max[axis], along.hi, along) ? side : -1;
}

void nk_tes_pre_bnd(nk_tedge* first, const nk_tedge* last, const nk_surface*, int* error) {
    if (error) *error = 0;
    for (nk_tedge* edge : ring(first)) {
        edge->prepared = edge->pcurve && edge->pcurve->first;
        if (edge->prepared) {
            for (nk_spline* spline : ring(edge->pcurve->first)) nk_bs_mek(spline, 0);
        } else if (error) {
            *error = 1;
        }
        // Tested after the work, so `last` is prepared too. An edge without a parameter curve sets
        // the error but does not stop the run.
        if (edge == last) break;
    }
}
