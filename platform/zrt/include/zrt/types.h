#pragma once

// What the operators share. They never change an input, and each result they hand out is a new object.

#include <nk/NKSharedHandle.h>
#include <nk/Vec.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <zrt/export.h>

namespace skVom {
class Contact;
}

namespace skZRT {

using SplineHandle = skNK::NKSharedHandle<nk_spline>;
using SurfaceHandle = skNK::NKSharedHandle<nk_surface>;
using FaceHandle = skNK::NKSharedHandle<nk_face>;
/// Contacts that follow one another, in any order and direction.
using EdgeContacts = sk::vector<sk::Reference<skVom::Contact>>;

/// The distance tolerance that stands in for one that is not positive.
inline constexpr double kDefaultTolerance = 1e-3;

constexpr double toleranceOr(double tolerance) { return tolerance > 0 ? tolerance : kDefaultTolerance; }

/// The pair of points that lie farthest apart, of all that were added.
struct Deviation {
    double distance = 0;
    nk::Vec3 onInput, onResult;

    void add(const nk::Vec3& input, const nk::Vec3& result) {
        if (const double apart = nk::distance(input, result); apart >= distance) *this = {apart, input, result};
    }
    /// Writes the points that are asked for, and returns the distance.
    double report(skLinear::Point* input, skLinear::Point* result) const {
        if (input) onInput.store(input->data());
        if (result) onResult.store(result->data());
        return distance;
    }
};

/// The degree and spans of one direction of an approximation. 0 leaves a value to the operator.
struct Structure {
    int fixedDegree = 0;
    int minDegree = 0;
    /// Exactly this many spans, whatever the deviation.
    int fixedSpans = 0;
    /// Refinement stops here, whatever the deviation.
    int maxSpans = 0;
    /// Without either of those: the operation fails when this many spans do not meet the tolerance.
    int spanLimit = 0;

    constexpr bool mustMeetTolerance() const { return fixedSpans <= 0 && maxSpans <= 0; }
};

}  // namespace skZRT
