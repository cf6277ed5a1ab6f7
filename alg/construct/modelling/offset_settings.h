#pragma once

// The scheme of approximation settings that the curve and surface offsets share.

namespace skVek::modelling {

enum Method { kAutomatic = 0, kTrivial = 1, kExplicit = 2 };
enum DegreeMode { kFixedDegree = 1, kBoundingDegree = 2 };
enum SegmentMode { kFreeSegments = 0, kFixedSegments = 1, kMaxSegments = 2, kSegmentLimit = 3 };

/// Which values of an offset's parameters count. A new creator has 0 for the others.
struct OffsetModes {
    template <class Parameters>
    explicit OffsetModes(const Parameters& p)
        : degree(p.method == kExplicit ? p.degreeMode : -1),
          segments(p.method == kExplicit    ? p.segmentMode
                   : p.method == kAutomatic ? kSegmentLimit
                                            : -1) {
        if (segments == kFreeSegments || segments == kFixedSegments) tolerance = p.countDeviationTolerance;
        if (segments == kMaxSegments || segments == kSegmentLimit || p.method == kTrivial)
            tolerance = p.deviationTolerance;
    }

    int degree, segments;
    double tolerance = 0;
};

}  // namespace skVek::modelling
