#pragma once

namespace nk {

/// Writes an optional error word, non-zero for failure, and passes `succeeded` on.
inline bool report(bool succeeded, int* error) {
    if (error) *error = succeeded ? 0 : 1;
    return succeeded;
}

/// The result of the procedures for which zero is success.
constexpr int zeroIf(bool succeeded) { return succeeded ? 0 : -1; }

}  // namespace nk
