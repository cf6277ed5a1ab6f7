#pragma once

#include <morphels/diagnostics.h>

#include <mutex>
#include <ostream>
#include <sstream>

namespace morphel::debug {

/// Hands its text to the callback, which may be null, at each flush. Text that is never flushed is lost.
class DebugBuf : public std::stringbuf {
public:
    explicit DebugBuf(morphels_TextCallback callback) : callback_(callback) {}

    int sync() override;

private:
    morphels_TextCallback callback_;
};

/// Writers that share the stream between threads hold its mutex while they write and flush.
struct LockedStream : std::ostream {
    explicit LockedStream(DebugBuf* buffer) : std::ostream(buffer) {}

    std::mutex mutex;
};

/// Streams to the kernel's log and output callbacks, made on first use.
std::ostream& logStream();
std::ostream& outStream();
LockedStream& lockedLogStream();
LockedStream& lockedOutStream();

}  // namespace morphel::debug
