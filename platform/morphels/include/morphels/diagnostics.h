#pragma once

#include <morphels/types.h>

/// An extended outcome lists the outcomes of the steps that led to one.
MORPHELS_EXPORT morphels_ExtOutcome_* morphels_createExtOutcome();
MORPHELS_EXPORT void morphels_destroyExtOutcome(morphels_ExtOutcome_* outcome);
MORPHELS_EXPORT std::uint32_t morphels_ExtOutcome_childOutcomeCount(const morphels_ExtOutcome_* outcome);
/// Takes a reference on `chain` and a copy of `detail`; either may be null.
MORPHELS_EXPORT void morphels_ExtOutcome_addChildOutcome(morphels_ExtOutcome_* outcome, morphels_Chain* chain,
                                                         morphels_Code code, const morphels_ExtOutcome_* detail);
/// Hands over the extended outcome of this thread's last failed load; null when there is none.
MORPHELS_EXPORT morphels_ExtOutcome_* morphels_releaseCurrExtOutcome();

using morphels_TextCallback = void (*)(const char* text);
/// Writes to the standard error stream.
MORPHELS_EXPORT morphels_TextCallback morphels_DebugStream_getLogCallback();
/// Writes to the standard output stream.
MORPHELS_EXPORT morphels_TextCallback morphels_DebugStream_getOutCallback();
