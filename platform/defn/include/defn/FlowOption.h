#pragma once

#include <cstdint>

namespace Tmsf {

/// Which input the end of a surface takes its extent from.
enum FlowOption : std::int32_t { kFlowNone = 0, kFlowFirst = 1, kFlowSecond = 2, kFlowFree = 3, kFlowConnect = 4 };

}  // namespace Tmsf
