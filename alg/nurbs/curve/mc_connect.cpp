/*
 * Joins two splines by a circular arc and supplies the searches for directions and normals that
 * this takes, along with copying across periodic overlaps. Mc_connect_create_arc evaluates the
 * facing ends, gets a perpendicular at each from Mc_perpendicular and passes both to Gap, whose
 * arc is then matched to the first spline. The perpendiculars rest on curve_plane_normal, which
 * looks for a bend through cnode_unit_vec and otherwise falls back on the window normal. The two
 * flags and the window normal are shared by all callers, so the direction search is not reentrant.
 */
#include <defn/NKSpline.h>
#include <defn/spline_utils.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <quillory/mc_connect.h>
#include <quillory/ms_knots.h>

using nk::Vec3;

namespace {

/// Control points, and unit vectors, that differ by less than this are the same.
constexpr double kSame = 1e-6;

// cnode_unit_vec reads both flags and zeroes them on every return through clearingFlags, so a
// value set from outside holds for one call only.
int offsetReverse = 0;
int unitVectorRetry = 0;
double windowNormal[3] = {};

int clearingFlags(int result) {
    offsetReverse = unitVectorRetry = 0;
    return result;
}

std::optional<Vec3> unitOf(const Vec3& vector) {
    return norm(vector) > NK_tol_mach10 ? std::optional(normalized(vector)) : std::nullopt;
}

std::optional<Vec3> legAt(const nk_spline* spline, const nk_cnode* node, int direction) {
    double leg[3];
    return cnode_unit_vec(spline, node, direction, leg) ? std::optional(Vec3::load(leg)) : std::nullopt;
}

// The cross product of two unit legs is as long as the sine of their angle, so neighbours on a
// straight line fall below kSame and give no normal.
std::optional<Vec3> bendNormalAt(const nk_spline* spline, const nk_cnode* node) {
    const std::optional<Vec3> forwards = legAt(spline, node, 0), backwards = legAt(spline, node, 1);
    const Vec3 normal = forwards && backwards ? cross(*forwards, *backwards) : Vec3{};
    return norm(normal) >= kSame ? unitOf(normal) : std::nullopt;
}

nk::CurvePoint curveAt(const nk_spline* spline, double t) {
    return nk::evaluateCurve(spline, t, 1).value_or(nk::CurvePoint{});
}

/// The two points that an arc connects.
struct Gap {
    Vec3 from, to;

    Vec3 middle() const { return lerp(from, to, 0.5); }

    bool isInLineWith(const Vec3& through) const { return withPoints(through, nk_q_3pt_colin, 3); }
    nk::Owned<nk_spline> arcThrough(const Vec3& through, int dim) const {
        return nk::Owned<nk_spline>(withPoints(through, nk_bs_carc_3pt, dim));
    }

    /// The arc about the mean of the centres that the two perpendiculars point away from.
    nk::Owned<nk_spline> arcAbout(const Vec3& perpendicularFrom, const Vec3& perpendicularTo, double radius,
                                  int dim) const {
        // For the ends (1, 0) and (0, 1), the same two vectors as perpendiculars and radius 1,
        // toMiddle is (0.5, 0.5), the mean centre is (0, 0) and the arc passes through about
        // (0.71, 0.71). Perpendiculars that cancel give no arc.
        const Vec3 toMiddle = 0.5 * radius * (perpendicularFrom + perpendicularTo);
        const std::optional<Vec3> outwards = unitOf(toMiddle);
        return outwards ? arcThrough(middle() - toMiddle + std::abs(radius) * *outwards, dim) : nullptr;
    }

private:
    template <class Result>
    Result withPoints(const Vec3& through, Result (*function)(const double*, const double*, const double*, int),
                      int dim) const {
        double points[3][3];
        from.store(points[0]);
        through.store(points[1]);
        to.store(points[2]);
        return function(points[0], points[1], points[2], dim);
    }
};

/// Gives the arc the degree and the mean speed of `model`.
int matchTo(const nk_spline* model, nk_spline* arc) {
    skQuillory::NKSpline(arc, false).raiseDegree(model->degree);
    const double modelRatio = MC_knot_length_ratio(model, NK_tol_knot),
                 arcRatio = MC_knot_length_ratio(arc, NK_tol_knot);
    if (modelRatio < 0) return MC_CONNECT_BAD_SPLINE_RATIO;
    if (arcRatio < 0) return MC_CONNECT_BAD_ARC_RATIO;
    return MC_knots_scale(arc, arcRatio / modelRatio) ? MC_CONNECT_BUILT : MC_CONNECT_SCALING_FAILED;
}

/// Copies `count` control points along a line of nodes.
template <class Node>
void copyCvs(const Node* from, Node* to, Node* Node::*next, int count, int dim) {
    // The forward order matters when the two stretches overlap: with 2 spans and degree 3, nodes
    // 0, 1, 2 go to 2, 3, 4, and node 4 has to get the value that node 2 has just taken from node
    // 0.
    for (; from && to && count > 0; from = from->*next, to = to->*next, --count)
        nk_V_copy(from->cv, to->cv, nk::cvCapacity(dim));
}

}  // namespace

int get_offset_reverse() { return offsetReverse; }

void set_offset_reverse(int reverse) { offsetReverse = reverse; }

int get_unit_vec_retry() { return unitVectorRetry; }

void set_unit_vec_retry(int retry) { unitVectorRetry = retry; }

double* get_win_norm() { return windowNormal; }

int switch_traverse_dir(int direction) { return direction >= 0 && direction <= 5 ? direction ^ 1 : 0; }

nk_cnode* cnode_traverse(const nk_cnode* node, int direction) {
    return !node ? nullptr : direction == 0 ? node->next : node->prev;
}

int same_double_pos(const double* a, const double* b, int n, double tolerance) {
    return a && b && std::equal(a, a + std::max(n, 0), b, [tolerance](double x, double y) {
               return std::abs(x - y) <= tolerance;
           });
}

// Walks past neighbours at the same position and takes the direction to the first one that
// differs. If the chain ends before that, a single retry is made from elsewhere. `out` is written
// only when the result is 1.
int cnode_unit_vec(const nk_spline* spline, const nk_cnode* node, int direction, double out[3]) {
    if (!node || !node->cv || !out) return clearingFlags(0);
    const int dim = spline ? std::min(spline->dim, 3) : 3;
    const nk_cnode* other = node;
    while (other && same_double_pos(node->cv, other->cv, dim, kSame)) other = cnode_traverse(other, direction);
    if (other && other->cv) {
        const Vec3 leg = normalized(Vec3::load(other->cv, dim) - Vec3::load(node->cv, dim));
        (offsetReverse ? -leg : leg).store(out);
        return clearingFlags(1);
    }
    if (std::exchange(unitVectorRetry, 1) == 1) return clearingFlags(0);

    const int opposite = switch_traverse_dir(direction);
    // Off a periodic spline the retry looks the other way, and offsetReverse turns the result
    // round so that it still points in the requested direction. For the points (0, 0) and (1, 0),
    // direction 0 at the last one finds (-1, 0) behind it and returns (1, 0).
    if (nk_get_form_bs(spline) != NK_PERIODIC) {
        offsetReverse = 1;
        return cnode_unit_vec(spline, node, opposite, out);
    }
    // The same control point lies at the far end of the overlap.
    for (other = cnode_traverse(node, opposite); other && other->cv; other = cnode_traverse(node, opposite))
        node = other;
    for (int i = 1; i < spline->degree; ++i) node = cnode_traverse(node, direction);
    return cnode_unit_vec(spline, node, direction, out);
}

// The first bend found decides the normal. Without one the fallback is used, which has to be a
// unit vector for the parallel test to work. The result is 0 when all points coincide, though
// `normal` is written even then.
int curve_plane_normal_with_default(const nk_spline* spline, const nk_cnode* node, double normal[3],
                                    const double fallback[3]) {
    if (!normal || !fallback) return 0;
    for (const nk_cnode* candidate : nk::ring(node)) {
        if (const std::optional<Vec3> found = bendNormalAt(spline, candidate)) {
            found->store(normal);
            return 1;
        }
    }
    const std::optional<Vec3> along = legAt(spline, node, 0);
    Vec3 chosen = Vec3::load(fallback);
    // A fallback that runs along the curve cannot be its normal. For a line and a fallback both
    // along (1, 0, 0), the product with z gives (0, -1, 0); along z that product vanishes, and the
    // one with x is used.
    if (along && std::abs(std::abs(dot(*along, chosen)) - 1) < kSame) {
        const Vec3 acrossZ = cross(chosen, {0, 0, 1});
        chosen = normalized(along->z < 1 && unitOf(acrossZ) ? acrossZ : cross(chosen, {1, 0, 0}));
    }
    chosen.store(normal);
    return along.has_value();
}

int curve_plane_normal(const nk_spline* spline, const nk_cnode* node, double normal[3]) {
    return curve_plane_normal_with_default(spline, node, normal, windowNormal);
}

// Crosses the plane normal with the tangent at `t`. Without `have_normal` the normal is worked out
// first and left in `normal`, if given, for a later call to reuse. On failure `out` stays as it
// was.
int Mc_perpendicular(double t, const nk_spline* spline, double out[3], int have_normal, double normal[3]) {
    if (!spline || !spline->first || !out || (have_normal && !normal)) return 0;
    double own[3];
    if (!normal) normal = own;
    if (!have_normal) curve_plane_normal(spline, spline->first, normal);
    const std::optional<Vec3> tangent = unitOf(curveAt(spline, t).d1);
    const std::optional<Vec3> perpendicular = tangent ? unitOf(cross(Vec3::load(normal), *tangent)) : std::nullopt;
    if (perpendicular) perpendicular->store(out);
    return perpendicular.has_value();
}

int Mc_connect_create_arc(const nk_spline* a, const nk_spline* b, nk_spline** out, double radius, int have_normal,
                          double* normal) {
    if (!nk::hasNodes(a) || !nk::hasNodes(b) || a->dim != b->dim || !out) return MC_CONNECT_BAD_INPUT;
    const nk::CurvePoint end = curveAt(a, *a->last->knot);
    const Gap gap{end.point, curveAt(b, *b->first->knot).point};
    if (distance(gap.from, gap.to) <= get_cfit_tolerance()) return MC_CONNECT_COINCIDENT;

    double own[3], atA[3], atB[3];
    if (!normal && !have_normal) normal = own;
    // The second call takes the normal that the first one used, so both perpendiculars refer to
    // the same plane and the same side of it.
    if (!Mc_perpendicular(*a->last->knot, a, atA, have_normal, normal) ||
        !Mc_perpendicular(*b->first->knot, b, atB, 1, normal))
        return MC_CONNECT_NO_PERPENDICULAR;

    const int dim = a->dim == 2 ? 2 : 3;
    nk::Owned<nk_spline> arc;
    // Perpendiculars such as (0, 1) and (0, -1) cancel under the first pair of signs, while the
    // second makes their sum (0, 2).
    for (const auto& [signA, signB] : {std::pair(1.0, 1.0), {1.0, -1.0}, {-1.0, 1.0}})
        if (!arc) arc = gap.arcAbout(signA * Vec3::load(atA), signB * Vec3::load(atB), radius, dim);
    if (!arc) {
        // The perpendicular has shown that the end has a tangent.
        const Vec3 through = gap.middle() + radius * normalized(end.d1);
        if (gap.isInLineWith(through)) return MC_CONNECT_COLLINEAR;
        arc = gap.arcThrough(through, dim);
    }
    const int status = arc ? matchTo(a, arc.get()) : MC_CONNECT_NO_ARC;
    // The caller owns the arc from here on; with any other status `*out` is left untouched.
    if (status == MC_CONNECT_BUILT) *out = arc.release();
    return status;
}

void mc_connect_make_compat(nk_spline* a, nk_spline* b) {
    if (!a || !b) return;
    const int degree = std::max(a->degree, b->degree);
    const bool rational = a->rat || b->rat;
    for (nk_spline* spline : {a, b}) {
        skQuillory::NKSpline(spline, false).raiseDegree(degree);
        if (rational) nk_bs_make_rat(spline);
    }
}

void match_periodic_curve_overlap(nk_spline* spline) {
    if (nk_get_form_bs(spline) == NK_PERIODIC)
        copyCvs(spline->first, spline->last, &nk_cnode::next, spline->degree, spline->dim);
}

void match_periodic_curve_overlap_back(nk_spline* spline) {
    if (nk_get_form_bs(spline) == NK_PERIODIC)
        copyCvs(spline->last, spline->first, &nk_cnode::next, spline->degree, spline->dim);
}

void match_periodic_surface_overlap(nk_surface* surface) {
    if (!surface) return;
    for (const nk::Axis& axis : {nk::kAxisU, nk::kAxisV}) {
        if (surface->*axis.form != NK_PERIODIC) continue;
        // With 4 spans of degree 3, nodes 0, 1, 2 of a line go to nodes 4, 5, 6. The lines of the
        // other overlap are visited too, so the corner where both overlaps meet also matches.
        for (nk_snode* line = surface->first; line; line = line->*axis.nextAcross)
            copyCvs(line, nk::advance(line, axis.next, surface->*axis.spans), axis.next, surface->*axis.degree,
                    surface->dim);
    }
}
