/*
 * Keeps the outcomes that callers collect in a tree, and the last failure of each thread until it
 * is fetched. It also supplies the callbacks that print to the standard streams.
 */
#include <morphels/diagnostics.h>

#include <cstdio>

#include "Handles.h"

struct morphels_ExtOutcome_ {
    // Holds a reference to its chain, if it has one, so the chain lives at least as long as the
    // outcome. The detail is immutable and may be shared by several outcomes.
    struct Child {
        std::shared_ptr<morphels_Chain> chain;
        morphels_Code code;
        std::shared_ptr<const morphels_ExtOutcome_> detail;
    };

    std::vector<Child> children;
};

namespace {

// `morphels_kNothingDone` means that no failure is waiting. Being per thread, a failure has to be
// fetched on the thread that noted it.
thread_local morphels_Code lastFailure = morphels_kNothingDone;

}  // namespace

// A later failure replaces an earlier one that was not fetched.
morphels_Code morphels::noteFailure(morphels_Code code) { return lastFailure = code; }

bool morphels_Outcome_isSuccess(morphels_Code code) {
    return code == morphels_kSuccess || code == morphels_kUnchanged || code == morphels_kNothingDone;
}

morphels_ExtOutcome_* morphels_createExtOutcome() { return new morphels_ExtOutcome_; }
void morphels_destroyExtOutcome(morphels_ExtOutcome_* outcome) { delete outcome; }

std::uint32_t morphels_ExtOutcome_childOutcomeCount(const morphels_ExtOutcome_* outcome) {
    return outcome ? static_cast<std::uint32_t>(outcome->children.size()) : 0;
}

// `detail` is copied, so the caller still owns it and may destroy it at once; the copy shares the
// nested details. `outcome` itself must not be null.
void morphels_ExtOutcome_addChildOutcome(morphels_ExtOutcome_* outcome, morphels_Chain* chain, morphels_Code code,
                                         const morphels_ExtOutcome_* detail) {
    outcome->children.push_back(
        {morphels::share(chain), code, detail ? std::make_shared<morphels_ExtOutcome_>(*detail) : nullptr});
}

morphels_ExtOutcome_* morphels_releaseCurrExtOutcome() {
    // Reading also clears, so a failure is handed out once and a second call returns null. The
    // caller owns the outcome returned.
    const morphels_Code code = std::exchange(lastFailure, morphels_kNothingDone);
    return code == morphels_kNothingDone ? nullptr : new morphels_ExtOutcome_{{{nullptr, code, nullptr}}};
}

morphels_TextCallback morphels_DebugStream_getLogCallback() {
    return [](const char* text) { std::fputs(text, stderr); };
}

morphels_TextCallback morphels_DebugStream_getOutCallback() {
    return [](const char* text) { std::fputs(text, stdout); };
}
