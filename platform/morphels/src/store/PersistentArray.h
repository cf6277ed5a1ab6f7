#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace morphels {

/// An array without an end, whose entries are `T{}` until written, and whose copies share what they have in common.
/// It is a radix tree: copying takes constant time, and a write copies only the shared nodes on its path.
/// Different copies may be used from different threads.
template <class T>
class PersistentArray {
public:
    PersistentArray() = default;
    PersistentArray(const PersistentArray& other) : root_(share(other.root_)), height_(other.height_) {}
    PersistentArray& operator=(PersistentArray other) noexcept {
        std::swap(root_, other.root_);
        std::swap(height_, other.height_);
        return *this;
    }
    ~PersistentArray() { release(root_, height_); }

    T operator[](std::uint32_t index) const {
        if (index >= capacity(height_)) return {};
        const Node* node = root_;
        for (int height = height_; node && height > 0; --height) node = branch(node)->children[slot(index, height)];
        return item(node, slot(index, 0));
    }

    /// The reference is good until the array is next copied or assigned.
    T& edit(std::uint32_t index) {
        for (; index >= capacity(height_); ++height_) {
            if (!root_) continue;
            auto* above = new Branch;
            above->children[0] = root_;
            root_ = above;
        }
        Node** node = &root_;
        for (int height = height_; height > 0; --height)
            node = &unshare<Branch>(*node, height)->children[slot(index, height)];
        return unshare<Leaf>(*node, 0)->items[slot(index, 0)];
    }

    /// Calls `visit(index)` for each entry that differs, in ascending order, without entering shared nodes.
    template <class Visit>
    void forEachDifference(const PersistentArray& other, Visit visit) const {
        compare({root_, height_}, {other.root_, other.height_}, std::max(height_, other.height_), 0, visit);
    }

    /// Calls `visit(index)` for each entry that is not `T{}`, in ascending order. It costs the nodes that writes have
    /// made, so a sparse array is listed in the time of its entries and not of its extent.
    template <class Visit>
    void forEachSet(Visit visit) const {
        forEachDifference(PersistentArray(), visit);
    }

private:
    static constexpr int kBits = 6;
    static constexpr std::uint32_t kWidth = 1 << kBits;

    struct Node {
        std::atomic<std::uint32_t> references{1};
    };
    struct Leaf : Node {
        T items[kWidth] = {};

        void copyFrom(const Leaf& other) { std::copy_n(other.items, kWidth, items); }
    };
    struct Branch : Node {
        Node* children[kWidth] = {};

        void copyFrom(const Branch& other) { std::transform(other.children, other.children + kWidth, children, share); }
    };
    /// Seen from above its own height, a tree is the first child of a branch that has no other.
    struct Subtree {
        const Node* node;
        int height;

        Subtree child(int from, std::uint32_t i) const {
            if (from > height) return {i == 0 ? node : nullptr, height};
            return {node ? branch(node)->children[i] : nullptr, height - 1};
        }
    };

    static std::uint64_t capacity(int height) { return std::uint64_t{kWidth} << (kBits * height); }
    static std::uint32_t slot(std::uint32_t index, int height) { return (index >> (kBits * height)) % kWidth; }
    static const Branch* branch(const Node* node) { return static_cast<const Branch*>(node); }
    static T item(const Node* leaf, std::uint32_t i) { return leaf ? static_cast<const Leaf*>(leaf)->items[i] : T{}; }

    static Node* share(Node* node) {
        if (node) node->references.fetch_add(1, std::memory_order_relaxed);
        return node;
    }
    static void release(Node* node, int height) {
        if (!node || node->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        if (height == 0) return delete static_cast<Leaf*>(node);
        for (Node* child : branch(node)->children) release(child, height - 1);
        delete static_cast<Branch*>(node);
    }
    template <class Kind>
    static Kind* unshare(Node*& node, int height) {
        if (node && node->references.load(std::memory_order_acquire) == 1) return static_cast<Kind*>(node);
        auto* copy = new Kind;
        if (node) copy->copyFrom(*static_cast<Kind*>(node));
        release(std::exchange(node, copy), height);
        return copy;
    }
    template <class Visit>
    static void compare(Subtree a, Subtree b, int height, std::uint32_t prefix, Visit& visit) {
        if (a.node == b.node) return;
        for (std::uint32_t i = 0; i < kWidth; ++i) {
            const std::uint32_t index = prefix * kWidth + i;
            if (height > 0) {
                compare(a.child(height, i), b.child(height, i), height - 1, index, visit);
            } else if (item(a.node, i) != item(b.node, i)) {
                visit(index);
            }
        }
    }

    Node* root_ = nullptr;
    int height_ = 0;
};

}  // namespace morphels
