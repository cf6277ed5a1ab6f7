#include <quillory/SubdivControlCage.h>
#include <quillory/SubdivTopoManip.h>

namespace skVek {

struct SubdivTopoManipImpl : sk::ImplBase {
    SubdivTopoManipImpl(std::shared_ptr<SubdivControlCage> edited, SubdivTopoManip::OnDestroy rule)
        : cage(std::move(edited)), onDestroy(rule) {}

    std::shared_ptr<SubdivControlCage> cage;
    SubdivTopoManip::OnDestroy onDestroy;
    bool done = false;
};

SubdivTopoManip::SubdivTopoManip(std::shared_ptr<SubdivControlCage> cage, OnDestroy onDestroy)
    : mImpl(std::make_unique<SubdivTopoManipImpl>(std::move(cage), onDestroy)) {
    if (!mImpl->cage || !getModifiableSurface().exists()) throw morphel::Outcome(morphel::Outcome::kSurfaceGone);
    getModifiableSurface() = getModifiableSurface().instance();
}

SubdivTopoManip::~SubdivTopoManip() {
    if (mImpl->done) return;
    if (mImpl->onDestroy == Finish) finish();
    if (mImpl->onDestroy == Revert || mImpl->onDestroy == Abandon) revert();
}

morphel::Surface& SubdivTopoManip::getModifiableSurface() { return mImpl->cage->getSurface(); }

skOutcome SubdivTopoManip::finish() {
    mImpl->done = true;
    return mImpl->cage->finishTopoChange();
}

void SubdivTopoManip::revert() {
    if (!mImpl->done) mImpl->cage->resetTopoChange();
}

}  // namespace skVek
