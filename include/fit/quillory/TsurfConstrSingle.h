#pragma once

// Generators that complete one sample of a surface fit at a time. Each holds its own copy of the surface and serves
// one thread at a time; copies are independent. `getSingle` returns 0 when there is no acceptable answer, and its
// outputs are then to be discarded.

#include <quillory/TfastSurfaceEvaluate.h>
#include <quillory/TraySurfaceIntersect.h>

#include <limits>

class QUILLORY_EXPORT TsurfConstrSingle {
public:
    TsurfConstrSingle() = default;
    TsurfConstrSingle(const TsurfConstrSingle&) = default;
    TsurfConstrSingle& operator=(const TsurfConstrSingle&) = default;
    virtual ~TsurfConstrSingle();

    /// Sets the surface that the samples belong to, as `TfastSurfaceEvaluate::setSurface` does.
    virtual int setSurface(const TsplineSurface& surface);
    virtual int setSurface(nk_surface* surface);
    virtual int doScaling() const;

    /// The range of distances at which a ray's hit is accepted.
    double minimumDistance() const { return mMinimumDistance; }
    double& minimumDistance() { return mMinimumDistance; }
    double maximumDistance() const { return mMaximumDistance; }
    double& maximumDistance() { return mMaximumDistance; }

protected:
    /// A vector that its copies do not share, so that generators can be copied member by member.
    struct Direction {
        double x, y, z;

        /// Of unit length, or zero; for three numbers, zero stands for the z axis.
        static Direction unit(const DoubleVec& vector);
        static Direction unit(double x, double y, double z);
        DoubleVec vector() const { return {x, y, z}; }
    };

    TfastSurfaceEvaluate mEvaluator;
    double mMinimumDistance = 0;
    double mMaximumDistance = std::numeric_limits<double>::max();
};

/// Finds the surface parameters that belong to a data point.
class QUILLORY_EXPORT TsurfConstrSingleData : public TsurfConstrSingle {
public:
    virtual int getSingle(DoubleVec& point, DoubleVec& uv, DoubleVec& surfacePoint) = 0;
};

/// Drops each data point onto the surface, against a direction that is z at first.
class QUILLORY_EXPORT TsCSDDirection : public TsurfConstrSingleData {
public:
    int setSurface(const TsplineSurface& surface) override;
    int setSurface(nk_surface* surface) override;

    /// Rays run the opposite way. (0, 0, 0) given as three numbers stands for (0, 0, 1).
    void setDirection(const DoubleVec& direction);
    void setDirection(double x, double y, double z);
    double& tolerance() { return mTolerance; }

    /// Also moves `point`, by about the tolerance, onto the ray through `surfacePoint`. `uv` needs two entries.
    int getSingle(DoubleVec& point, DoubleVec& uv, DoubleVec& surfacePoint) override;

private:
    TraySurfaceRecursive mIntersector;
    Direction mDirection{0, 0, -1};
    double mTolerance = 0.01;
};

/// Finds the value that a derivative of the surface has at (u, v), and the one it should have.
class QUILLORY_EXPORT TsurfConstrSingleTarget : public TsurfConstrSingle {
public:
    virtual int getSingle(double u, double v, int du, int dv, DoubleVec& start, DoubleVec& target) = 0;
};

/// Targets lie along a ray from the surface point: on a working surface, or at a fixed offset.
class QUILLORY_EXPORT TsCSTDirection : public TsurfConstrSingleTarget {
public:
    /// With `twoSided`, the working surface may also lie behind the ray's start.
    explicit TsCSTDirection(int twoSided);

    /// Whichever of these three was called last decides. The offset is signed and not bound by the distance range.
    int setOffset(double offset);
    int setWorking(nk_surface* surface, double tolerance);
    int setWorking(const TsplineSurface& surface, double tolerance);

    /// Targets are positions, whatever `du` and `dv` are.
    int getSingle(double u, double v, int du, int dv, DoubleVec& start, DoubleVec& target) override;

protected:
    virtual int getStartAndDir(double u, double v, DoubleVec& start, DoubleVec& direction) = 0;

private:
    TraySurfaceRecursive mIntersector;
    double mTolerance = 0.01;
    int mTwoSided;
    int mOffsetMode = 0;
    double mOffset = 0;
};

/// Rays run forwards in one direction, which is z at first.
class QUILLORY_EXPORT TsCSTDGiven : public TsCSTDirection {
public:
    TsCSTDGiven();

    /// (0, 0, 0) given as three numbers stands for (0, 0, 1).
    void setDirection(const DoubleVec& direction);
    void setDirection(double x, double y, double z);
    DoubleVec direction() const { return mDirection.vector(); }

protected:
    int getStartAndDir(double u, double v, DoubleVec& start, DoubleVec& direction) override;

private:
    Direction mDirection{0, 0, 1};
};

/// Rays run both ways along the surface normal. There is no target where Su x Sv vanishes.
class QUILLORY_EXPORT TsCSTDNormal : public TsCSTDirection {
public:
    TsCSTDNormal();

protected:
    int getStartAndDir(double u, double v, DoubleVec& start, DoubleVec& direction) override;
};

/// The target is the surface's own value, for derivatives up to the second.
class QUILLORY_EXPORT TsCSTFixed : public TsurfConstrSingleTarget {
public:
    int doScaling() const override;
    int getSingle(double u, double v, int du, int dv, DoubleVec& start, DoubleVec& target) override;
};
