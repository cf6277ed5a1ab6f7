#pragma once

/// What the flat interface's handles point to.

#include <morphels/chain.h>

#include <memory>

#include "store/Editor.h"

struct morphels_Surface {
    /// Atomic because readers write them.
    struct Settings {
        std::atomic<std::uint8_t> capType{0};
        std::atomic<std::uint32_t> starSmoothness{0};
        std::atomic<bool> fastPreview{false};
        std::atomic<bool> disableNurbs{false};
        std::atomic<std::uint8_t> endConditions{2};

        Settings() = default;
        Settings(const Settings& other)
            : capType(other.capType.load()),
              starSmoothness(other.starSmoothness.load()),
              fastPreview(other.fastPreview.load()),
              disableNurbs(other.disableNurbs.load()),
              endConditions(other.endConditions.load()) {}
    };

    morphels_Surface() = default;
    /// The copy is in no chain.
    morphels_Surface(const morphels_Surface& other) : mesh(other.mesh), settings(other.settings) {}

    morphels::Mesh mesh;
    mutable Settings settings;
    morphels_Chain* chain = nullptr;
};

struct morphels_ChainGroup {
    /// What a group's chains still need when it is gone.
    struct State {
        void* session = nullptr;
        std::atomic<bool> alive{true};
    };

    std::shared_ptr<State> state = std::make_shared<State>();
    std::atomic<const void*> parent{nullptr};
    std::uint32_t repeatingIndices = 0;
};

struct morphels_Op : morphels::Editor {
    morphels_Op(morphels_Surface& surface, morphels::EditLog& log) : Editor(surface.mesh, log), chain(surface.chain) {}

    /// The chain being edited.
    morphels_Chain* chain;
};

struct morphels_ChainLock {
    morphels_Chain* chain = nullptr;
    /// Null in a read lock.
    std::unique_ptr<morphels_Op> op;
};

struct morphels_Chain {
    std::atomic<std::uint32_t> references{1};
    std::uint32_t index = 0;
    /// The index of the chain that this is an instance of, which it does not keep alive.
    std::uint32_t parentIndex = morphels_kNone;
    std::shared_ptr<morphels_ChainGroup::State> group;
    std::unique_ptr<morphels_Surface> surface;
    morphels::EditLog log;
    /// Serves all readers, so that a read lock costs no allocation.
    morphels_ChainLock readLock;
};

namespace morphels {

struct ChainReleaser {
    void operator()(morphels_Chain* chain) const { morphels_ChainGroup_decRefCount(chain); }
};
using ChainReference = std::unique_ptr<morphels_Chain, ChainReleaser>;

inline ChainReference share(morphels_Chain* chain) {
    morphels_ChainGroup_incRefCount(chain);
    return ChainReference(chain);
}

/// Leaves a failed load's code for `morphels_releaseCurrExtOutcome`, and returns it.
morphels_Code noteFailure(morphels_Code code);

}  // namespace morphels
