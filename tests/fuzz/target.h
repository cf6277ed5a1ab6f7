/*
 * Holds what the fuzz targets share: the entry point, the input as text, a check that aborts so
 * that the run stops, and a file for readers that need a path.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

/// Each target defines this.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

inline std::string textOf(const std::uint8_t* data, std::size_t size) { return {data, data + size}; }

inline void check(bool holds) {
    if (!holds) std::abort();
}

/// A temporary file with this content.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view content);
    // A copy would remove the file while the other object still uses it.
    ScratchFile(const ScratchFile&) = delete;
    ~ScratchFile();

    const std::string path;
};
