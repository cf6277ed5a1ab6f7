#pragma once

#include <plinth/Range.h>
#include <plinth/Reference.h>
#include <strata/export.h>

#include <vector>

namespace skGeom {

/// Points joined by straight lines, each with a parameter. Parameters must not decrease.
class STRATA_EXPORT Polyline : public sk::ReferenceCount {
public:
    struct vertex {
        skLinear::Point point;
        double parameter = 0;
    };

    void initialize(int count, const vertex* vertices);
    void initialize(int count, const skLinear::Point* points, const double* parameters);
    /// Parameters 0, 1, 2, ...
    void initializeUniform(int count, const skLinear::Point* points);
    /// Parameters are the distance along the line from its first point.
    void initializeArcLength(int count, const skLinear::Point* points);

    int getNumVertices() const { return static_cast<int>(mVertices.size()); }
    const vertex& getVertex(int i) const { return mVertices[i]; }
    const std::vector<vertex>& vertices() const { return mVertices; }
    /// From the first parameter to the last; [0, 0] without vertices.
    skLinear::Range1d domain() const;

    /// The index of the vertex that starts the span holding `t`; the nearest span outside the domain.
    int findSpan(double t) const;
    /// How far `t` lies along a span, clamped to [0, 1]; 0 when the span is empty.
    double fractionOfSpan(int span, double t) const;
    /// The point at `t`, clamped to the domain; the origin without vertices.
    skLinear::Point eval(double t) const;

    /// Announces a change to whoever watches `modificationCount`.
    void modified() { ++mModificationCount; }
    int modificationCount() const { return mModificationCount; }

private:
    std::vector<vertex> mVertices;
    int mModificationCount = 0;
};

}  // namespace skGeom
