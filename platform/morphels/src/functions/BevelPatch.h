#pragma once

/// The cross-section of a bevel's strip, and the faces that close the gap where strips end or meet.

#include "store/Editor.h"

namespace morphels {

/// A blend of the segment from `start` to `end` with the arc that is tangent to the lines from both to `apex`. The arc
/// is circular when they are equally far from it.
struct BevelProfile {
    Vec3 start;
    Vec3 apex;
    Vec3 end;
    double roundness = 0;

    /// `t` runs from 0 to 1.
    Vec3 at(double t) const;
};

/// A stretch of a gap's outline, anticlockwise: the end of one strip, and the way on to the next.
struct GapSide {
    BevelProfile profile;
    /// The vertices along the profile, one more than the strip has segments.
    Indices across;
    /// From the last of `across` to the first of the next side's, both included; one vertex where those are the same.
    Indices onward;
};

/// One side gets a single face, two get a ladder, and more get a dome of quads.
void fillGap(Editor& editor, std::span<const GapSide> sides);

/// Adds the face without the corners that repeat the one before, if that leaves a face.
void addFaceWithoutRepeats(Editor& editor, Indices corners);

}  // namespace morphels
