#pragma once

#include <defn/export.h>
#include <nk/NKSharedHandle.h>
#include <nk/Vec.h>
#include <plinth/Point.h>

#include <vector>

namespace skModeling {

/// A value that varies along a rail, given at some positions from 0 to 1. It passes smoothly through the given values
/// without overshooting them, and keeps the outermost ones up to the rail's ends.
class DEFN_EXPORT ValueSpline {
public:
    /// A value has one to three coordinates. A `periodic` function runs on from its last pair to its first.
    explicit ValueSpline(int dimension = 1, bool periodic = false)
        : mDimension(std::clamp(dimension, 1, 3)), mPeriodic(periodic) {}

    void clear() { mPairs.clear(); }
    /// Replaces a pair at the same position, and ignores one that is not finite.
    void AddValuePair(double position, double value) { AddValuePair(position, {value, 0, 0}); }
    /// Coordinates beyond the dimension are dropped.
    void AddValuePair(double position, const skLinear::Vector& value);

    int dimension() const { return mDimension; }
    /// The number of pairs, which are kept in the order of their positions.
    int size() const { return static_cast<int>(mPairs.size()); }
    double position(int index) const { return mPairs[index].position; }
    double value(int index, int coordinate = 0) const { return mPairs[index].value[coordinate]; }

    /// A new spline of the function over [0, 1], running from the rail's end when `reversed`. Empty without pairs.
    skNK::NKSharedHandle<nk_spline> Spline(bool reversed) const;

    /// Equal but for rounding.
    bool equivalent(const ValueSpline& other) const;
    bool operator==(const ValueSpline&) const = default;

private:
    struct Pair {
        double position;
        nk::Vec3 value;

        bool operator==(const Pair&) const = default;
    };

    void add(const Pair& pair);
    /// The pairs with those that carry the function to both ends of the rail.
    std::vector<Pair> padded() const;

    int mDimension;
    bool mPeriodic;
    std::vector<Pair> mPairs;
};

}  // namespace skModeling
