/*
 * Throwing helpers: `std::out_of_range` for a bad index, `std::length_error` for a bad size.
 */
#include <parlo/vector.h>

#include <stdexcept>

namespace parlo {

void throwBadIndex() { throw std::out_of_range("parlo: index out of range"); }

void throwBadSize() { throw std::length_error("parlo: size does not fit"); }

}  // namespace parlo
