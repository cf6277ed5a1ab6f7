/*
 * Moves control points between kernel records and tuple vectors or matrices. A record is first
 * flattened into a list of pointers into its own storage, so that curves, surfaces and point lists
 * share the same read and write loops. A point count that does not match the record is refused
 * before anything is copied. If the links end early, the points that were reached are still
 * copied, but the loops report failure.
 */
#include <quillory/nk_converters.h>

#include "index_sets.h"

#include <nk/nodes.h>

#include <algorithm>
#include <vector>

namespace {

/// The coordinate arrays of a record in storage order, as far as its links reach.
struct KernelPoints {
    // Borrowed pointers: writing through them changes the record, and they are valid only as long
    // as its nodes are.
    std::vector<double*> arrays;
    int expected = 0;
    int width = 0;

    int found() const { return static_cast<int>(arrays.size()); }
    bool complete() const { return found() == expected; }
};

template <class Node>
bool collect(const Node* node, Node* Node::*next, int count, std::vector<double*>& arrays) {
    for (; count > 0 && node && node->cv; --count, node = node->*next) arrays.push_back(node->cv);
    return count == 0;
}

KernelPoints chainPoints(const nk_cnode* first, int count, int width) {
    KernelPoints points{{}, count, width};
    collect(first, &nk_cnode::next, count, points.arrays);
    return points;
}

KernelPoints gridPoints(const nk_snode* line, int rows, int cols, int width) {
    // U runs fastest, so with 4 rows point (1, 2) lands at 2 * 4 + 1 = 9. A line that ends early
    // stops the whole walk, since later points would otherwise slide into wrong positions.
    KernelPoints points{{}, rows * cols, width};
    for (int j = 0; j < cols && line && collect(line, &nk_snode::nextU, rows, points.arrays); ++j) line = line->nextV;
    return points;
}

KernelPoints pointsOf(const nk_spline& spline) {
    // A cubic with 4 spans has 7 points, and a rational one carries its weight as an extra
    // coordinate.
    return chainPoints(spline.first, spline.spans + spline.degree, spline.dim + (spline.rat ? 1 : 0));
}

int rowsOf(const nk_surface& surface) { return surface.spansU + surface.degreeU; }

KernelPoints pointsOf(const nk_surface& surface) {
    return gridPoints(surface.first, rowsOf(surface), surface.spansV + surface.degreeV,
                      surface.dim + (nk::rationalityOf(surface) ? 1 : 0));
}

KernelPoints pointsOf(const nk_cp_list& list) { return chainPoints(list.first, list.count, list.dim); }

int readPoints(const KernelPoints& source, const TtupleVector& target) {
    if (target.count() != source.expected) return 0;
    DoubleGenMat columns = target.columns();
    for (int i = 0; i < source.found(); ++i)
        for (int k = 0; k < std::min(source.width, columns.rows()); ++k) columns(k, i) = source.arrays[i][k];
    return source.complete();
}

int writeListedPoints(const TtupleVector& source, const IntVec& indices, const KernelPoints& target, int fill) {
    if (source.count() != target.expected) return 0;
    const DoubleGenMat columns = source.columns();
    // The source covers the whole record and `indices` only picks from it: point 5 is written from
    // column 5, not from the place that 5 has in the list.
    const IntVec listed = fit::marksAt(indices, target.found());
    // With fill, coordinates the source lacks become 1.0, such as the weight when three
    // coordinates go into a width of 4; without it they keep their values.
    const int written = fill ? target.width : std::min(target.width, columns.rows());
    for (int i = 0; i < target.found(); ++i)
        for (int k = 0; listed[i] && k < written; ++k) target.arrays[i][k] = k < columns.rows() ? columns(k, i) : 1.0;
    return target.complete();
}

int writePoints(const TtupleVector& source, const KernelPoints& target, int fill) {
    return writeListedPoints(source, IntVec::sequence(target.found()), target, fill);
}

/// Whether the listed points, `perLine` to a line, bear on a span of a direction with this degree and span count.
bool touchesASpan(const IntVec& indices, int perLine, int degree, int spans) {
    // Dividing by perLine turns point indices into line numbers, so a surface is tested in V only.
    // With degree 3 and 4 spans, index 6 gives 3 <= 4 and counts, while index 9 alone gives 6 <= 4
    // and does not.
    return !indices.empty() && perLine > 0 &&
           std::max(indices.minValue() / perLine - degree, 0) <= std::min(indices.maxValue() / perLine, spans);
}

int copiedCount(const DoubleVec& vector, int count) {
    // A negative count means the whole vector, and a larger one is cut to its length. The raw
    // array on the other side must hold as many values as this returns.
    return count < 0 ? vector.length() : std::min(count, vector.length());
}

}  // namespace

int MC_nk_cvs_to_tv(const nk_spline* spline, TtupleVector* points) {
    return spline && points && readPoints(pointsOf(*spline), *points);
}

int MC_nk_tv_to_cvs(const TtupleVector& points, nk_spline* spline, int fill) {
    return spline && writePoints(points, pointsOf(*spline), fill);
}

int MS_nk_cvs_to_tm(const nk_surface* surface, TtupleMatrix* points) {
    // The row count needs its own check, since readPoints compares totals only and 4 by 6 has as
    // many points as 6 by 4.
    return surface && points && points->rows() == rowsOf(*surface) && readPoints(pointsOf(*surface), points->tuples());
}

int MS_nk_tm_to_cvs(const TtupleMatrix& points, nk_surface* surface, int fill) {
    return surface && points.rows() == rowsOf(*surface) && writePoints(points.tuples(), pointsOf(*surface), fill);
}

int MC_nk_tv_to_cvs_index(const TtupleVector& points, const IntVec& indices, nk_spline* spline, int fill, int call,
                          void (*function)(nk_spline*)) {
    if (!spline || !writeListedPoints(points, indices, pointsOf(*spline), fill)) return 0;
    // The callback runs once the coordinates are in place; leaving it out still counts as success.
    if (call && function && touchesASpan(indices, 1, spline->degree, spline->spans)) function(spline);
    return 1;
}

int MS_nk_tv_to_cvs_index(const TtupleVector& points, const IntVec& indices, nk_surface* surface, int fill, int call,
                          void (*function)(nk_surface*)) {
    if (!surface || !writeListedPoints(points, indices, pointsOf(*surface), fill)) return 0;
    if (call && function && touchesASpan(indices, rowsOf(*surface), surface->degreeV, surface->spansV))
        function(surface);
    return 1;
}

void MM_nk_V_to_dv(const double* values, DoubleVec& vector, int count) {
    for (int i = 0; values && i < copiedCount(vector, count); ++i) vector[i] = values[i];
}

void MM_nk_dv_to_V(const DoubleVec& vector, double* values, int count) {
    for (int i = 0; values && i < copiedCount(vector, count); ++i) values[i] = vector[i];
}

DoubleVec MM_nk_cp_list_to_dv(const nk_cp_list* list) { return MM_nk_cp_list_to_tv(1, list).flat(); }

TtupleVector MM_nk_cp_list_to_tv(int tupleSize, const nk_cp_list* list) {
    if (!list || list->dim < 2 || list->count < 0 || tupleSize < 0 || tupleSize > list->dim) return {};
    const TtupleVector points(tupleSize, list->count);
    // A chain that ends early gives an empty result instead of a partly filled one.
    return readPoints(pointsOf(*list), points) ? points : TtupleVector();
}

int MM_nk_dv_to_cp_list(int coordinate, const DoubleVec& values, nk_cp_list* list) {
    if (!list || values.length() != list->count || coordinate < 0 || coordinate >= list->dim) return 0;
    const KernelPoints target = pointsOf(*list);
    for (int i = 0; i < target.found(); ++i) target.arrays[i][coordinate] = values[i];
    return target.complete();
}

int MM_nk_tv_to_cp_list(const TtupleVector& points, nk_cp_list* list) {
    // A fill of 0 keeps the coordinates that shorter tuples do not reach.
    return list && points.tupleSize() <= list->dim && writePoints(points, pointsOf(*list), 0);
}

TtupleMatrix MM_nk_sp_array_to_tm(int tupleSize, const nk_sp_array* array) {
    if (!array || array->rows < 0 || array->columns < 0 || tupleSize < 1 || tupleSize > array->dim) return {};
    const TtupleMatrix points(tupleSize, array->rows, array->columns);
    const KernelPoints source = gridPoints(array->first, array->rows, array->columns, array->dim);
    return readPoints(source, points.tuples()) ? points : TtupleMatrix();
}
