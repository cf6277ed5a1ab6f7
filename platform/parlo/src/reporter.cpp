/*
 * Both prompts start as one printf-style function writing to stderr; the reports do nothing and
 * quit returns 0.
 */
#include <parlo/reporter.h>

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {

void printLine(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    // Tests the format, not the printed text: "%s" given a string ending in a newline still gets
    // another.
    if (!std::string_view(format).ends_with('\n')) std::fputc('\n', stderr);
}

}  // namespace

TbaseReporter::Prompt TbaseReporter::sPromptStatus = printLine;
TbaseReporter::Prompt TbaseReporter::sPromptNoHist = printLine;

TbaseReporter::~TbaseReporter() = default;

void TbaseReporter::iterationReport(int, double, double) {}

void TbaseReporter::toleranceReport(int, int, double, double, double) {}

void TbaseReporter::percentageReport(double) {}

int TbaseReporter::quit() { return 0; }
