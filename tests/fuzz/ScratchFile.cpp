/*
 * Keeps bytes in a randomly named temporary file, closed right after writing so that readers see
 * all of it.
 */
#include <filesystem>
#include <fstream>
#include <random>

#include "target.h"

ScratchFile::ScratchFile(std::string_view content)
    : path((std::filesystem::temp_directory_path() / ("quillory-" + std::to_string(std::random_device()()))).string()) {
    std::ofstream(path, std::ios::binary) << content;
}

ScratchFile::~ScratchFile() { std::filesystem::remove(path); }
