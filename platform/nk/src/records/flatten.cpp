/*
 * Converts between the linked records of splines and surfaces and the flat values that the
 * algorithms work on. Reading collects knots through KnotLine and control points node by node into
 * one homogeneous array; writing builds a bare record and fills in its knots and control points.
 * Bad input travels as an empty value or a null record, so callers have to check validity. Whether
 * a record stores its points multiplied by their weights is settled here and does not show in the
 * flat values.
 */
#include "records/KnotLine.h"
#include "records/transcribe.h"

namespace nk {
namespace {

/// Copies a node's control point as homogeneous values and returns the place of the next.
double* readCv(const double* cv, int dim, int rationality, double* coef) {
    // A positive flag means plain points beside their weight, a negative one points already
    // multiplied by it. With dim 2, the point (2, 3) of weight 0.5 is read as 1, 1.5, 0.5 in the
    // first case and unchanged in the second.
    const double factor = rationality > 0 ? cv[dim] : 1;
    for (int k = 0; k < dim; ++k) *coef++ = factor * cv[k];
    if (rationality) *coef++ = cv[dim];
    return coef;
}

template <class Record>
void writeCvs(Record& record, int rationality, const double* coef) {
    const int dim = record.dim;
    forEachCv(record, [&](double* cv) {
        // Undoes the multiplication in readCv, but only for records that keep plain points. The
        // weight is fetched before coef moves on. Points of weight zero cannot be divided and are
        // written as they are.
        const double divisor = rationality > 0 && coef[dim] != 0 ? coef[dim] : 1;
        for (int k = 0; k < dim; ++k) cv[k] = *coef++ / divisor;
        if (rationality) cv[dim] = *coef++;
    });
}

Spline readSpline(const nk_spline& record, Basis basis, const nk_cnode* node) {
    if (!basis.valid()) return {};
    Spline spline(std::move(basis), record.dim, record.rat != 0);
    for (int i = 0; i < spline.count(); ++i, node = node->next) {
        // A chain that ends early or has a node without a control point gives an empty spline, not
        // a partial one.
        if (!node || !node->cv) return {};
        readCv(node->cv, record.dim, record.rat, spline.coef(i));
    }
    return spline;
}

Surface readSurface(const nk_surface& record, Basis u, Basis v, const nk_snode* row) {
    if (!u.valid() || !v.valid()) return {};
    const int rationality = rationalityOf(record);
    Surface surface(std::move(u), std::move(v), record.dim, rationality != 0);
    double* coef = surface.coefs.data();
    // U runs fastest in the coefficient array, and each row starts again from its own first node.
    // Stepping to the next row is sound because the inner loop has returned if this row was null.
    for (int j = surface.v.count(); j > 0; --j, row = row->nextV) {
        const nk_snode* node = row;
        for (int i = surface.u.count(); i > 0; --i, node = node->nextU) {
            if (!node || !node->cv) return {};
            coef = readCv(node->cv, record.dim, rationality, coef);
        }
    }
    return surface;
}

/// A record keeps premultiplied control points across an edit.
int flagFor(bool rational, int previousFlag) {
    return !rational ? NK_POLYNOMIAL : previousFlag == NK_PREMULTIPLIED ? NK_PREMULTIPLIED : NK_RATIONAL;
}

nk_spline* makeRecord(const Spline& spline, int previousFlag) {
    if (!spline.valid()) return nullptr;
    nk_spline* record = nk_bld_bs(spline.dim, nullptr, nullptr, 0, spline.degree(), spline.basis.spans(),
                                  flagFor(spline.rational, previousFlag), spline.form);
    // Knots and control points are written into the nodes the builder has just made, so the flag
    // chosen above also decides how writeCvs stores the points.
    writeKnots(lineOf(*record), spline.basis.knots);
    writeCvs(*record, spline);
    return record;
}

nk_surface* makeRecord(const Surface& surface, int previousFlag) {
    if (!surface.valid()) return nullptr;
    nk_surface* record =
        buildBareSurface(surface.dim, surface.u.degree, surface.v.degree, surface.u.spans(), surface.v.spans(),
                         flagFor(surface.rational, previousFlag), surface.formU, surface.formV);
    for (const Direction direction : {Direction::U, Direction::V})
        writeKnots(lineOf(*record, direction), surface.basis(direction).knots);
    writeCvs(*record, surface);
    return record;
}

}  // namespace

void writeCvs(nk_spline& record, const Spline& spline) { writeCvs(record, record.rat, spline.coefs.data()); }

void writeCvs(nk_surface& record, const Surface& surface) {
    writeCvs(record, rationalityOf(record), surface.coefs.data());
}

Basis basisOf(const nk_spline* spline) { return spline ? readBasis(lineOf(*spline)) : Basis{}; }

Basis basisOf(const nk_surface* surface, Direction direction) {
    return surface ? readBasis(lineOf(*surface, direction)) : Basis{};
}

// The form is copied even when reading failed, so only valid() tells whether the result can be
// used.
Spline flatten(const nk_spline* spline) {
    if (!spline) return {};
    Spline value = readSpline(*spline, basisOf(spline), spline->first);
    value.form = spline->form;
    return value;
}

Surface flatten(const nk_surface* surface) {
    if (!surface) return {};
    Surface value =
        readSurface(*surface, basisOf(surface, Direction::U), basisOf(surface, Direction::V), surface->first);
    value.formU = surface->formU;
    value.formV = surface->formV;
    return value;
}

// Splines that cannot be read are left out, so the result may be shorter than the curve and
// positions need not match.
std::vector<Spline> flatten(const nk_curve* curve) {
    std::vector<Spline> splines;
    for (const nk_spline* spline : ring(curve ? curve->first : nullptr))
        if (Spline value = flatten(spline); value.valid()) splines.push_back(std::move(value));
    return splines;
}

// Cuts out the one span that starts at this node. For degree 3 it steps back 2 nodes and reads 6
// knots, and readKnots adds the two outermost, which makes 8 knots for 4 control points. The
// control points are read from the node itself onwards.
Spline flattenSpan(const nk_spline& spline, nk_cnode* node) {
    nk_cnode* start = advance(node, &nk_cnode::prev, spline.degree - 1);
    return readSpline(spline, {spline.degree, readKnots(lineOf(spline), start, 2 * spline.degree)}, node);
}

Surface flattenSpan(const nk_surface& surface, nk_snode* node) {
    // Each direction walks back from the same node along its own links, which gives a patch of a
    // single span in both.
    const auto basisIn = [&](Direction direction) {
        const auto line = lineOf(surface, direction);
        nk_snode* start = advance(node, line.axis().prev, line.degree() - 1);
        return Basis{line.degree(), readKnots(line, start, 2 * line.degree())};
    };
    return readSurface(surface, basisIn(Direction::U), basisIn(Direction::V), node);
}

// There is no earlier record to follow, so a rational spline is stored with plain points and
// separate weights.
nk_spline* toRecord(const Spline& spline) { return makeRecord(spline, NK_RATIONAL); }

nk_surface* toRecord(const Surface& surface) { return makeRecord(surface, NK_RATIONAL); }

nk_curve* toCurve(std::span<const Spline> splines) {
    nk_spline* first = nullptr;
    for (const Spline& spline : splines) appendRing(first, toRecord(spline));
    return nk_crv_bs(first);
}

nk_curve* toCurve(const Spline& spline) { return nk_crv_bs(toRecord(spline)); }

// The replacement is built completely from the value before it is delivered into the record. The
// record's own flag is passed on, so one with premultiplied points stays that way. A null record
// gives false.
bool assign(nk_spline* record, const Spline& spline) {
    return record && deliver(makeRecord(spline, record->rat), record);
}

bool assign(nk_surface* record, const Surface& surface) {
    return record && deliver(makeRecord(surface, rationalityOf(*record)), record);
}

}  // namespace nk
