/*
 * Picks constraints out of a list by rules that are passed as pointers to member functions. The
 * base class walks the list, and the derived classes supply the rules: offset within bounds,
 * closeness in the parameter plane, and error relative to tolerance. A single rule judges one
 * element, while a pair rule compares an element with the best or the kept one so far. Duplicates
 * are sorted into one temporary list per knot cell, cleaned there and handed back, so mBuckets is
 * filled only during cleaned(). In the same way mEvaluator is set only while findWorst() searches.
 */
#include <quillory/TsurfCleanConstr.h>

#include "negligible.h"
#include "spline/basis_tools.h"

#include <quillory/TsplineSurface.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using Element = TsurfaceConstraintListElement;

Element* firstOf(const TsurfaceConstraintList* list) { return list ? list->first() : nullptr; }

// The last test rejects an out that is the list itself. Exact constraints are appended, so moving
// them within one list would put them ahead of the walk again and it would not end.
bool canMove(const TsurfaceConstraintList* list, const TsurfaceConstraintList* out) {
    return firstOf(list) && out && !out->contains(list->first());
}

/// Moves the accepted constraints from `start` on, and counts them.
template <class Accepts>
int moveFrom(Element* start, TsurfaceConstraintList& list, TsurfaceConstraintList& out, Accepts accepts) {
    int moved = 0;
    for (Element* next = start; next;) {
        // The successor is read first, because an accepted element leaves the list and its link
        // can't be followed afterwards.
        Element* const element = std::exchange(next, next->next());
        if (accepts(element)) {
            out.addConstraint(list.takeOutConstraint(element));
            ++moved;
        }
    }
    return moved;
}

double offsetOf(const Element* element) { return element->constraint(0)->offset(); }

TsurfaceConstraintPoint* pointOf(const Element* element) {
    return element ? element->constraint(0)->asTsurfaceConstraintPointPtr() : nullptr;
}

/// Where a point constraint sits; null for any other.
const TpointTarget::Term* firstTermOf(const Element* element) {
    const TsurfaceConstraintPoint* const point = pointOf(element);
    // A constraint that combines several parameter points counts as sitting at its first one.
    return point && !point->target().terms().empty() ? &point->target().terms().front() : nullptr;
}

// Parameters outside the knots go to the first or last span, so the result can index a bucket.
// With 5 spans, -1 becomes 0 and 7 becomes 4. The clamp needs at least one span; cleaned() tests
// hasSpans() before it comes here.
int nearestSpan(const TsplineBasis& basis, double t) {
    return std::clamp(basis.knots().findInterval(t, 0) - basis.degree(), 0, basis.spans() - 1);
}

}  // namespace

// Counts the elements that the rule accepts and runs the action on each, if there is one. The data
// pointer is passed on untouched, so the action must know its type.
int TsurfCleanConstr::doSelect(TsplineSurface* surface, TsurfaceConstraintList* list, SingleRule rule,
                               void (*action)(Element*, void*), void* data) const {
    int selected = 0;
    for (Element* next = firstOf(list); next;) {
        Element* const element = std::exchange(next, next->next());
        if (!(this->*rule)(surface, list, element)) continue;
        if (action) action(element, data);
        ++selected;
    }
    return selected;
}

// The rule sees a null best until it has accepted an element, so each pair rule used here must
// decide what may start the search. The result is null if nothing was accepted.
Element* TsurfCleanConstr::findBest(TsplineSurface* surface, TsurfaceConstraintList* list, PairRule rule) const {
    Element* best = nullptr;
    for (Element* element = firstOf(list); element; element = element->next())
        if ((this->*rule)(surface, list, element, best)) best = element;
    return best;
}

Element* TsurfCleanConstr::findFirst(TsplineSurface* surface, TsurfaceConstraintList* list, SingleRule rule) const {
    Element* element = firstOf(list);
    while (element && !(this->*rule)(surface, list, element)) element = element->next();
    return element;
}

int TsurfCleanConstr::takeOut(TsplineSurface* surface, TsurfaceConstraintList* list, SingleRule rule,
                              TsurfaceConstraintList* out) const {
    if (!canMove(list, out)) return 0;
    return moveFrom(list->first(), *list, *out,
                    [&](Element* element) { return (this->*rule)(surface, list, element); });
}

// Compares each survivor with everything behind it and moves the matches to out. The kept element
// itself stays, so its link remains usable. Matching is not chained: with a tolerance of 1 and
// parameters 0, 0.8 and 1.6, 0.8 is moved, and 1.6 stays because it is then compared only with 0.
int TsurfCleanConstr::takeOut(TsplineSurface* surface, TsurfaceConstraintList* list, PairRule rule,
                              TsurfaceConstraintList* out) const {
    if (!canMove(list, out)) return 0;
    int moved = 0;
    for (Element* kept = list->first(); kept; kept = kept->next())
        moved += moveFrom(kept->next(), *list, *out,
                          [&](Element* later) { return (this->*rule)(surface, list, kept, later); });
    return moved;
}

// An offset of zero or less is never outside, and an mMax of zero or less switches the upper bound
// off. With bounds 0.5 and 2, offsets 0.3 and 2.5 are outside, while 0 and 1 are not.
int TsurfCleanConstrBounds::isOutside(TsplineSurface*, TsurfaceConstraintList*, Element* element) const {
    const double offset = element ? offsetOf(element) : 0;
    return offset > 0 && ((mMax > 0 && offset > mMax) || offset < mMin);
}

// The first element starts the search whatever its offset is; a later one must exceed both the
// best and zero.
int TsurfCleanConstrBounds::isLarger(TsplineSurface*, TsurfaceConstraintList*, Element* candidate,
                                     Element* best) const {
    return !best || (candidate && offsetOf(candidate) > std::max(offsetOf(best), 0.0));
}

int TsurfCleanConstrBounds::isSmaller(TsplineSurface*, TsurfaceConstraintList*, Element* candidate,
                                      Element* best) const {
    const double offset = candidate ? offsetOf(candidate) : 0;
    if (!best) return offset > fit::kNegligible;
    return offset > 0 && (offsetOf(best) <= 0 || offsetOf(best) > offset);
}

int TsurfCleanConstrBounds::findExtrema(TsurfaceConstraintList* list, double* lowest, double* highest) const {
    if (!lowest || !highest) return 0;
    // The rules ignore the surface, so null will do. The cast to the base's pointer type holds
    // because findBest calls the rule on this same object.
    const Element* const smallest = findBest(nullptr, list, static_cast<PairRule>(&TsurfCleanConstrBounds::isSmaller));
    const Element* const largest = findBest(nullptr, list, static_cast<PairRule>(&TsurfCleanConstrBounds::isLarger));
    *lowest = smallest ? offsetOf(smallest) : std::numeric_limits<double>::max();
    *highest = largest ? offsetOf(largest) : 0;
    return smallest || largest;
}

int TsurfCleanConstrBounds::takeOutOfBounds(TsurfaceConstraintList* list, TsurfaceConstraintList* out) const {
    return takeOut(nullptr, list, static_cast<SingleRule>(&TsurfCleanConstrBounds::isOutside), out);
}

// The count covers every element outside the bounds, including those that are not point
// constraints and so keep their value. With a null value nothing changes and the call only counts.
int TsurfCleanConstrBounds::resetOutside(TsurfaceConstraintList* list, DoubleVec* value) const {
    const auto reset = [](Element* element, void* data) {
        if (TsurfaceConstraintPoint* const point = pointOf(element); point && data)
            point->setValue(*static_cast<const DoubleVec*>(data));
    };
    return doSelect(nullptr, list, static_cast<SingleRule>(&TsurfCleanConstrBounds::isOutside), reset, value);
}

int TsurfCleanConstrBounds::resetLargerPoints(TsurfaceConstraintList* list, DoubleVec* value) const {
    // A lower bound of 0 can't be undercut by a positive offset, so only mMax decides.
    return TsurfCleanConstrBounds(0, mMax).resetOutside(list, value);
}

int TsurfCleanConstrBounds::resetSmallerPoints(TsurfaceConstraintList* list, DoubleVec* value) const {
    // An upper bound of 0 is switched off in isOutside, so only mMin decides.
    const int selected = TsurfCleanConstrBounds(mMin, 0).resetOutside(list, value);
    if (selected > 0) list->forceType() = 1;
    return selected;
}

TsurfCleanConstrDuplicates::TsurfCleanConstrDuplicates(double uTolerance, double vTolerance)
    : mUTolerance(uTolerance), mVTolerance(vTolerance) {}

// Copies the tolerances but not the buckets, which are working storage of a running cleaned().
TsurfCleanConstrDuplicates::TsurfCleanConstrDuplicates(const TsurfCleanConstrDuplicates& other)
    : TsurfCleanConstrDuplicates(other.mUTolerance, other.mVTolerance) {}

TsurfCleanConstrDuplicates& TsurfCleanConstrDuplicates::operator=(const TsurfCleanConstrDuplicates& other) {
    mUTolerance = other.mUTolerance;
    mVTolerance = other.mVTolerance;
    return *this;
}

// Leaves one of each set of duplicates in the list and returns the others in a new list that the
// caller owns, or null if there is no list or no span. Constraints without a place never leave the
// list. Only constraints in the same knot cell are compared with each other.
TsurfaceConstraintList* TsurfCleanConstrDuplicates::cleaned(TsurfaceConstraintList* list, TsplineSurface& surface,
                                                            int average) {
    const TsurfaceBasis& basis = surface.basis();
    if (!list || !fit::hasSpans(basis) || !createMatrix(basis.uSpans(), basis.vSpans(), *list)) return nullptr;
    auto duplicates = std::make_unique<TsurfaceConstraintList>(list->isAbsolute());
    for (Element* next = list->first(); next;) {
        Element* const element = std::exchange(next, next->next());
        if (const TpointTarget::Term* const term = firstTermOf(element)) {
            // Cells are numbered along v first: with 4 spans in v, span 2 in u and span 3 in v
            // give 2 * 4 + 3 = 11.
            const int cell =
                nearestSpan(basis.uBasis(), term->u) * basis.vSpans() + nearestSpan(basis.vBasis(), term->v);
            mBuckets[cell].addConstraint(list->takeOutConstraint(element));
        }
    }
    cleanBuckets(surface, duplicates.get(), average);
    // Must follow the cleaning, since it empties the buckets; without it the kept constraints
    // would be missing from the list.
    transferTemporaries(list);
    return duplicates.release();
}

int TsurfCleanConstrDuplicates::createMatrix(int uSpans, int vSpans, const TsurfaceConstraintList& like) {
    mBuckets.clear();
    if (uSpans < 0 || vSpans < 0) return 0;
    for (int i = 0; i < uSpans * vSpans; ++i) mBuckets.emplace_back(like.isAbsolute());
    return 1;
}

int TsurfCleanConstrDuplicates::cleanBuckets(TsplineSurface& surface, TsurfaceConstraintList* out, int average) {
    const auto rule = average ? &TsurfCleanConstrDuplicates::clAvr : &TsurfCleanConstrDuplicates::clean;
    int moved = 0;
    for (TsurfaceConstraintList& bucket : mBuckets)
        moved += takeOut(&surface, &bucket, static_cast<PairRule>(rule), out);
    return moved;
}

void TsurfCleanConstrDuplicates::transferTemporaries(TsurfaceConstraintList* list) {
    for (TsurfaceConstraintList& bucket : mBuckets) takeOut(nullptr, &bucket, &TsurfCleanConstr::isTrue, list);
    mBuckets.clear();
}

// Both derivative orders must agree, so a position and a tangent at the same place are no
// duplicates. The target values are not compared.
int TsurfCleanConstrDuplicates::clean(TsplineSurface*, TsurfaceConstraintList*, Element* kept, Element* other) const {
    const TpointTarget::Term* const a = firstTermOf(kept);
    const TpointTarget::Term* const b = firstTermOf(other);
    return a && b && a->du == b->du && a->dv == b->dv && std::abs(a->u - b->u) <= mUTolerance &&
           std::abs(a->v - b->v) <= mVTolerance;
}

// Also changes the kept constraint, to the midpoint of its current value and the other's. Later
// duplicates therefore weigh more: values 0, 4 and 8 give 2 and then 5. Values of unequal length
// are not mixed, but the other still counts as a duplicate.
int TsurfCleanConstrDuplicates::clAvr(TsplineSurface* surface, TsurfaceConstraintList* list, Element* kept,
                                      Element* other) const {
    if (!clean(surface, list, kept, other)) return 0;
    const DoubleVec mine = pointOf(kept)->target().value();
    const DoubleVec theirs = pointOf(other)->target().value();
    if (mine.length() == theirs.length()) pointOf(kept)->setValue((mine + theirs) / 2);
    return 1;
}

int TsurfCleanConstrErrors::isLarger(TsplineSurface* surface, TsurfaceConstraintList*, Element* candidate,
                                     Element* best) const {
    const auto errorOf = [&](const Element* element) { return element->constraint(0)->relError(*surface, mEvaluator); };
    return !best || (candidate && surface && errorOf(candidate) > std::max(errorOf(best), 0.0));
}

// The constraint returned still belongs to the list. An empty list gives null and an error of 0.
TsurfaceConstraint* TsurfCleanConstrErrors::findWorst(TsurfaceConstraintList* list, const TsplineSurface& surface,
                                                      double* error, const TfastSurfaceEvaluate* fast) {
    if (!error) return nullptr;
    // The rule's signature has no room for the evaluator, so it travels in a member, which is
    // cleared after the search so as not to outlive the caller's object.
    mEvaluator = fast;
    // The rules' common signature is not const, but this one only reads the surface.
    const Element* const worst =
        findBest(const_cast<TsplineSurface*>(&surface), list, static_cast<PairRule>(&TsurfCleanConstrErrors::isLarger));
    mEvaluator = nullptr;
    *error = worst ? worst->constraint(0)->relError(surface, fast) : 0;
    return worst ? worst->constraint(0) : nullptr;
}

TtupleVector TsurfCleanConstrErrors::findAll(TsurfaceConstraintList* list, const TsplineSurface& surface,
                                             const TfastSurfaceEvaluate* fast) const {
    // One (u, v, relative error) triple per element in list order; an element without a place
    // still takes up its index.
    const TtupleVector errors(3, list ? list->length() : 0);
    int i = 0;
    for (const Element* element = firstOf(list); element; element = element->next(), ++i)
        if (const TpointTarget::Term* const term = firstTermOf(element))
            errors.realPoint(i) = DoubleVec{term->u, term->v, element->constraint(0)->relError(surface, fast)};
    return errors;
}

TtupleMatrix TsurfCleanConstrErrors::whereAll(TsurfaceConstraintList* list, const TsplineSurface& surface,
                                              const TfastSurfaceEvaluate* fast) const {
    const TsurfaceBasis& basis = surface.basis();
    if (!fit::hasSpans(basis)) return {3, 0, 0};
    const TtupleMatrix cells(3, basis.uSpans(), basis.vSpans());
    const TtupleVector errors = findAll(list, surface, fast);
    for (int i = 0; i < errors.count(); ++i) {
        DoubleVec found = errors.realPoint(i);
        // NaN fails every comparison and would go unnoticed below, so it is made the largest error
        // instead.
        if (std::isnan(found[2])) found[2] = std::numeric_limits<double>::infinity();
        // This refers to the storage of cells, so assigning to it below writes the result. A
        // negative span index is counted as span 0.
        DoubleVec cell = cells.realPoint(std::max(basis.uBasis().findSpan(found[0]), 0),
                                         std::max(basis.vBasis().findSpan(found[1]), 0));
        if (found[2] > cell[2]) cell = found;
    }
    return cells;
}

IntGenMat TsurfCleanConstrErrors::inSpan(TsurfaceConstraintList* list, const TsurfaceBasis& basis) const {
    if (!fit::hasSpans(basis)) return {};
    IntGenMat counts(basis.uSpans(), basis.vSpans());
    for (const Element* element = firstOf(list); element; element = element->next())
        if (const TpointTarget::Term* const term = firstTermOf(element); term && basis.inRange(term->u, term->v))
            ++counts(basis.uBasis().findSpan(term->u), basis.vBasis().findSpan(term->v));
    return counts;
}
