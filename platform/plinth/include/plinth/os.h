#pragma once

#include <plinth/export.h>

namespace skOS {

/// The whole number in an environment variable; `fallback` when it is unset or holds anything else.
PLINTH_EXPORT int GetEnvInteger(const char* name, int fallback);

/// Measures wall-clock time, from its construction until it is started again.
class PLINTH_EXPORT StopWatch {
public:
    StopWatch() { start(); }

    void start();
    /// Seconds since the start.
    double elapsed() const;
    /// Returns `elapsed()` and starts again.
    double clear();

private:
    double mStart;
};

}  // namespace skOS
