#pragma once

#include "criteria.h"

namespace nk::mesh {

/// A free edge, or a pair of partners, sampled once for both.
class Strand {
public:
    /// One sample, as each side sees it. Stations run with side 0, and so against side 1.
    struct Station {
        std::array<EdgePoint, 2> sides;
        int id = -1;  ///< For the owner to number.
    };

    /// `second` is null for a free edge. The images and criteria must outlive the strand. Points are laid out
    /// for a sag of `tolerance`, which may be stricter than the criteria.
    Strand(const EdgeImage& first, const EdgeImage* second, const Criteria& criteria, double tolerance,
           int fewestSegments);

    bool isPaired() const { return mImages[1] != nullptr; }
    std::vector<Station>& stations() { return mStations; }
    const std::vector<Station>& stations() const { return mStations; }
    /// Halfway between the two sides.
    Vec3 positionOf(const Station& station) const;

    /// Halves these segments, each named by its first station, unless they are tiny. Returns whether any was.
    bool divide(std::vector<int> segments);

private:
    int sideCount() const { return isPaired() ? 2 : 1; }
    double accuracy() const { return 1e-3 * std::min(mCriteria->chord, mImages[0]->length()); }
    /// The point of `side` that faces `point` of the other side.
    EdgePoint facing(int side, const EdgePoint& point, Interval limits) const;
    Station between(const Station& from, const Station& to, double t) const;
    /// The station whose first side is `first`.
    Station between(const Station& from, const Station& to, const EdgePoint& first) const;

    std::vector<std::array<double, 2>> corners() const;
    void sampleSmoothPart(const Station& from, const Station& to, int fewestSegments);
    double spansBetween(const EdgePoint& from, const EdgePoint& to) const;
    /// `middle` is the first side halfway between them in parameter.
    bool fails(const Station& from, const Station& to, const EdgePoint& middle) const;
    void refine(const Station& from, const Station& to, int depth);

    std::array<const EdgeImage*, 2> mImages;
    const Criteria* mCriteria;
    double mTolerance;
    std::vector<double> mBreakpoints;
    std::vector<Station> mStations;
};

}  // namespace nk::mesh
