#pragma once

#include <parlo/export.h>

/// Where long computations send their progress. The base class ignores every report and never asks to quit; a host
/// derives from it.
class PARLO_EXPORT TbaseReporter {
public:
    /// Takes a printf format and its arguments.
    using Prompt = void (*)(const char* format, ...);

    /// Process-wide message hooks, for the status line and for notes kept out of the history. They write to standard
    /// error until the host replaces them, and must never be null.
    static Prompt sPromptStatus;
    static Prompt sPromptNoHist;

    TbaseReporter() = default;
    TbaseReporter(const TbaseReporter&) = default;
    TbaseReporter& operator=(const TbaseReporter&) = default;
    virtual ~TbaseReporter();

    /// One pass of a grid fit.
    virtual void iterationReport(int iteration, double error, double tolerance);
    /// One pass of a constraint fit, and where its worst error lies. Called while `reportsTolerance()` is set.
    virtual void toleranceReport(int iteration, int limit, double u, double v, double error);
    /// The part of a factorisation done, from 0 to 1. Called while `verbose()` is set.
    virtual void percentageReport(double fraction);
    /// Non-zero stops a fit that was told to ask.
    virtual int quit();

    int verbose() const { return mVerbose; }
    int& verbose() { return mVerbose; }
    int reportsTolerance() const { return mReportsTolerance; }
    int& reportsTolerance() { return mReportsTolerance; }

private:
    int mVerbose = 0;
    int mReportsTolerance = 0;
};
