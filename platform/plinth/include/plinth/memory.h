#pragma once

#include <plinth/export.h>

#include <cstddef>

/// The one allocator of kernel and utility records: a block from any platform library may be freed with `MA_free`.
/// `file` and `line` name the caller. Returns null when memory runs out; the block is not cleared.
PLINTH_EXPORT void* MA_malloc(std::size_t bytes, const char* file = nullptr, int line = 0);

/// Frees a block from `MA_malloc`. Accepts null.
PLINTH_EXPORT void MA_free(void* block, const char* file = nullptr, int line = 0);
