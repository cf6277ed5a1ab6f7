#pragma once

#include <plinth/memory.h>

#include <cstddef>

namespace quillory {

/// An uninitialised array from `MA_malloc`, tagged with the place of the call.
template <class T>
T* allocateTagged(std::size_t count, int line = __builtin_LINE(), const char* path = __builtin_FILE()) {
    return static_cast<T*>(MA_malloc(count * sizeof(T), line, path, 1));
}

/// One zeroed record from `MA_malloc`, tagged with the place of the call.
template <class T>
T* allocateCleared(int line = __builtin_LINE(), const char* path = __builtin_FILE()) {
    T* record = allocateTagged<T>(1, line, path);
    if (record) *record = T{};
    return record;
}

/// Frees a tagged block, if there is one, and nulls the pointer.
template <class T>
void freeTagged(T*& block, int line = __builtin_LINE(), const char* path = __builtin_FILE()) {
    MA_free(block, line, path);
    block = nullptr;
}

}  // namespace quillory
