#include <quillory/SubdivState.h>

namespace skVek {

struct SubdivStateImpl : sk::ImplBase {
    morphel::Surface surface;
};

SubdivState::SubdivState(morphel::Surface surface) : mImpl(std::make_unique<SubdivStateImpl>()) {
    mImpl->surface = std::move(surface);
}

SubdivState::~SubdivState() = default;

morphel::Surface& SubdivState::getSurface() { return mImpl->surface; }

}  // namespace skVek
