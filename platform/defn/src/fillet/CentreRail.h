#pragma once

#include "fillet/Law.h"
#include "fillet/crease.h"

namespace defn {

/// The path of a ball that rolls along a corner. At the parameter u its centre lies in the plane that is normal to the
/// crease at that fraction of its length.
class CentreRail {
public:
    struct Station {
        double u;
        Ball ball;
    };

    /// Null when the ball does not fit.
    static std::shared_ptr<const CentreRail> of(const Corner& corner, const Law& radius);

    CentreRail(Corner corner, Law radius, Rail crease)
        : mCorner(std::move(corner)), mRadius(std::move(radius)), mCrease(std::move(crease)) {}

    const Corner& corner() const { return mCorner; }
    /// All of [0, 1], less the ends at which the ball has rolled off a sheet.
    nk::Interval range() const { return {mStations.front().u, mStations.back().u}; }
    const std::vector<Station>& stations() const { return mStations; }

    /// Nothing outside the range.
    std::optional<Ball> ballAt(double u) const;
    /// Where floor and wall meet, for any u in [0, 1].
    std::optional<nk::Vec3> creaseAt(double u) const;

private:
    std::optional<Ball> settle(double u, const Ball& seed) const;
    std::optional<Ball> roll(const Station& from, double u) const;
    bool rollOut(std::vector<Station>& stations, double end) const;
    bool rests(const Ball& ball) const;
    bool cutBack(std::vector<Station>& stations) const;
    bool isClear(const Ball& ball) const;
    const Station& stationNear(double u) const;

    Corner mCorner;
    Law mRadius;
    Rail mCrease;
    std::vector<Station> mStations;
};

}  // namespace defn
