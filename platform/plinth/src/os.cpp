/*
 * Reads whole numbers from the environment and times intervals on the steady clock, which changes
 * to the system time do not affect.
 */
#include <plinth/os.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace skOS {
namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int GetEnvInteger(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text) return fallback;
    const char* end = text + std::strlen(text);
    int value = 0;
    // `from_chars` skips no spaces and accepts no plus sign: "12" gives 12, while " 12", "+12",
    // "12ms" and out-of-range numbers give the fallback.
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end ? value : fallback;
}

void StopWatch::start() { mStart = secondsNow(); }

double StopWatch::elapsed() const { return secondsNow() - mStart; }

double StopWatch::clear() {
    const double seconds = elapsed();
    start();
    return seconds;
}

}  // namespace skOS
