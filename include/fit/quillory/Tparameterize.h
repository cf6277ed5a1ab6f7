#pragma once

#include <parlo/tuples.h>
#include <quillory/export.h>

struct nk_cp_list;

/// Assigns a parameter to each of a sequence of points. An empty result means failure: fewer than two points, or points
/// of another dimension than an affine kind was built on.
class QUILLORY_EXPORT Tparameterize {
public:
    Tparameterize(const Tparameterize&) = default;
    Tparameterize& operator=(const Tparameterize&) = default;
    virtual ~Tparameterize();

    /// The parameter step from each point to the next.
    virtual DoubleVec distances(const TtupleVector& points) const = 0;

    /// The smallest step.
    double minimalValue() const { return mMinimalValue; }
    double& minimalValue() { return mMinimalValue; }

    /// The running sum of the steps from 0, times `scale`.
    DoubleVec parameterize(const TtupleVector& points, double scale) const;
    /// The same mapped onto [start, end]; left unmapped when that interval or the sum is empty.
    DoubleVec parameterize(const TtupleVector& points, double start, double end) const;

protected:
    Tparameterize() = default;
    explicit Tparameterize(double minimalValue) : mMinimalValue(minimalValue) {}

private:
    double mMinimalValue = 0;
};

/// Every step is 1.
class QUILLORY_EXPORT TuniformParameterize : public Tparameterize {
public:
    DoubleVec distances(const TtupleVector& points) const override;
};

/// A step is the length of its chord.
class QUILLORY_EXPORT TchordParameterize : public Tparameterize {
public:
    TchordParameterize() = default;
    explicit TchordParameterize(double minimalValue) : Tparameterize(minimalValue) {}
    DoubleVec distances(const TtupleVector& points) const override;
};

/// A step is the square root of the length of its chord.
class QUILLORY_EXPORT TcentripetalParameterize : public Tparameterize {
public:
    TcentripetalParameterize() = default;
    explicit TcentripetalParameterize(double minimalValue) : Tparameterize(minimalValue) {}
    DoubleVec distances(const TtupleVector& points) const override;
};

/// Measures chords in a metric made from the spread of n points: the inverse of S²/n, S being their moment matrix.
class QUILLORY_EXPORT TaffineParameterize : public Tparameterize {
public:
    TaffineParameterize& operator=(const TaffineParameterize& other);

    DoubleVec distances(const TtupleVector& points) const override;

    /// 0 when the points do not span their space; distances are then Euclidean.
    int goodPoints() const { return mGoodPoints; }
    int matrixSize() const { return mMetric.rows(); }

protected:
    TaffineParameterize() = default;
    TaffineParameterize(const TtupleVector& points, double minimalValue);
    TaffineParameterize(const TaffineParameterize&) = default;

    int correctTuple(int dimension) const { return dimension == matrixSize(); }
    /// The quadratic form of a - b itself, not its root.
    double distance(const DoubleVec& a, const DoubleVec& b) const;

private:
    int mGoodPoints = 0;
    DoubleGenMat mMetric;
};

class QUILLORY_EXPORT TaffineChordParameterize : public TaffineParameterize {
public:
    TaffineChordParameterize() = default;
    TaffineChordParameterize(const TtupleVector& points, double minimalValue)
        : TaffineParameterize(points, minimalValue) {}

    using TaffineParameterize::distance;
};

/// Affine chords, lengthened where the sequence turns.
class QUILLORY_EXPORT TaffineAngleParameterize : public TaffineParameterize {
public:
    TaffineAngleParameterize() = default;
    TaffineAngleParameterize(const TtupleVector& points, double minimalValue)
        : TaffineParameterize(points, minimalValue) {}

    DoubleVec distances(const TtupleVector& points) const override;
};

/// Writes affine chord parameters, times `scale` and from `start` on, into the last coordinate of every point. The
/// other coordinates are the geometry, less the last of them when they do not span their space. Returns 0, changing
/// nothing, for a null list, fewer than two points or no geometry.
QUILLORY_EXPORT int MM_affine_chord(double start, double scale, nk_cp_list* list);
