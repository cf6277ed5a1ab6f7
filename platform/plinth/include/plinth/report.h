#pragma once

// Diagnostics. The formats are those of printf; any thread may report.

#include <plinth/export.h>

#include <iosfwd>

/// Reports an error: to standard error, unless the host has set a sink.
PLINTH_EXPORT void rptError(const char* format, ...);

/// Reports a timing or a count, like an error, but only when the host has enabled `channel`.
PLINTH_EXPORT void rptDebug(int channel, const char* format, ...);

PLINTH_EXPORT void rptEnableChannel(int channel, bool enabled = true);

/// Receives each formatted report.
using rptSink = void (*)(const char* text);

/// Sends reports to `sink`, or to standard error again when it is null. Returns the sink it replaces.
PLINTH_EXPORT rptSink rptSetSink(rptSink sink);

/// Prints to the console, which is standard output.
PLINTH_EXPORT void skUtilPrint(const char* format, ...);

namespace skUtil {

/// The console as a stream.
PLINTH_EXPORT extern std::ostream& cout;

}  // namespace skUtil
