/*
 * Collects constraint lists for numbered surfaces and assembles them into one linear system of
 * matrix, right-hand side, tolerances and a sense mark for each row. Lists are added first;
 * computeEquations() then has setSize() lay out rows and columns and lets the fill methods write
 * the rows of one kind of list after another. Two layouts exist: one row per equation with a tuple
 * on the right, or an interleaved form in which the components are separate unknowns. The lists
 * are held by pointer and must outlive the calls.
 */
#include <quillory/TconstraintsExtractor.h>

#include "constraints/system_rows.h"

#include <quillory/TsplineSurface.h>

namespace {

// A null list is ignored. The return value is the number of entries of that kind afterwards, so it
// stays the same when nothing was added.
template <class Entry, class List>
int enter(std::vector<Entry>& entries, List* list, int id, int secondId) {
    if (list) entries.push_back({list, id, secondId});
    return static_cast<int>(entries.size());
}

DoubleVec rowTolerances(const DoubleVec& tolerances) { return tolerances; }

// Some lists give their tolerances in pairs, of which the first component is used. The two
// overloads let fillIn() treat both kinds alike.
DoubleVec rowTolerances(const TtupleVector& pairs) { return pairs.component(0); }

}  // namespace

TconstraintsExtractor::TconstraintsExtractor(int groups, int singles, int inequalities, int doubles) {
    // Negative counts are raised to 0, since reserve() would read them as enormous sizes and
    // throw.
    mGroups.reserve(std::max(groups, 0));
    mSingles.reserve(std::max(singles, 0));
    mInequalities.reserve(std::max(inequalities, 0));
    mDoubles.reserve(std::max(doubles, 0));
}

// Lists on a single surface enter their id twice, so that takesPart() can test two ids for any
// kind of entry.
int TconstraintsExtractor::addGr(int id, TgroupConstraintLists* group) { return enter(mGroups, group, id, id); }

int TconstraintsExtractor::addSc(int id, TsurfaceConstraintList* list) { return enter(mSingles, list, id, id); }

int TconstraintsExtractor::addLp(int id, TsurfaceConstraintListLP* list) { return enter(mInequalities, list, id, id); }

int TconstraintsExtractor::addDb(int id1, int id2, TsurfaceConstraintListDoubleEq* list) {
    return enter(mDoubles, list, id1, id2);
}

// The visitor is passed by value to each loop, so totals it gathers must live outside it and be
// captured by reference.
template <class Visit>
void TconstraintsExtractor::forEachEntry(Visit visit) const {
    std::for_each(mGroups.begin(), mGroups.end(), visit);
    std::for_each(mSingles.begin(), mSingles.end(), visit);
    std::for_each(mInequalities.begin(), mInequalities.end(), visit);
    std::for_each(mDoubles.begin(), mDoubles.end(), visit);
}

// An entry counts if both its surfaces are among the ids of the current call. This relies on
// mPosition, which setSize() fills; before that it is empty and nothing takes part.
template <class List>
bool TconstraintsExtractor::takesPart(const Entry<List>& entry) const {
    const auto isListed = [this](int id) { return id >= 0 && id < std::ssize(mPosition) && mPosition[id] >= 0; };
    return isListed(entry.id) && isListed(entry.secondId);
}

int TconstraintsExtractor::dotNecessary() const {
    return std::any_of(mInequalities.begin(), mInequalities.end(),
                       [this](const auto& entry) { return takesPart(entry) && entry.list->totalEquations(1) > 0; });
}

// The first group decides for the whole system, or the first single list if there is no group.
// With neither, the answer is 0.
int TconstraintsExtractor::isAbsolute() const {
    if (!mGroups.empty()) return mGroups.front().list->isAbsolute();
    return !mSingles.empty() && mSingles.front().list->isAbsolute();
}

// Returns whether the lists walked hold any constraints, and sets result to 1 if their modes
// agree. A mismatch sets result to 0 and ends the walk over that kind, but the other kinds are
// still counted.
int TconstraintsExtractor::somethingToDo(int& result) const {
    result = 1;
    int count = 0;
    const auto walk = [&](const auto& entries, auto modeOf, auto lengthOf) {
        for (const auto& entry : entries) {
            if (modeOf(*entry.list) != isAbsolute()) {
                result = 0;
                return;
            }
            count += lengthOf(*entry.list);
        }
    };
    const auto ownMode = [](const auto& list) { return list.isAbsolute(); };
    const auto length = [](const TrestrictedLinkedList& list) { return list.length(); };
    walk(mGroups, ownMode, [](const TgroupDLLists& group) { return group.totalActiveLength(); });
    walk(mSingles, ownMode, length);
    // Inequality lists count as not absolute, so a single one clears result when the system is
    // absolute.
    walk(
        mInequalities, [](const TsurfaceConstraintListLP&) { return 0; }, length);
    // An absolute system without constraints determines nothing, so result is cleared here too.
    if (count == 0 && isAbsolute()) result = 0;
    return count != 0;
}

int TconstraintsExtractor::setSize(const IntVec& ids, TsplineSurface* const* surfaces, int& rows, int& cols,
                                   int boundaryDepth, IntVec& boundary) {
    rows = 0;
    cols = 0;
    int largestId = -1;
    forEachEntry([&](const auto& entry) { largestId = std::max({largestId, entry.id, entry.secondId}); });
    // With no entries, -1 plus an unsigned 1 wraps to 0 and the table is empty. With a largest id
    // of 5 and ids 4 and 2, it has six places: place 4 holds 0, place 2 holds 1 and the rest stay
    // -1.
    mPosition.assign(largestId + std::size_t{1}, -1);
    mStart.assign(mPosition.size(), 0);
    // An id above the largest one in the lists has no place in the table, so it makes the call
    // fail before anything is written there.
    if (!fit::allBelow(ids, static_cast<int>(mPosition.size()))) return 0;
    for (int i = 0; i < ids.length(); ++i) mPosition[ids[i]] = i;

    // The form depends on which surfaces take part, so it is known only now.
    const int perEquation = doingDot() ? mSize : 1;
    // A depth of 0, 1 or 2 asks for one, two or three rings, and greater depths are cut to three.
    // The interleaved form asks for none and leaves the caller's boundary as it was.
    const int rings = doingDot() ? 0 : std::min(boundaryDepth, 2) + 1;
    // Uses the same test and factor as the fill methods, so the rows counted here match the rows
    // they take.
    forEachEntry([&](const auto& entry) { rows += takesPart(entry) ? entry.list->totalEquations(perEquation) : 0; });
    std::vector<int> boundaryColumns;
    for (int i = 0; i < ids.length(); ++i) {
        const IntVec own = surfaces[i]->boundaryIndices(rings);
        // Indices are local to a surface and are shifted by its first column, so this has to
        // happen before cols moves on.
        for (int k = 0; k < own.length(); ++k) boundaryColumns.push_back(cols + own[k]);
        mStart[ids[i]] = cols;
        // Surfaces lie side by side in the order of ids. With basis dimensions 20 and 30 they
        // start at columns 0 and 20 of 50; interleaved with size 3, at 0 and 60 of 150.
        cols += surfaces[i]->basis().dimension() * perEquation;
    }
    if (rings > 0) boundary = IntVec(boundaryColumns);
    return 1;
}

// Returns the number of exact rows, or -1 if the surfaces are missing, differ in size or cannot be
// laid out.
int TconstraintsExtractor::computeEquations(const IntVec& ids, TsplineSurface* const* surfaces, int boundaryDepth,
                                            IntVec& boundary) {
    if (!surfaces) return -1;
    for (int i = 0; i < ids.length(); ++i) {
        if (!surfaces[i] || surfaces[i]->size() != surfaces[0]->size()) return -1;
        // Has to be set before setSize(), which multiplies rows and columns by it in the
        // interleaved form.
        mSize = surfaces[i]->size();
    }
    int rowCount = 0;
    int colCount = 0;
    if (!setSize(ids, surfaces, rowCount, colCount, boundaryDepth, boundary)) return -1;

    const int interleaved = doingDot();
    mLhs.reference(DoubleGenMat(rowCount, colCount));
    // Ten rows of size 3 need 30 right-hand values in the tuple form, but 10 when interleaved, as
    // each component then has its own row.
    mRhs.reference(DoubleVec(interleaved ? rowCount : rowCount * mSize));
    mTolerance.reference(DoubleVec(rowCount));
    mSense.reference(SCharVec(rowCount));

    const IntVec rows = IntVec::sequence(rowCount);
    // front and remaining are passed by reference through the fill methods, so each one goes on
    // where the last stopped. Changing the order of the calls changes where the rows of each kind
    // lie.
    int front = 0;
    int remaining = rowCount;
    int exactRows = fillInGr(rows, surfaces, front, remaining, interleaved);
    exactRows += fillInSc(rows, surfaces, front, remaining, interleaved);
    exactRows += fillInDb(rows, surfaces, front, remaining, interleaved);
    return exactRows + fillInLp(rows, surfaces, front, remaining, interleaved);
}

// Gives each participating list its rows, lets write fill them, then records tolerance and sense.
// Returns the number of exact rows handed out.
template <class List, class Write>
int TconstraintsExtractor::fillIn(const std::vector<Entry<List>>& entries, const IntVec& rows, int& front,
                                  int& remaining, int interleaved, Write write) {
    const int perEquation = interleaved ? mSize : 1;
    int exactRows = 0;
    for (const Entry<List>& entry : entries) {
        if (!takesPart(entry)) continue;
        const int total = entry.list->totalEquations(perEquation);
        const int exact = entry.list->exactEquations(perEquation);
        const IntVec own = fit::takeRows(rows, front, remaining, total, exact);
        write(entry, own);
        const DoubleVec tolerances = rowTolerances(entry.list->giveTolerances(perEquation));
        for (int i = 0; i < total; ++i) {
            // A tolerance list may be shorter than the rows; the rest get 0.
            mTolerance[own[i]] = i < tolerances.length() ? tolerances[i] : 0;
            // The exact rows come last within a list. With 5 rows of which 2 are exact, the first
            // three are marked T and the last two E.
            mSense[own[i]] = i < total - exact ? 'T' : 'E';
        }
        exactRows += exact;
    }
    return exactRows;
}

template <class List>
int TconstraintsExtractor::fillInOnOneSurface(const std::vector<Entry<List>>& entries, const IntVec& rows,
                                              TsplineSurface* const* surfaces, int& front, int& remaining,
                                              int interleaved) {
    return fillIn(entries, rows, front, remaining, interleaved, [&](const Entry<List>& entry, const IntVec& own) {
        const TsurfaceBasis& basis = surfaces[mPosition[entry.id]]->basis();
        if (interleaved) return entry.list->computeEquationsDot(basis, own, mLhs, mRhs, mStart[entry.id], mSize);
        // In the tuple form a row has mSize right-hand values, so mRhs is handed over grouped by
        // that size.
        TtupleVector tuples(mSize, mRhs);
        return entry.list->computeEquations(basis, own, mLhs, tuples, mStart[entry.id]);
    });
}

int TconstraintsExtractor::fillInGr(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining,
                                    int interleaved) {
    return fillInOnOneSurface(mGroups, rows, surfaces, front, remaining, interleaved);
}

int TconstraintsExtractor::fillInSc(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining,
                                    int interleaved) {
    return fillInOnOneSurface(mSingles, rows, surfaces, front, remaining, interleaved);
}

int TconstraintsExtractor::fillInDb(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining,
                                    int interleaved) {
    return fillIn(mDoubles, rows, front, remaining, interleaved, [&](const auto& entry, const IntVec& own) {
        // takesPart() has checked both ids, so both positions are valid. Each row spans two
        // surfaces and needs the first column of both.
        const TsurfaceBasis& basis1 = surfaces[mPosition[entry.id]]->basis();
        const TsurfaceBasis& basis2 = surfaces[mPosition[entry.secondId]]->basis();
        const int start1 = mStart[entry.id];
        const int start2 = mStart[entry.secondId];
        if (interleaved) return entry.list->computeEquationsDot(basis1, basis2, own, mLhs, mRhs, start1, start2, mSize);
        TtupleVector tuples(mSize, mRhs);
        return entry.list->computeEquations(basis1, basis2, own, mLhs, tuples, start1, start2);
    });
}

int TconstraintsExtractor::fillInLp(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining,
                                    int interleaved) {
    for (const auto& entry : mInequalities) {
        // Inequalities are written in the interleaved form alone; otherwise they take no rows
        // here.
        if (!interleaved || !takesPart(entry)) continue;
        const IntVec own = fit::takeRows(rows, front, remaining, entry.list->totalEquations(mSize), 0);
        // The list gets mSense as well and so can mark the direction of each inequality itself.
        // None of its rows are exact, hence the 0 passed above and returned below.
        entry.list->computeEquationsDot(*surfaces[mPosition[entry.id]], own, mLhs, mRhs, mSense, mStart[entry.id]);
    }
    return 0;
}
