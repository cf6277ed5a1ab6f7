#pragma once

#include <plinth/os.h>
#include <plinth/report.h>

namespace skVek::analysis {

/// The `rptDebug` channel of the timings and counts of sections and projections.
inline constexpr int kDebugChannel = 1666;

}  // namespace skVek::analysis
