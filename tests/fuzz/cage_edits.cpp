// Sequences of cage operations: each pair of bytes makes one decision.

#include <algorithm>

#include "RandomModeller.h"
#include "target.h"

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t used = 0;
    // Zeros follow once the input is used up, so short inputs still run to the end.
    const auto nextByte = [&]() -> std::uint32_t { return used < size ? data[used++] : 0; };
    const auto choose = [&] {
        const std::uint32_t low = nextByte();
        return low + 256 * nextByte();
    };
    // One step for each 32 bytes, plus one: 64 bytes give 3 steps, and 480 or more give 16.
    const int steps = static_cast<int>(std::min<std::size_t>(1 + size / 32, 16));
    fixtures::modelAtRandom(choose, {}, steps, fixtures::SymmetryCheck::kOnlyWhileValid);
    check(!testing::Test::HasFailure());
    return 0;
}
