/*
 * Folds the results of several steps into one, with kNothingDone as the neutral value. Merging
 * keeps the parts as children, while combineOutcomes keeps only a code.
 */
#include <morphels/diagnostics.h>
#include <quillory/MorphelOutcome.h>

namespace morphel {
namespace {

void addChild(const ExtOutcomePtr& parent, const Outcome& child) {
    morphels_ExtOutcome_addChildOutcome(parent.get(), child.surface.get(), child.code, child.ext.get());
}

}  // namespace

ExtOutcomePtr makeExtOutcomePtr(morphels_ExtOutcome_* outcome) { return {outcome, morphels_destroyExtOutcome}; }

bool Outcome::isSuccess() const { return morphels_Outcome_isSuccess(code); }

void Outcome::merge(const Outcome& other) {
    if (&other == this || other == kNothingDone) return;
    if (code == kNothingDone) {
        *this = other;
        return;
    }
    // The present outcome becomes the first child before ext is replaced, or its details would be
    // lost.
    if (morphels_ExtOutcome_childOutcomeCount(ext.get()) == 0) {
        ExtOutcomePtr node = makeExtOutcomePtr(morphels_createExtOutcome());
        addChild(node, *this);
        ext = std::move(node);
    }
    addChild(ext, other);
    if (code == other.code || code == kMixed) return;
    // Success with failure gives kMixed; two different failures give kFailure.
    code = isSuccess() != other.isSuccess() ? kMixed : isSuccess() ? kSuccess : kFailure;
}

Outcome combineOutcomes(const Outcome& a, const Outcome& b) {
    if (a == Outcome::kNothingDone) return Outcome(b.code);
    if (b == Outcome::kNothingDone || b.code == a.code) return Outcome(a.code);
    // Two different codes do not give kMixed here: success with failure is kFailure.
    return Outcome(a.isSuccess() && b.isSuccess() ? Outcome::kSuccess : Outcome::kFailure);
}

}  // namespace morphel
