#pragma once

#include <quillory/export.h>

#include <utility>

struct morphels_Chain;

namespace morphel {

/// A counted reference to a chain, the control-cage kernel's name for one surface. Null by default and after a move.
class QUILLORY_EXPORT Surface {
public:
    Surface() = default;
    /// Without `addReference`, takes over a reference that the caller owns.
    explicit Surface(morphels_Chain* chain, bool addReference = true);
    Surface(const Surface& other) : Surface(other.chain_) {}
    Surface(Surface&& other) noexcept : chain_(std::exchange(other.chain_, nullptr)) {}
    Surface& operator=(Surface other) noexcept {
        std::swap(chain_, other.chain_);
        return *this;
    }
    ~Surface() {
        if (chain_) release();
    }

    /// A new chain with the content of `surface`; null when that does not exist.
    static Surface copy(const Surface& surface);
    /// A new chain with this content, to be edited in place of this one; null when this does not exist.
    Surface instance() const;

    /// Drops the reference; true when it was the last.
    bool release();
    /// False for null, and once the chain's group has been destroyed.
    bool exists() const;
    /// The tag of the chain's group.
    void* session() const;
    morphels_Chain* get() const { return chain_; }

    /// Compares handles: an unedited instance is the same surface, yet not equal.
    bool operator==(const Surface& other) const { return chain_ == other.chain_; }
    bool isSameSurface(const Surface& other) const;

private:
    morphels_Chain* chain_ = nullptr;
};

}  // namespace morphel
