#pragma once

#include <strata/export.h>

#include <cstdint>
#include <vector>

namespace skGeom {

/// One flag per mesh element. Indices are not checked.
class STRATA_EXPORT BitVector {
public:
    BitVector() = default;
    /// `size` clear bits.
    explicit BitVector(int size) { resize(size); }

    int size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    /// Keeps the bits that remain; new bits are clear.
    void resize(int size);

    bool test(int i) const { return (mWords[i / kWordBits] & mask(i)) != 0; }
    void set(int i) { mWords[i / kWordBits] |= mask(i); }
    void reset(int i) { mWords[i / kWordBits] &= ~mask(i); }
    /// Sets bit `i` and returns true if it was clear: "is this the first visit?"
    bool mark(int i) {
        const bool wasClear = !test(i);
        set(i);
        return wasClear;
    }
    /// Clears every bit; the size stays.
    void resetAll();
    /// The number of bits set.
    int count() const;

    /// Sets the bits that are set in `other`; the size stays.
    BitVector& operator|=(const BitVector& other);
    /// Clears the bits that are set in `other`; the size stays.
    void subtract(const BitVector& other);
    bool operator==(const BitVector&) const = default;

private:
    static constexpr int kWordBits = 64;
    static std::uint64_t mask(int i) { return std::uint64_t{1} << (i % kWordBits); }
    void clearTail();

    std::vector<std::uint64_t> mWords;  // Bits beyond mSize are clear.
    int mSize = 0;
};

}  // namespace skGeom
