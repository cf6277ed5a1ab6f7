#pragma once

#include <utility>

namespace quillory {

/// Gives one of the kernel's process-wide tolerances another value for the length of a scope.
class ScopedTolerance {
public:
    ScopedTolerance(double& tolerance, double value) : mTolerance(tolerance), mSaved(std::exchange(tolerance, value)) {}
    ScopedTolerance(const ScopedTolerance&) = delete;
    ~ScopedTolerance() { mTolerance = mSaved; }

private:
    double& mTolerance;
    double mSaved;
};

}  // namespace quillory
