#pragma once

#include <quillory/TsurfaceConstraintList.h>

/// Assembles one linear system over several surfaces, named by ids, from lists that it borrows.
///
/// The least-squares rows (sense 'T') of groups, single lists and double lists come first, then the inequality rows;
/// the exact rows ('E') are stacked from the bottom. The surfaces' columns follow each other in the order of their ids.
class QUILLORY_EXPORT TconstraintsExtractor {
public:
    TconstraintsExtractor() = default;
    /// Reserves room for that many lists of each kind.
    TconstraintsExtractor(int groups, int singles, int inequalities, int doubles);

    /// These ignore null, and return the number of lists of their kind.
    int addGr(int id, TgroupConstraintLists* group);
    int addSc(int id, TsurfaceConstraintList* list);
    int addLp(int id, TsurfaceConstraintListLP* list);
    int addDb(int id1, int id2, TsurfaceConstraintListDoubleEq* list);

    /// Non-zero forces the interleaved form.
    int forceDot() const { return mForceDot; }
    int& forceDot() { return mForceDot; }
    /// Whether the form is interleaved: when forced, or when a surface of the last system has inequalities.
    int doingDot() const { return mForceDot || dotNecessary(); }
    /// The mode of the first group, else of the first single list, else relative.
    int isAbsolute() const;

    /// Whether any list but the double ones holds a constraint. `result` becomes 0 when the lists differ in mode
    /// (inequalities count as relative) or are absolute and empty, and 1 otherwise.
    int somethingToDo(int& result) const;

    /// Builds the system for `surfaces[i]` with id `ids[i]`, passing over lists on other surfaces. In the tuple form
    /// `boundary` receives the columns of the outer `boundaryDepth + 1` rings, three at most, of every surface.
    /// Returns the number of exact rows; -1 for a null surface, surfaces of different dimensions, or an id that is
    /// negative or above all registered ones.
    int computeEquations(const IntVec& ids, TsplineSurface* const* surfaces, int boundaryDepth, IntVec& boundary);

    const DoubleGenMat& lhs() const { return mLhs; }
    DoubleGenMat& lhs() { return mLhs; }
    /// In the tuple form `size()` consecutive values per row.
    const DoubleVec& rhs() const { return mRhs; }
    /// The dimension of the surfaces.
    int size() const { return mSize; }
    const DoubleVec& tolerance() const { return mTolerance; }
    const SCharVec& sense() const { return mSense; }
    /// Both are always empty.
    const DoubleVec& objective() const { return mObjective; }
    const TtupleVector& bounds() const { return mBounds; }

protected:
    int dotNecessary() const;
    int setSize(const IntVec& ids, TsplineSurface* const* surfaces, int& rows, int& cols, int boundaryDepth,
                IntVec& boundary);

    /// Each fills the lists of its kind into the `remaining` entries of `rows` from `front` on, narrows that window,
    /// and returns the number of exact rows.
    int fillInGr(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining, int interleaved);
    int fillInSc(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining, int interleaved);
    int fillInDb(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining, int interleaved);
    int fillInLp(const IntVec& rows, TsplineSurface* const* surfaces, int& front, int& remaining, int interleaved);

private:
    template <class List>
    struct Entry {
        List* list;
        int id;
        int secondId;
    };

    template <class Visit>
    void forEachEntry(Visit visit) const;
    template <class List>
    bool takesPart(const Entry<List>& entry) const;
    template <class List, class Write>
    int fillIn(const std::vector<Entry<List>>& entries, const IntVec& rows, int& front, int& remaining, int interleaved,
               Write write);
    template <class List>
    int fillInOnOneSurface(const std::vector<Entry<List>>& entries, const IntVec& rows, TsplineSurface* const* surfaces,
                           int& front, int& remaining, int interleaved);

    int mForceDot = 0;
    DoubleGenMat mLhs;
    DoubleVec mRhs;
    int mSize = 1;
    DoubleVec mTolerance;
    SCharVec mSense;
    DoubleVec mObjective;
    TtupleVector mBounds{6, 0};
    std::vector<int> mPosition;  ///< By id: the surface's place in the id list, or -1.
    std::vector<int> mStart;     ///< By id: its first column.
    std::vector<Entry<TgroupConstraintLists>> mGroups;
    std::vector<Entry<TsurfaceConstraintList>> mSingles;
    std::vector<Entry<TsurfaceConstraintListLP>> mInequalities;
    std::vector<Entry<TsurfaceConstraintListDoubleEq>> mDoubles;
};
