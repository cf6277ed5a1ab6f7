#pragma once

#include <strata/MeshCollar.h>

namespace skVek::collar {

using CollarPoints = std::vector<skGeom::MeshCollar::CollarPoint>;

struct CollarSample {
    skLinear::Point point;
    skLinear::Normal side;  ///< Towards the band.
    skLinear::Normal normal;

    /// The normal of the cross-section that is square to the spine.
    skLinear::Normal across() const { return cross(normal, side); }
};

/// The spine of a band.
class CollarSamples {
public:
    /// From at least two points.
    explicit CollarSamples(CollarPoints points);

    /// Parameterised by arc length.
    const skGeom::Polyline& spine() const { return mSpine; }
    double length() const { return mSpine.domain().max; }
    /// The orthonormal frame at a fraction of the length.
    CollarSample frameAt(double u) const;

private:
    CollarPoints mSamples;
    skGeom::Polyline mSpine;
};

}  // namespace skVek::collar
