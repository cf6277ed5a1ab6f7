#pragma once

#include <defn/export.h>
#include <nk/ArcLength.h>

#include <cstdint>
#include <optional>

namespace defn {

/// A point of a rail with right-handed unit axes.
struct RailFrame {
    nk::Vec3 origin, tangent, normal, binormal;

    /// The coordinates of `point` along the tangent, the normal and the binormal.
    nk::Vec3 toLocal(const nk::Vec3& point) const {
        const nk::Vec3 offset = point - origin;
        return {dot(offset, tangent), dot(offset, normal), dot(offset, binormal)};
    }
    nk::Vec3 toWorld(const nk::Vec3& local) const {
        return origin + local.x * tangent + local.y * normal + local.z * binormal;
    }
};

/// A chain of curves, with the fraction of its arc length as parameter. Beyond 0 and 1 a closed rail repeats and an
/// open one goes straight on. Threads may share it.
class DEFN_EXPORT Rail {
public:
    /// The pieces follow one another as given; those without length are dropped. Nothing when none is left.
    static std::optional<Rail> of(std::vector<nk::Spline> pieces);
    /// From kernel splines and curves; one whose flag is not 0 runs backwards. `flags` may be null.
    static std::optional<Rail> of(std::span<nk_ob* const> curves, const std::int32_t* flags);

    double length() const { return mLength; }
    bool closed() const { return mClosed; }
    /// The inner parameters at which one piece follows another.
    std::vector<double> joints() const;
    /// The inner parameters at which the tangent turns by more than `angle` radians at once.
    std::vector<double> corners(double angle = 1e-3) const;

    nk::Vec3 point(double s) const { return evaluate(s).point; }
    nk::Vec3 tangent(double s, nk::Limit limit = nk::Limit::FromRight) const { return evaluate(s, limit).d1; }
    /// With three derivatives by arc length: `d1` is the unit tangent and `d2` the curvature vector.
    nk::CurvePoint evaluate(double s, nk::Limit limit = nk::Limit::FromRight) const;
    /// The frame that does not turn about the tangent. On a closed rail it twists evenly so as to close.
    RailFrame frame(double s, nk::Limit limit = nk::Limit::FromRight) const;
    /// The parameter in [0, 1] of the point nearest to `target`.
    double closest(const nk::Vec3& target) const;

private:
    struct Place {
        std::size_t piece;
        double t;
    };
    struct Station {
        double s;
        RailFrame frame;
    };

    Rail() = default;
    Place locate(double s, nk::Limit limit) const;
    double parameterOf(const Place& place) const;
    std::vector<double> knots() const;
    void carryFrames();

    std::vector<nk::ArcLength> mPieces;
    std::vector<double> mStarts;  ///< The parameter at which each piece starts, and 1.
    std::vector<Station> mStations;
    double mLength = 0;
    double mTwist = 0;
    bool mClosed = false;
};

}  // namespace defn
