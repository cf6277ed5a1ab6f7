/*
 * Gives the process four streams, plain and lockable ones for log and output, whose text reaches
 * the kernel's callbacks at each flush.
 */
#include "morphel/DebugStreams.h"

namespace morphel::debug {
namespace {

template <class Stream, morphels_TextCallback (*getCallback)()>
Stream& sharedStream() {
    // Each template instantiation has its own buffer, so a locked stream's mutex does not cover
    // the plain one.
    static DebugBuf buffer(getCallback());
    static Stream stream(&buffer);
    return stream;
}

}  // namespace

int DebugBuf::sync() {
    const std::string text = str();
    // Emptied first, so no text is sent twice.
    str({});
    if (callback_ && !text.empty()) callback_(text.c_str());
    return 0;
}

std::ostream& logStream() { return sharedStream<std::ostream, morphels_DebugStream_getLogCallback>(); }
std::ostream& outStream() { return sharedStream<std::ostream, morphels_DebugStream_getOutCallback>(); }
LockedStream& lockedLogStream() { return sharedStream<LockedStream, morphels_DebugStream_getLogCallback>(); }
LockedStream& lockedOutStream() { return sharedStream<LockedStream, morphels_DebugStream_getOutCallback>(); }

}  // namespace morphel::debug
