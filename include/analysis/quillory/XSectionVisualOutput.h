#pragma once

#include <plinth/Plane.h>
#include <quillory/export.h>

#include <deque>

namespace skVek {

/// Receives the lines of display sections. A host derives from it to draw them; this class collects them in `points`.
class QUILLORY_EXPORT XSectionVisualOutput {
public:
    enum Mode : int {
        kNone = -1,  ///< Outside a `begin` and `end` pair.
        kSection = 0,
        kCombTeeth = 1,
        kCombOutline = 2,
    };

    XSectionVisualOutput() = default;
    XSectionVisualOutput(const XSectionVisualOutput&) = default;
    XSectionVisualOutput& operator=(const XSectionVisualOutput&) = default;
    virtual ~XSectionVisualOutput();

    void begin(Mode m);
    void end();

    /// One line from `a` to `b`. `plane` is the plane of the cut, for the duration of the call, or null.
    virtual void line(const float* a, const float* b, skLinear::Plane* plane);
    /// Passes the line on in single precision.
    void line(const double* a, const double* b, skLinear::Plane* plane);

    /// Two for each line, until the host clears them.
    std::deque<skLinear::PointFlt> points;

protected:
    Mode getMode() const { return mode; }

private:
    virtual void doBegin() {}
    virtual void doEnd() {}

    Mode mode = kNone;
};

}  // namespace skVek
