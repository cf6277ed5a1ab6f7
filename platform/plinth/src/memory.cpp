/*
 * Wraps malloc and free; zero-byte requests become one byte, so null means failure.
 */
#include <plinth/memory.h>

#include <cstdlib>

void* MA_malloc(std::size_t bytes, int, const char*, int) { return std::malloc(bytes ? bytes : 1); }

void MA_free(void* block, int, const char*) { std::free(block); }
