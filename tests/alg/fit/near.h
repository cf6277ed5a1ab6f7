/*
 * Compares vectors or matrices entry by entry within an absolute tolerance and names the first
 * entry that differs.
 */
#pragma once

#include <parlo/tuples.h>

#include <gtest/gtest.h>

inline testing::AssertionResult isNear(const DoubleVec& actual, const DoubleVec& expected, double tolerance = 1e-12) {
    if (actual.length() != expected.length())
        return testing::AssertionFailure() << actual.length() << " entries, not " << expected.length();
    /* The negated comparison also rejects NaN, which would slip through a test for a difference
       greater than the tolerance. Equal infinities fail too, because their difference is NaN. */
    for (int i = 0; i < actual.length(); ++i)
        if (!(std::abs(actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "entry " << i << " is " << actual[i] << ", not " << expected[i];
    return testing::AssertionSuccess();
}

inline testing::AssertionResult isNear(const DoubleGenMat& actual, const DoubleGenMat& expected,
                                       double tolerance = 1e-12) {
    return isNear(actual.copy().flat(), expected.copy().flat(), tolerance);
}
