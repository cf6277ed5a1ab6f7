#pragma once

#include <parlo/linked_list.h>
#include <quillory/TsurfaceConstraint.h>

/// Owns one constraint per surface of its list.
class QUILLORY_EXPORT TsurfaceConstraintListElement : public TdblLinkedListElement {
public:
    ~TsurfaceConstraintListElement() override;
    virtual void printOn(std::ostream&) const {}

    TsurfaceConstraint* constraint(int i) const { return mConstraints.at(static_cast<std::size_t>(i)).get(); }
    TsurfaceConstraintListElement* next() const {
        return static_cast<TsurfaceConstraintListElement*>(TdblLinkedListElement::next());
    }

    /// Whether there is an array and none of its `count` entries is null.
    static int allOK(int count, TsurfaceConstraint* const* constraints);

private:
    friend class TsurfaceConstraintListBase;

    TsurfaceConstraintListElement(int count, TsurfaceConstraint* const* constraints);

    std::vector<std::unique_ptr<TsurfaceConstraint>> mConstraints;
};

/// A list that owns constraints: first the least-squares ones, newest first, then the exact ones, oldest first.
/// A copy is another handle on the same list.
///
/// A fit to an absolute list solves for the control points, one to a relative list for their changes.
///
/// The row writers return the number of rows that the list needs, 0 for an empty list and -1 when the system is too
/// small. A constraint that cannot be evaluated is passed over, leaving a row of zeros at the end.
class QUILLORY_EXPORT TsurfaceConstraintListBase : public TrestrictedLinkedList {
public:
    explicit TsurfaceConstraintListBase(int numberOfSurfaces = 1, int isAbsolute = 0);

    TsurfaceConstraintListElement* first() const {
        return static_cast<TsurfaceConstraintListElement*>(TrestrictedLinkedList::first());
    }

    int numberOfSurfaces() const { return mState->numberOfSurfaces; }
    int exactConstraints() const { return mState->exact.constraints; }
    int nonExactConstraints() const { return mState->nonExact.constraints; }
    /// The largest space size that was ever added.
    int maxSpaceSize() const { return mState->maxSpaceSize; }
    /// Row counts, for `d` rows per equation: 1 in the tuple form, the dimension in the interleaved form.
    int totalEquations(int d) const { return exactEquations(d) + nonExactEquations(d); }
    int exactEquations(int d) const { return mState->exact.equations * d; }
    int nonExactEquations(int d) const { return mState->nonExact.equations * d; }

    int isAbsolute() const { return mState->isAbsolute; }
    /// The caller's reminder to call `forceConstraintType`.
    int forceType() const { return mState->forceType; }
    int& forceType() { return mState->forceType; }
    /// Puts the first constraint of every element into the list's mode.
    void forceConstraintType();
    /// Change the mode of the list and its constraints; 0 when it already was so.
    int makeAbsolute();
    int makeRelative();

    void printOn(std::ostream&) const {}

protected:
    /// Adopts one constraint per surface, unless one of them is null.
    void addConstraints(TsurfaceConstraint* const* constraints);
    /// Deletes the element and hands over its constraints, in an array for `delete[]`; null when it is not in the list.
    TsurfaceConstraint** takeOutConstraints(TsurfaceConstraintListElement* element);

    /// These use constraint `which` of each element, and the columns from `colStart` on. `passedOver` has a flag per
    /// element: flagged ones get no row, and those that cannot be evaluated are flagged.
    int computeEquationsForOne(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs, TtupleVector& rhs,
                               int which, int colStart, IntVec* passedOver = nullptr) const;
    int computeEquationsForOne(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs, int which, int start,
                               int colStart) const;
    int computeEquationsDotForOne(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs, DoubleVec& rhs,
                                  int dimension, int which, int colStart, IntVec* passedOver = nullptr) const;
    DoubleVec giveTolerancesForOne(int which, int d) const;
    void recomputeConstraintsForOne(const TsplineSurface& surface, int which);

    bool hasEquations() const { return totalEquations(1) > 0 && maxSpaceSize() > 0; }

private:
    struct Tally {
        int constraints = 0;
        int equations = 0;
    };
    struct State {
        int numberOfSurfaces = 1;
        int isAbsolute = 0;
        int forceType = 0;
        int maxSpaceSize = 0;
        Tally exact;
        Tally nonExact;
    };

    void tally(const TsurfaceConstraint& constraint, int sign);
    int changeMode(int isAbsolute);

    std::shared_ptr<State> mState;
};

/// Constraints on one surface.
class QUILLORY_EXPORT TsurfaceConstraintList : public TsurfaceConstraintListBase {
public:
    explicit TsurfaceConstraintList(int isAbsolute = 0) : TsurfaceConstraintListBase(1, isAbsolute) {}

    /// Adopts a constraint made with `new`; ignores null.
    void addConstraint(TsurfaceConstraint* constraint) { addConstraints(&constraint); }
    /// Deletes the element and hands over its constraint; null when it is not in the list.
    TsurfaceConstraint* takeOutConstraint(TsurfaceConstraintListElement* element);

    /// Builds the list's own system, `lhs()` and `rhs()`.
    int computeEquations(const TsurfaceBasis& basis);
    int computeEquations(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs) const;
    int computeEquations(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs, TtupleVector& rhs,
                         int colStart) const;
    /// `rows` must list exactly `totalEquations(dimension)` rows.
    int computeEquationsDot(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs, DoubleVec& rhs,
                            int colStart, int dimension) const;

    /// `d` values per equation, in list order.
    DoubleVec giveTolerances(int d) const { return giveTolerancesForOne(0, d); }
    /// Takes every constraint's original from `surface`. No fit does this by itself.
    void recomputeConstraints(const TsplineSurface& surface) { recomputeConstraintsForOne(surface, 0); }

    const DoubleGenMat& lhs() const { return mLhs; }
    const TtupleVector& rhs() const { return mRhs; }

private:
    DoubleGenMat mLhs;
    TtupleVector mRhs;
};

/// Pairs of constraints that tie two surfaces. A row reads: the first's expression minus the second's equals the
/// second's right side. Each constraint scales its own half of the row, so switch `doScaling` off unless the two are
/// weighted alike. A pair is passed over when either of its constraints cannot be evaluated.
class QUILLORY_EXPORT TsurfaceConstraintListDoubleEq : public TsurfaceConstraintListBase {
public:
    explicit TsurfaceConstraintListDoubleEq(int isAbsolute = 0) : TsurfaceConstraintListBase(2, isAbsolute) {}

    /// Adopts both, or neither when one is null.
    void addConstraint(TsurfaceConstraint* onFirst, TsurfaceConstraint* onSecond);

    /// Without column starts, the second surface's columns follow the first's.
    int computeEquations(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2);
    int computeEquations(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2, DoubleGenMat& lhs,
                         TtupleVector& rhs) const;
    int computeEquations(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2, const IntVec& rows,
                         DoubleGenMat& lhs, TtupleVector& rhs, int colStart1, int colStart2) const;
    int computeEquationsDot(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2, const IntVec& rows,
                            DoubleGenMat& lhs, DoubleVec& rhs, int colStart1, int colStart2, int dimension) const;

    /// Component 0 holds the first constraints' tolerances, component 1 the second's.
    TtupleVector giveTolerances(int d) const;
    void recomputeConstraints(const TsplineSurface& surface1, const TsplineSurface& surface2);

    const DoubleGenMat& lhs() const { return mLhs; }
    const TtupleVector& rhs() const { return mRhs; }

    /// Negate `count` columns, in all rows or the listed ones. Nothing happens when the matrix has no such columns.
    static void fixMatrixAndVector(DoubleGenMat& lhs, int colStart, int count);
    static void fixMatrixAndVector(DoubleGenMat& lhs, const IntVec& rows, int colStart, int count);

private:
    DoubleGenMat mLhs;
    TtupleVector mRhs;
};

/// The base of the host's inequality constraints, which exist only in the interleaved form.
class QUILLORY_EXPORT TlpSurfaceConstraint {
public:
    TlpSurfaceConstraint(const TlpSurfaceConstraint&) = default;
    TlpSurfaceConstraint& operator=(const TlpSurfaceConstraint&) = default;
    virtual ~TlpSurfaceConstraint();

    virtual void printOn(std::ostream&) const {}
    /// Writes rows and their senses at the first entries of `rows`, and returns how many.
    virtual int computeEquationsDot(const TsplineSurface& surface, const IntVec& rows, DoubleGenMat& lhs,
                                    DoubleVec& rhs, SCharVec& senses) = 0;

    char sense() const { return mSense; }
    int equations() const { return mEquations; }

protected:
    /// A sense that is none of the letters E, G, H, L, Q, R, S and T becomes E.
    TlpSurfaceConstraint(char sense, int equations);

private:
    char mSense;
    int mEquations;
};

/// Owns one inequality constraint.
class QUILLORY_EXPORT TlpSCListElement : public TdblLinkedListElement {
public:
    explicit TlpSCListElement(TlpSurfaceConstraint* constraint) : mConstraint(constraint) {}
    ~TlpSCListElement() override;

    TlpSurfaceConstraint* constraint() const { return mConstraint.get(); }
    TlpSCListElement* next() const { return static_cast<TlpSCListElement*>(TdblLinkedListElement::next()); }

private:
    friend class TsurfaceConstraintListLP;

    std::unique_ptr<TlpSurfaceConstraint> mConstraint;
};

/// Inequality constraints on one surface, in the order added. It owns, copies and reports like the other lists.
class QUILLORY_EXPORT TsurfaceConstraintListLP : public TrestrictedLinkedList {
public:
    TlpSCListElement* first() const { return static_cast<TlpSCListElement*>(TrestrictedLinkedList::first()); }

    void addConstraint(TlpSurfaceConstraint* constraint);
    TlpSurfaceConstraint* takeOutConstraint(TlpSCListElement* element);

    /// The number of rows, which does not depend on the dimension.
    int totalEquations(int d) const;

    /// Always 0: there is no tuple form.
    int computeEquations(const TsplineSurface& surface, const IntVec& rows, DoubleGenMat& lhs, TtupleVector& rhs,
                         SCharVec& senses, int colStart) const;
    int computeEquationsDot(const TsplineSurface& surface, const IntVec& rows, DoubleGenMat& lhs, DoubleVec& rhs,
                            SCharVec& senses, int colStart) const;
};

/// Several lists on one surface. The active ones are stacked into one system: least-squares rows from the top, exact
/// rows from the bottom. The row writers return the number of rows, or -1 when the system does not fit a list.
class QUILLORY_EXPORT TgroupConstraintLists : public TgroupDLLists {
public:
    /// One list per flag, absolute where that is non-zero.
    explicit TgroupConstraintLists(const IntVec& flags);
    TgroupConstraintLists(int count, int isAbsolute);

    TsurfaceConstraintList& list(int i) { return static_cast<TsurfaceConstraintList&>(listAt(i)); }
    const TsurfaceConstraintList& list(int i) const { return static_cast<TsurfaceConstraintList&>(listAt(i)); }
    TsurfaceConstraintList& operator()(int i) { return list(i); }
    const TsurfaceConstraintList& operator()(int i) const { return list(i); }

    /// Replaces list `i` by an empty one; 0 when there is no such list.
    int emptyOne(int i, int isAbsolute);

    int totalEquations(int d) const;
    int exactEquations(int d) const;
    /// The mode of list 0.
    int isAbsolute() const { return count() > 0 && list(0).isAbsolute(); }
    void recomputeConstraints(const TsplineSurface& surface);
    /// List after list, each in its own order.
    DoubleVec giveTolerances(int d) const;

    /// The forms without `rows` size the system themselves, and return -1 when there is no equation.
    int computeEquations(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs, TtupleVector& rhs,
                         int colStart) const;
    int computeEquations(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs) const;
    int computeEquationsDot(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs, DoubleVec& rhs,
                            int colStart, int dimension) const;
    int computeEquationsDot(const TsurfaceBasis& basis, DoubleGenMat& lhs, DoubleVec& rhs, int dimension) const;
};
