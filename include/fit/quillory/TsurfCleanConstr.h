#pragma once

#include <quillory/TsurfaceConstraintList.h>

/// Walks a constraint list with a rule, which is a member of the cleaner. A null list is taken for an empty one.
class QUILLORY_EXPORT TsurfCleanConstr {
public:
    using Element = TsurfaceConstraintListElement;
    using SingleRule = int (TsurfCleanConstr::*)(TsplineSurface*, TsurfaceConstraintList*, Element*) const;
    using PairRule = int (TsurfCleanConstr::*)(TsplineSurface*, TsurfaceConstraintList*, Element* candidate,
                                               Element* other) const;

    /// Calls `action` for every element that the rule accepts, and counts them.
    int doSelect(TsplineSurface* surface, TsurfaceConstraintList* list, SingleRule rule,
                 void (*action)(Element*, void*), void* data) const;
    /// The last element that the rule prefers to the best one before it, which is null at first.
    Element* findBest(TsplineSurface* surface, TsurfaceConstraintList* list, PairRule rule) const;
    Element* findFirst(TsplineSurface* surface, TsurfaceConstraintList* list, SingleRule rule) const;
    /// Move to `out`, another list, the accepted constraints or the later of each accepted pair, and count them.
    int takeOut(TsplineSurface* surface, TsurfaceConstraintList* list, SingleRule rule,
                TsurfaceConstraintList* out) const;
    int takeOut(TsplineSurface* surface, TsurfaceConstraintList* list, PairRule rule,
                TsurfaceConstraintList* out) const;

    int isTrue(TsplineSurface*, TsurfaceConstraintList*, Element*) const { return 1; }
    int isFalse(TsplineSurface*, TsurfaceConstraintList*, Element*) const { return 0; }

protected:
    TsurfCleanConstr() = default;
    TsurfCleanConstr(const TsurfCleanConstr&) = default;
    TsurfCleanConstr& operator=(const TsurfCleanConstr&) = default;
};

/// Judges constraints by their offsets. A bound that is not positive is off, and an offset of 0 is always in bounds.
class QUILLORY_EXPORT TsurfCleanConstrBounds : public TsurfCleanConstr {
public:
    explicit TsurfCleanConstrBounds(double min = 0, double max = 0) : mMin(min), mMax(max) {}

    double min() const { return mMin; }
    double& min() { return mMin; }
    double max() const { return mMax; }
    double& max() { return mMax; }

    /// The smallest positive offset, else the largest double, and the largest offset. 0 for an empty list.
    int findExtrema(TsurfaceConstraintList* list, double* lowest, double* highest) const;
    int takeOutOfBounds(TsurfaceConstraintList* list, TsurfaceConstraintList* out) const;
    /// Count the constraints beyond one bound, and give the point constraints among them `value`, if there is one.
    /// Finding smaller ones also sets the list's `forceType`.
    int resetLargerPoints(TsurfaceConstraintList* list, DoubleVec* value) const;
    int resetSmallerPoints(TsurfaceConstraintList* list, DoubleVec* value) const;

protected:
    int isOutside(TsplineSurface*, TsurfaceConstraintList*, Element* element) const;
    int isLarger(TsplineSurface*, TsurfaceConstraintList*, Element* candidate, Element* best) const;
    int isSmaller(TsplineSurface*, TsurfaceConstraintList*, Element* candidate, Element* best) const;

private:
    int resetOutside(TsurfaceConstraintList* list, DoubleVec* value) const;

    double mMin;
    double mMax;
};

/// Finds point constraints in one knot span whose first terms have the same derivative and nearly the same parameters.
class QUILLORY_EXPORT TsurfCleanConstrDuplicates : public TsurfCleanConstr {
public:
    explicit TsurfCleanConstrDuplicates(double uTolerance = 0.001, double vTolerance = 0.001);
    TsurfCleanConstrDuplicates(const TsurfCleanConstrDuplicates& other);
    TsurfCleanConstrDuplicates& operator=(const TsurfCleanConstrDuplicates& other);

    /// Moves the duplicates into a new list, which the caller deletes, and reorders the rest. With `average`, the one
    /// that stays takes the mean of the two values. Null for a null list or a surface without spans.
    TsurfaceConstraintList* cleaned(TsurfaceConstraintList* list, TsplineSurface& surface, int average);

protected:
    /// Makes one empty list, of the mode of `like`, per pair of spans.
    int createMatrix(int uSpans, int vSpans, const TsurfaceConstraintList& like);
    int cleanBuckets(TsplineSurface& surface, TsurfaceConstraintList* out, int average);
    /// Empties the buckets into `list`.
    void transferTemporaries(TsurfaceConstraintList* list);

    int clean(TsplineSurface*, TsurfaceConstraintList*, Element* kept, Element* other) const;
    int clAvr(TsplineSurface*, TsurfaceConstraintList*, Element* kept, Element* other) const;

private:
    double mUTolerance;
    double mVTolerance;
    std::vector<TsurfaceConstraintList> mBuckets;
};

/// Measures constraints by their relative errors. `fast` is null or an evaluator of `surface`.
class QUILLORY_EXPORT TsurfCleanConstrErrors : public TsurfCleanConstr {
public:
    /// The constraint with the largest error, which stays the list's; null for an empty list or a null `error`.
    TsurfaceConstraint* findWorst(TsurfaceConstraintList* list, const TsplineSurface& surface, double* error,
                                  const TfastSurfaceEvaluate* fast);
    /// (u, v, error) of each constraint in list order; zeros for one that is not a point constraint.
    TtupleVector findAll(TsurfaceConstraintList* list, const TsplineSurface& surface,
                         const TfastSurfaceEvaluate* fast) const;
    /// For each pair of spans, the worst of those triples. A parameter outside the range counts for the first span,
    /// and an error that is not a number as infinite.
    TtupleMatrix whereAll(TsurfaceConstraintList* list, const TsplineSurface& surface,
                          const TfastSurfaceEvaluate* fast) const;
    /// For each pair of spans, the number of point constraints.
    IntGenMat inSpan(TsurfaceConstraintList* list, const TsurfaceBasis& basis) const;

protected:
    int isLarger(TsplineSurface* surface, TsurfaceConstraintList*, Element* candidate, Element* best) const;

private:
    const TfastSurfaceEvaluate* mEvaluator = nullptr;
};
