#include <plinth/report.h>

#include "reflectance_files.h"
#include "target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kPixelBytes = reflectance::kImageSide * reflectance::kImageSide * 3;
    rptSetSink([](const char*) {});
    // The input is the start of the file; every other length gets enough pixels after it.
    const auto image =
        reflectance::readImage(ScratchFile(textOf(data, size) + std::string(size % 2 * kPixelBytes, 'x')).path);
    check(!image || image->size() == kPixelBytes);
    return 0;
}
