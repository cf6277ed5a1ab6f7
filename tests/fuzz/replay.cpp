// Feeds a target every file of a folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "target.h"

// Aborts unless the folder is the one argument.
int main(int argc, char** argv) {
    check(argc == 2);
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::puts(entry.path().string().c_str());
        // Flushed before the run, so that after an abort the last name printed is the file that
        // caused it.
        std::fflush(stdout);
        std::vector<std::uint8_t> input(entry.file_size());
        std::ifstream(entry.path(), std::ios::binary).read(reinterpret_cast<char*>(input.data()), std::ssize(input));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}
