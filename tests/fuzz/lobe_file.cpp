/*
 * Writes the input to a scratch file and demands that readLobes refuse it or return at most five
 * lobes.
 */
#include <plinth/report.h>

#include "reflectance_files.h"
#include "target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rptSetSink([](const char*) {});
    const auto lobes = reflectance::readLobes(ScratchFile(textOf(data, size)).path);
    check(!lobes || lobes->size() <= 5);
    return 0;
}
