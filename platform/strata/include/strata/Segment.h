#pragma once

#include <plinth/Point.h>

namespace skGeom {

/// A piece of a section. Each end carries an id whose meaning its maker chooses.
struct Segment {
    skLinear::PointFlt start;
    skLinear::PointFlt end;
    int startId = -1;
    int endId = -1;

    Segment() = default;
    Segment(const float* a, const float* b) : start(a), end(b) {}
    Segment(const double* a, const double* b) : start(a), end(b) {}
    Segment(const skLinear::Point& a, const skLinear::Point& b) : start(a), end(b) {}

    void setIds(int ofStart, int ofEnd) {
        startId = ofStart;
        endId = ofEnd;
    }
};

}  // namespace skGeom
