/*
 * Keeps bits packed in 64-bit words, with the unused bits of the last word held at zero, because
 * counting takes whole words.
 */
#include <strata/BitVector.h>

#include <algorithm>
#include <bit>

namespace skGeom {

void BitVector::resize(int size) {
    mSize = std::max(size, 0);
    mWords.resize((static_cast<std::size_t>(mSize) + kWordBits - 1) / kWordBits);
    clearTail();
}

void BitVector::resetAll() { std::fill(mWords.begin(), mWords.end(), 0); }

int BitVector::count() const {
    int total = 0;
    for (const std::uint64_t word : mWords) total += std::popcount(word);
    return total;
}

BitVector& BitVector::operator|=(const BitVector& other) {
    for (std::size_t i = 0; i < std::min(mWords.size(), other.mWords.size()); ++i) mWords[i] |= other.mWords[i];
    // A longer vector may have bits past this one's size in the last shared word.
    clearTail();
    return *this;
}

void BitVector::subtract(const BitVector& other) {
    for (std::size_t i = 0; i < std::min(mWords.size(), other.mWords.size()); ++i) mWords[i] &= ~other.mWords[i];
}

void BitVector::clearTail() {
    // A size that fills its words has no tail, and size 0 has no last word to touch.
    if (mSize % kWordBits != 0) mWords.back() &= mask(mSize) - 1;
}

}  // namespace skGeom
