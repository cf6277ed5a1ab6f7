#pragma once

#include <nk/Surface.h>

#include <array>
#include <optional>

namespace nk::ssi {

using UvPair = std::array<Vec2, 2>;

/// A point of an intersection curve.
struct Node {
    UvPair uv;
    std::array<Vec3, 2> point;  ///< On each surface.
    Vec3 tangent;               ///< Of unit length.
    UvPair rate;                ///< The change of the parameters per length along the tangent.
    UvPair speed;               ///< The lengths of each surface's two derivatives.

    double gap() const { return distance(point[0], point[1]); }
    void reverse() {
        tangent = -tangent;
        rate = {-rate[0], -rate[1]};
    }
};

/// The plane across a curve that says which of its points is wanted.
struct Gate {
    Vec3 point, normal;
};

/// How the second surface bends away from the first near a common point, along the first one's normal.
struct RelativeShape {
    double height;  ///< Of the second surface over the first.
    Vec3 slope;     ///< The gradient of the height.
    Vec3 across, along;
    double bendAcross, bendAlong;  ///< The principal curvatures of the height, the larger in size first.

    /// How far the surfaces reach through each other before they turn parallel.
    double depth() const { return squaredNorm(slope) / (2 * std::abs(bendAcross)); }
};

/// A place in a valley whose floor has no curvature, as where a curvature-continuous blend rests on its base.
struct FlatValley {
    Node middle;
    /// Where the slope has grown to the tolerance over the size, on either side.
    std::array<RelativeShape, 2> banks;
    double width;
};

/// A side of one of the surfaces.
struct Edge {
    int surface;
    Direction running;
};

/// Two smooth open surfaces, and Newton's method for each way in which they can meet. Each solver starts at `guess`,
/// may end a little outside the domains, and without a gate takes a point nearby.
class SurfacePair {
public:
    SurfacePair(const Surface& first, const Surface& second, double tolerance);

    const Surface& surface(int which) const { return *mSurfaces[which]; }
    double tolerance() const { return mTolerance; }
    /// The diagonal of the smaller surface's box.
    double size() const { return mSize; }
    /// Distances below this are rounding, or of no interest.
    double precision() const { return mPrecision; }

    /// A point of both surfaces at which their normals differ.
    std::optional<Node> crossing(UvPair guess, const Gate* gate) const;
    /// A point of the valley along which the surfaces are parallel, whatever their gap. Without a gate it is also
    /// lowest along the valley, if that has a bottom.
    std::optional<Node> tangency(UvPair guess, const Gate* gate) const;
    /// Some place on the floor of a valley, even of one too flat for `tangency`.
    std::optional<UvPair> levelPlace(UvPair guess) const;
    /// The point halfway between the banks of such a valley.
    std::optional<FlatValley> flatValley(UvPair guess, const Gate& gate) const;
    /// A point of the edge and its foot on the other surface, whatever their gap.
    std::optional<Node> alongEdge(Edge edge, UvPair guess, const Gate* gate) const;

    RelativeShape shapeAt(const UvPair& uv) const;

private:
    std::array<SurfacePoint, 2> evaluate(const UvPair& uv, int order) const;
    bool inReach(const UvPair& uv) const;
    void project(int from, UvPair& uv) const;
    UvPair moved(UvPair uv, const Vec3& step) const;
    bool isBent(const RelativeShape& shape) const;
    bool isLevel(const RelativeShape& shape, const Vec3& direction) const;
    std::optional<double> wayToBank(const UvPair& uv, const Vec3& direction) const;

    std::array<const Surface*, 2> mSurfaces;
    std::array<Rect, 2> mReach;
    double mTolerance, mSize, mPrecision;
};

/// A valley whose curvature along it is below this fraction of that across it is level.
inline constexpr double kLevelValley = 1e-3;

}  // namespace nk::ssi
