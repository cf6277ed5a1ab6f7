#pragma once

#include <morphels/chain.h>
#include <quillory/MorphelOutcome.h>

#include <cstdint>
#include <utility>

namespace morphel {

/// The sole owner of a kernel handle.
template <class Object, void (*destroy)(Object*)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Object* handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    void reset(Object* handle = nullptr) {
        if (Object* old = std::exchange(handle_, handle)) destroy(old);
    }
    [[nodiscard]] Object* release() { return std::exchange(handle_, nullptr); }
    Object* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Object* handle_ = nullptr;
};

using UniqueSurface = UniqueHandle<morphels_Surface, morphels_destroyMorphelSurface>;

struct Comb : UniqueHandle<morphels_Comb, morphels_destroyComb> {
    explicit Comb(morphels_Index edge = morphels_kNone, double parameter = 0)
        : UniqueHandle(morphels_createComb(edge, parameter)) {}
};

/// A behaviour version of the kernel.
struct VersionTag {
    std::uint32_t version = 0;

    static VersionTag current();
};

/// Owns a group of chains, which cease to exist with it. The kernel's default group outlives its holder.
class ChainGroup {
public:
    explicit ChainGroup(void* sessionTag) : group_(morphels_createChainGroup(sessionTag)) {}
    static const ChainGroup& defaultGroup();

    morphels_ChainGroup* get() const { return group_.get(); }

    /// A chain with an empty surface.
    Surface createChain() const { return createChainFromSurface(nullptr, true); }
    /// Takes over `surface` and, unless `skipRepair`, prepares it for the document.
    Surface createChainFromSurface(morphels_Surface* surface, bool skipRepair) const;
    /// Sets `out` to a new, empty surface of that version.
    Outcome createVersionedSurface(Surface& out, VersionTag tag) const;

private:
    ChainGroup() : group_(morphels_getDefaultChainGroup()) {}

    UniqueHandle<morphels_ChainGroup, morphels_destroyChainGroup> group_;
};

}  // namespace morphel
