#include <plinth/memory.h>

#include <cstdlib>

void* MA_malloc(std::size_t bytes, const char*, int) { return std::malloc(bytes ? bytes : 1); }

void MA_free(void* block, const char*, int) { std::free(block); }
