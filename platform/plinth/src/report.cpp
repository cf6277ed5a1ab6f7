/*
 * Formats error and debug reports into one string each and hands it to the host's sink or standard
 * error. Debug reports must first pass the channel check; console printing bypasses both. The sink
 * is atomic and a mutex guards the channels, as threads share them.
 */
#include <plinth/report.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <set>
#include <string>

namespace {

std::atomic<rptSink> hostSink = nullptr;
std::mutex channelsMutex;
std::set<int> enabledChannels;

bool isEnabled(int channel) {
    // Released before the report is sent, so a sink may itself report or switch channels without
    // deadlock.
    const std::lock_guard lock(channelsMutex);
    return enabledChannels.contains(channel);
}

void report(const char* format, va_list arguments) {
    // Measuring uses up an argument list, so it works on a copy and leaves `arguments` for the
    // second pass.
    va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);
    if (length < 0) return;

    std::string text(length, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    // Loaded once, so the sink cannot become null between test and call.
    if (const rptSink sink = hostSink)
        sink(text.c_str());
    else
        std::fputs(text.c_str(), stderr);
}

}  // namespace

void rptError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    report(format, arguments);
    va_end(arguments);
}

void rptDebug(int channel, const char* format, ...) {
    if (!isEnabled(channel)) return;
    va_list arguments;
    va_start(arguments, format);
    report(format, arguments);
    va_end(arguments);
}

void rptEnableChannel(int channel, bool enabled) {
    const std::lock_guard lock(channelsMutex);
    if (enabled)
        enabledChannels.insert(channel);
    else
        enabledChannels.erase(channel);
}

// Another thread may still be calling the old sink when this returns.
rptSink rptSetSink(rptSink sink) { return hostSink.exchange(sink); }

void skUtilPrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

std::ostream& skUtil::cout = std::cout;
