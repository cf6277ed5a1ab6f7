/*
 * Reads, writes and tests the control points, weights and knots that a surface holds in a grid of
 * linked nodes. Blocks of points pass through matrices and whole surfaces through flat arrays,
 * while the stepping and search functions follow the node links. A node may have no control point,
 * so the code that walks links or blocks tests for one. The weight queries share one helper that
 * visits the control points.
 */
#include <quillory/ms_knots.h>
#include <quillory/ms_misc.h>

#include "TaggedMemory.h"
#include "matrix/mm_private.h"
#include "surface/directions.h"

#include <nk/flatten.h>
#include <nk/knots.h>
#include <nk/objects.h>

using namespace quillory;
using nk::Direction;

namespace {

// If the neighbour has no control point, wrapping walks the other way for as long as control
// points last and returns the far end of the run. With points on nodes 0 to 3, a step forwards
// from 3 gives 0. Without `wrap` the result is null.
nk_snode* neighbourWithCv(nk_snode* node, nk_snode* nk_snode::*forwards, nk_snode* nk_snode::*backwards, bool wrap) {
    if (!node) return nullptr;
    if (nk_snode* next = node->*forwards; next && next->cv) return next;
    while (wrap && node->*backwards && (node->*backwards)->cv) node = node->*backwards;
    return wrap ? node : nullptr;
}

// A following node is returned even if it has no control point; wrapping starts where the links
// end. The steps backwards use neighbourWithCv directly and so do test the neighbour.
nk_snode* nextCv(nk_snode* node, const nk::Axis& axis, bool wrap) {
    return node && node->*axis.next ? node->*axis.next : neighbourWithCv(node, axis.next, axis.prev, wrap);
}

// The caller owns the array. It is null if there is no column or the allocation fails.
double* knotArray(const MM_MATRIX* column) {
    double* array = column ? allocateTagged<double>(column->nrows) : nullptr;
    if (array) std::copy_n(entries(column), column->nrows, array);
    return array;
}

/// The mean of the knot of `node` and those of the `degree` - 1 nodes before it.
double grevilleKnot(const nk_snode* node, const nk::Axis& axis, int degree) {
    const double own = *(node->*axis.knot);
    double offset = 0;
    for (int i = 1; i < degree; ++i) {
        node = node->*axis.prev;
        offset += (*(node->*axis.knot) - own) / degree;
    }
    return own + offset;
}

template <class Predicate>
bool anyCv(const nk_surface* srf, Predicate holds) {
    bool found = false;
    // The predicate runs on every visited point, with no early stop, since
    // MS_fix_non_positive_weights changes the weights inside it. A null surface gives false.
    if (srf) nk::forEachCv(*srf, [&](double* cv) { found |= holds(cv); });
    return found;
}

}  // namespace

int MS_cv_get(const nk_surface* srf, int ustart, int nu, int vstart, int nv, int cartesian, MM_MATRIX** X,
              MM_MATRIX** Y, MM_MATRIX** Z, MM_MATRIX** W) {
    nk_snode* corner = findBlock(srf, ustart, nu, vstart, nv);
    if (!corner || !X || !Y || !Z || !W) return 0;
    for (MM_MATRIX** matrix : {X, Y, Z, W})
        if (!resultMatrix(nu, nv, matrix)) return 0;
    // Coordinates are stored undivided by nothing but their plain values, so the weighted form is
    // made here: (2, 3, 4) with weight 0.5 comes out as (1, 1.5, 2), or unchanged if `cartesian`
    // is set.
    const bool multiply = !cartesian && srf->ratU == NK_RATIONAL;
    forEachInBlock(corner, nu, nv, [&](int i, int j, const nk_snode& node) {
        const double weight = node.cv ? weightOf(*srf, node.cv) : 1.0;
        // A node without a control point yields the origin, with weight 1.
        const nk::Vec3 point = node.cv ? nk::Vec3::load(node.cv, srf->dim) * (multiply ? weight : 1.0) : nk::Vec3{};
        (*X)->rows[i][j] = point.x;
        (*Y)->rows[i][j] = point.y;
        (*Z)->rows[i][j] = point.z;
        (*W)->rows[i][j] = weight;
    });
    return 1;
}

int MS_cv_set(nk_surface* srf, int ustart, int nu, int vstart, int nv, int cartesian, MM_MATRIX* X, MM_MATRIX* Y,
              MM_MATRIX* Z, MM_MATRIX* W) {
    nk_snode* corner = findBlock(srf, ustart, nu, vstart, nv);
    // The sizes are checked before the first write, so a result of 0 leaves the surface unchanged.
    for (const MM_MATRIX* matrix : {X, Y, Z, W})
        if (!corner || !matrix || matrix->nrows != nu || matrix->ncols != nv) return 0;
    forEachInBlock(corner, nu, nv, [&](int i, int j, nk_snode& node) {
        if (!node.cv) return;
        const double weight = W->rows[i][j];
        // Undoes the weighting of MS_cv_get. The division happens in the caller's X, Y and Z,
        // which hold the plain coordinates afterwards; a zero weight skips it.
        if (!cartesian && srf->ratU == NK_RATIONAL && weight != 0)
            for (MM_MATRIX* matrix : {X, Y, Z}) matrix->rows[i][j] /= weight;
        nk::Vec3{X->rows[i][j], Y->rows[i][j], Z->rows[i][j]}.store(node.cv, srf->dim);
        if (nk::rationalityOf(*srf)) node.cv[srf->dim] = weight;
    });
    return 1;
}

nk_snode* MS_cv_u_next(nk_snode* node, const nk_surface*, int wrap) { return nextCv(node, nk::kAxisU, wrap); }
nk_snode* MS_cv_v_next(nk_snode* node, const nk_surface*, int wrap) { return nextCv(node, nk::kAxisV, wrap); }

nk_snode* MS_cv_u_prev(nk_snode* node, const nk_surface*, int wrap) {
    return neighbourWithCv(node, &nk_snode::prevU, &nk_snode::nextU, wrap);
}
nk_snode* MS_cv_v_prev(nk_snode* node, const nk_surface*, int wrap) {
    return neighbourWithCv(node, &nk_snode::prevV, &nk_snode::nextV, wrap);
}

// The array must hold cvWidth values for each control point, in the order of forEachCv. One made
// by MS_SnodeToArray fits if its `n` was that width.
void MS_ArrayToSnodes(nk_surface* srf, const double* array) {
    if (!srf || !array) return;
    nk::forEachCv(*srf, [&, width = cvWidth(*srf)](double* cv) {
        std::copy_n(array, width, cv);
        array += width;
    });
}

double* MS_SnodeToArray(const nk_surface* srf, int n) {
    if (!nk::hasNodes(srf) || n < 1 || n > 4) return nullptr;
    // The cast comes first so that the product is formed in std::size_t and not in int. A grid of
    // 5 by 4 points with n = 3 takes 60 doubles.
    const auto count = static_cast<std::size_t>(MS_cv_u_count(srf)) * MS_cv_v_count(srf);
    double* array = allocateTagged<double>(count * n);
    if (double* next = array) nk::forEachCv(*srf, [&](const double* cv) { next = std::copy_n(cv, n, next); });
    return array;
}

// The temporary OwnedMatrix lives until the return expression is complete, so the knots are copied
// before the matrix is released.
double* MS_uKnotsToArray(const nk_surface* srf) { return knotArray(OwnedMatrix(MS_knot_u_get(srf, nullptr)).get()); }
double* MS_vKnotsToArray(const nk_surface* srf) { return knotArray(OwnedMatrix(MS_knot_v_get(srf, nullptr)).get()); }

// Stops at the end of the shorter chain or at the first node without a control point. `dim` counts
// the doubles copied for each point, so a weight has to be included in it.
void MS_cv_set_from_nkspline(const nk_cnode* from, nk_snode* to, int alongV, int splineBackwards, int surfaceBackwards,
                             int dim) {
    const nk::Axis& axis = alongV ? nk::kAxisV : nk::kAxisU;
    while (from && from->cv && to && to->cv) {
        std::copy_n(from->cv, dim, to->cv);
        from = splineBackwards ? from->prev : from->next;
        to = to->*(surfaceBackwards ? axis.prev : axis.next);
    }
}

// Points are packed as x, y, z, w and scaled in place: (2, 4, 6) with w = 0.5 becomes (1, 2, 3). A
// second call would scale them again.
void MS_multW(double* points, int n) {
    for (int i = 0; points && i < n; ++i, points += 4) (points[3] * nk::Vec3::load(points)).store(points);
}

nk_surface* MS_copy_over(const nk_surface* src, nk_surface* dst) {
    if (!nk::hasNodes(src) || !nk::hasNodes(dst) || src->degreeU != dst->degreeU || src->degreeV != dst->degreeV ||
        src->spansU != dst->spansU || src->spansV != dst->spansV || src->dim != dst->dim)
        return nullptr;
    // A surface copied onto itself skips this step, because std::copy_n does not allow its output
    // to start within its input.
    if (src != dst)
        forEachInStep([&](const nk_snode& from, nk_snode& to) { std::copy_n(from.cv, cvWidth(*src), to.cv); },
                      src->first, dst->first);
    for (const Direction direction : {Direction::U, Direction::V})
        nk::setKnots(*dst, direction, nk::basisOf(src, direction));
    nk_boxdel(dst);
    return dst;
}

// Compares without a tolerance and returns the first of several equal knots, or null if none
// matches.
nk_snode* MS_find_snode_exact(const nk_surface* srf, bool u, double t) {
    const nk::Axis& axis = u ? nk::kAxisU : nk::kAxisV;
    nk_snode* node = srf ? srf->first : nullptr;
    while (node && *(node->*axis.knot) != t) node = node->*axis.next;
    return node;
}

nk_snode* MS_find_snode_less_or_equal(const nk_surface* srf, bool u, double t) {
    const nk::Axis& axis = u ? nk::kAxisU : nk::kAxisV;
    nk_snode* found = nullptr;
    for (nk_snode* node = nk::hasNodes(srf) ? srf->first : nullptr; node && *(node->*axis.knot) <= t;
         node = node->*axis.next) {
        found = node;
        // This compares knot pointers, not values, and ends the walk at the column or row of the
        // last node. A `t` beyond the domain therefore gives that node, and a `t` before the first
        // knot gives null.
        if (node->*axis.knot == srf->last->*axis.knot) break;
    }
    return found;
}

int MS_isRational(const nk_surface* srf) {
    return anyCv(srf, [&](const double* cv) { return weightOf(*srf, cv) > 1.00001 || weightOf(*srf, cv) < 0.9999; });
}

int MS_query_rational(const nk_surface* srf, double tol) {
    return srf && nk::rationalityOf(*srf) &&
           anyCv(srf, [&](const double* cv) { return std::abs(cv[srf->dim] - 1) > tol; });
}

int MS_query_weights_are_one(const nk_surface* srf) { return !MS_query_rational(srf, 1e-9); }

int MS_query_weights_are_one_tol(const nk_surface* srf, double tol) { return !MS_query_rational(srf, tol); }

int MS_query_positive_W(const nk_surface* srf) {
    return !anyCv(srf, [](const double* cv) { return cv[3] < 0; });
}

void MS_set_weights_to_one(nk_surface* srf) {
    if (srf && nk::rationalityOf(*srf)) nk::forEachCv(*srf, [&](double* cv) { cv[srf->dim] = 1; });
}

// Returns whether a weight really changed. Weights 1, 0, -2 become 1, 1, 1 and give 1, while a
// surface with weights of 1 throughout gives 0 even with `all`. The coordinates stay as they are.
int MS_fix_non_positive_weights(nk_surface* srf, int all) {
    return anyCv(srf, [&](double* cv) { return (all || cv[3] <= 0) && std::exchange(cv[3], 1.0) != 1.0; });
}

// Control points placed at the Greville means of their knots, with equal weights, make the surface
// map (u, v) to the point (u, v, 0).
void MS_set_planar(nk_surface* srf) {
    if (!nk::hasNodes(srf) || srf->dim != 3) return;
    forEachInStep(
        [&](nk_snode& node) {
            node.cv[0] = grevilleKnot(&node, nk::kAxisU, srf->degreeU);
            node.cv[1] = grevilleKnot(&node, nk::kAxisV, srf->degreeV);
            node.cv[2] = 0;
            node.cv[3] = 1;
        },
        srf->first);
    srf->formU = srf->formV = NK_OPEN;
    srf->poleU = srf->poleV = 0;
    nk_boxdel(srf);
}
