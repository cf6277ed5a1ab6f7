#pragma once

/// Byte streams, and surfaces saved to and loaded from them.

#include <morphels/types.h>

struct morphels_FnSaveLoad;

/// Calls `X(name, result, parameters)` for each of the process-wide callbacks that serve callback streams.
#define MORPHELS_STREAM_CALLBACKS(X)                                                  \
    X(canRead, bool, (void* user))                                                    \
    X(canWrite, bool, (void* user))                                                   \
    X(canSeek, bool, (void* user))                                                    \
    X(eof, bool, (void* user))                                                        \
    X(fail, bool, (void* user))                                                       \
    X(size, std::uint64_t, (void* user))                                              \
    X(cursorPosition, std::uint64_t, (void* user))                                    \
    X(clearError, void, (void* user))                                                 \
    X(readByte, std::uint8_t, (void* user))                                           \
    X(writeByte, void, (void* user, std::uint8_t byte))                               \
    X(seekInternal, void, (void* user, std::uint64_t position))                       \
    X(readBytes, void, (void* user, std::uint8_t* bytes, std::uint64_t count))        \
    X(writeBytes, void, (void* user, const std::uint8_t* bytes, std::uint64_t count)) \
    X(destroy, void, (void* user))

#define MORPHELS_DECLARE_SETTER(name, Result, parameters) \
    MORPHELS_EXPORT void morphels_setStreamCallbacks_##name(Result(*callback) parameters);
MORPHELS_STREAM_CALLBACKS(MORPHELS_DECLARE_SETTER)
#undef MORPHELS_DECLARE_SETTER

/// Whether all the callbacks have been set.
MORPHELS_EXPORT bool morphels_StreamCallbacks_set();
/// Null until the callbacks are set. Only a stream that `ownsUser` calls back, with `destroy`, when it is destroyed.
MORPHELS_EXPORT morphels_Stream* morphels_createCallbackStream(void* user, bool ownsUser);
/// Modes: 0 read, 1 overwrite, 2 append, 3 read and write. A file that does not open gives a bad stream.
MORPHELS_EXPORT morphels_Stream* morphels_createFileStream(const char* path, std::uint32_t mode);
MORPHELS_EXPORT bool morphels_isStreamBad(const morphels_Stream* stream);
MORPHELS_EXPORT void morphels_destroyStream(morphels_Stream* stream);

/// Writes a one-surface file, from which the points load bit for bit.
MORPHELS_EXPORT morphels_Code morphels_save_MorphelSurface(const morphels_Surface* surface, morphels_Stream* stream);
/// Reads the rest of the stream as a one-surface file. Damaged text fails and leaves the surface as it was.
MORPHELS_EXPORT morphels_Code morphels_load_MorphelSurface(morphels_Surface* surface, morphels_Stream* stream);

/// Reads or writes a several-surface file; the stream must outlive it.
MORPHELS_EXPORT morphels_FnSaveLoad* morphels_createFnSaveLoad(morphels_Stream* stream);
MORPHELS_EXPORT void morphels_destroyFnSaveLoad(morphels_FnSaveLoad* file);
/// Writes and flushes one more surface.
MORPHELS_EXPORT morphels_Code morphels_FnSaveLoad_saveMorphel(morphels_FnSaveLoad* file,
                                                              const morphels_Surface* surface,
                                                              std::uint8_t withReflections);
/// Adds a `morphels_Surface*`, which the caller owns, for each surface of the file, or none when any is damaged.
/// An empty file gives `morphels_kNothingDone`.
MORPHELS_EXPORT morphels_Code morphels_FnSaveLoad_loadAllMorphels(morphels_FnSaveLoad* file,
                                                                  morphels_Container surfaces);
