/*
 * Treats several constraint lists as one system of equations. Sums, tolerances and rows are
 * gathered over the lists that active() names, in that order; the other lists stay in the group
 * but add nothing. Both forms of the system go through writeActive, which shares out the caller's
 * row numbers. The overloads without row numbers size the system first and then number its rows
 * from 0. A result of -1 reports a system that is too small, a list that failed or, in the sizing
 * overloads, no equations at all.
 */
#include <quillory/TsurfaceConstraintList.h>

#include "constraints/system_rows.h"

#include <quillory/TsurfaceBasis.h>

namespace {

template <class Visit>
void forEachActive(const TgroupConstraintLists& group, Visit visit) {
    for (int i = 0; i < group.active().length(); ++i) visit(group.list(group.active()[i]));
}

/// Deals `rows` out among the active lists, `d` to an equation, and has each list write its share.
template <class Write>
int writeActive(const TgroupConstraintLists& group, const IntVec& rows, int d, Write write) {
    if (group.count() == 0 || rows.length() < group.totalEquations(d)) return -1;
    int front = 0;
    int remaining = rows.length();
    bool allFit = true;
    forEachActive(group, [&](const TsurfaceConstraintList& list) {
        // The &= does not short-circuit, so the lists after a failed one are still dealt their
        // rows and written.
        allFit &=
            write(list, fit::takeRows(rows, front, remaining, list.totalEquations(d), list.exactEquations(d))) >= 0;
    });
    return allFit ? group.totalEquations(d) : -1;
}

}  // namespace

TgroupConstraintLists::TgroupConstraintLists(const IntVec& flags) {
    for (int i = 0; i < flags.length(); ++i) addList(std::make_shared<TsurfaceConstraintList>(flags[i]));
}

TgroupConstraintLists::TgroupConstraintLists(int count, int isAbsolute)
    : TgroupConstraintLists(IntVec(std::max(count, 0), isAbsolute)) {}

// Puts a fresh, empty list of the given mode in place i and returns 1, or returns 0 for an index
// outside the group.
int TgroupConstraintLists::emptyOne(int i, int isAbsolute) {
    if (i < 0 || i >= count()) return 0;
    replaceList(i, std::make_shared<TsurfaceConstraintList>(isAbsolute));
    return 1;
}

int TgroupConstraintLists::totalEquations(int d) const {
    int total = 0;
    forEachActive(*this, [&](const TsurfaceConstraintList& list) { total += list.totalEquations(d); });
    return total;
}

int TgroupConstraintLists::exactEquations(int d) const {
    int total = 0;
    forEachActive(*this, [&](const TsurfaceConstraintList& list) { total += list.exactEquations(d); });
    return total;
}

void TgroupConstraintLists::recomputeConstraints(const TsplineSurface& surface) {
    // Written out, because forEachActive takes a const group and recomputing changes the lists.
    for (int i = 0; i < active().length(); ++i) list(active()[i]).recomputeConstraints(surface);
}

DoubleVec TgroupConstraintLists::giveTolerances(int d) const {
    const DoubleVec tolerances(std::max(totalEquations(d), 0));
    int filled = 0;
    forEachActive(*this, [&](const TsurfaceConstraintList& list) {
        const DoubleVec own = list.giveTolerances(d);
        // The slice refers to the storage of tolerances, so this fills it although the vector is
        // const. Lists that give 2 and 3 tolerances fill entries 0 to 1 and 2 to 4.
        tolerances.slice(filled, own.length()) = own;
        filled += own.length();
    });
    return tolerances;
}

int TgroupConstraintLists::computeEquations(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs,
                                            TtupleVector& rhs, int colStart) const {
    // Only the overall size is tested here. A list with equations also rejects an rhs whose tuple
    // size differs from its own maxSpaceSize(), so the active lists must agree on that size.
    if (std::min(lhs.rows(), rhs.count()) < totalEquations(1) || lhs.cols() < basis.dimension()) return -1;
    return writeActive(*this, rows, 1, [&](const TsurfaceConstraintList& list, const IntVec& own) {
        return list.computeEquations(basis, own, lhs, rhs, colStart);
    });
}

int TgroupConstraintLists::computeEquations(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs) const {
    const int total = totalEquations(1);
    if (total < 1) return -1;
    if (lhs.rows() != total || lhs.cols() != basis.dimension()) lhs.reference(DoubleGenMat(total, basis.dimension()));
    // Tuples keep their size if they have one; otherwise they get 3 coordinates, so 5 equations
    // give 5 triples.
    if (rhs.count() != total) rhs.reference(TtupleVector(rhs.tupleSize() > 0 ? rhs.tupleSize() : 3, total));
    return computeEquations(basis, IntVec::sequence(total), lhs, rhs, 0);
}

int TgroupConstraintLists::computeEquationsDot(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs,
                                               DoubleVec& rhs, int colStart, int dimension) const {
    const int total = totalEquations(dimension);
    if (total < 1 || std::min(lhs.rows(), rhs.length()) < total || lhs.cols() < basis.dimension() * dimension)
        return -1;
    return writeActive(*this, rows, dimension, [&](const TsurfaceConstraintList& list, const IntVec& own) {
        return list.computeEquationsDot(basis, own, lhs, rhs, colStart, dimension);
    });
}

int TgroupConstraintLists::computeEquationsDot(const TsurfaceBasis& basis, DoubleGenMat& lhs, DoubleVec& rhs,
                                               int dimension) const {
    const int total = totalEquations(dimension);
    if (total < 1) return -1;
    // A larger system is accepted here, unlike in the tuple overload, and its rows from total on
    // are not written.
    if (lhs.rows() < total || lhs.cols() < basis.dimension() * dimension)
        lhs.resize(total, basis.dimension() * dimension);
    if (rhs.length() < total) rhs.resize(total);
    return computeEquationsDot(basis, IntVec::sequence(total), lhs, rhs, 0, dimension);
}
