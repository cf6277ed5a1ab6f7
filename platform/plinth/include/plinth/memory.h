#pragma once

#include <plinth/export.h>

#include <cstddef>

/// The one allocator of kernel and utility records: a block from any platform library may be freed with `MA_free`.
/// `line` and `file` name the caller; they and `tag` do not affect the block, which is not cleared.
/// Returns null when memory runs out.
PLINTH_EXPORT void* MA_malloc(std::size_t bytes, int line = 0, const char* file = nullptr, int tag = 1);

/// Frees a block from `MA_malloc`. Accepts null.
PLINTH_EXPORT void MA_free(void* block, int line = 0, const char* file = nullptr);
