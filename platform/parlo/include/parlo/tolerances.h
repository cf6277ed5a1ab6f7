#pragma once

#include <parlo/export.h>

// The host's construction tolerances, in model units: process-wide and 0.001 each.

/// How far a fitted curve may lie from what it stands for.
PARLO_EXPORT double get_crv_fit_tolerance();

/// The same for the model-space curve of a trim edge.
PARLO_EXPORT double get_trim_crv_fit_tolerance();

/// The widest gap across which two edges still count as joined.
PARLO_EXPORT double get_max_continuity_gap();

/// The most spans that a constructed surface gets in one direction, unless its construction sets a count of its own.
constexpr int get_max_surf_spans() { return 256; }
