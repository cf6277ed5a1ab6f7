/*
 * Models at random in four threads at once, seeds 100 to 103, joined when the vector is destroyed.
 */
#include <random>
#include <thread>

#include "RandomModeller.h"

namespace {

TEST(Threads, EditCagesOfTheirOwnAtOnce) {
    std::vector<std::jthread> hosts;
    for (unsigned seed = 100; seed < 104; ++seed)
        hosts.emplace_back(
            [seed] { modelAtRandom(std::mt19937(seed), {}, 30, fixtures::SymmetryCheck::kOnlyWhileValid); });
}

}  // namespace
