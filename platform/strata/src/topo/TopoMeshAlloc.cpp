#include <strata/TopoMeshAlloc.h>

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace skGeom {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kMostSmallBlocks = 16;

void freeSmall(void* memory) { ::operator delete(memory); }

void freeLarge(void* memory) { ::operator delete (memory, std::align_val_t{kLargePage}); }

}  // namespace

TopoMeshBlock::TopoMeshBlock(std::size_t bytes, std::size_t blocksHeld) : mBytes(bytes), mMemory(nullptr, freeSmall) {
    if (blocksHeld < kMostSmallBlocks) {
        mMemory.reset(::operator new(mBytes));
        return;
    }
    mBytes = kLargePage;
    mMemory = {::operator new (mBytes, std::align_val_t{kLargePage}), freeLarge};
#ifdef __linux__
    // Building a large mesh costs less than faulting in its memory page by page. This is a hint and may be refused.
    madvise(mMemory.get(), mBytes, MADV_HUGEPAGE);
#endif
}

}  // namespace skGeom
