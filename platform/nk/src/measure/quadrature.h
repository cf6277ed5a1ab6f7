#pragma once

#include <nk/Vec.h>

namespace nk {

/// Calls `visit(t, weight)` at the eight Gauss-Legendre points of `range`; exact up to degree 15.
template <class Visit>
void forEachGaussPoint(Interval range, Visit&& visit) {
    constexpr double kNodes[] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    constexpr double kWeights[] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double half = range.length() / 2;
    for (int i = 0; i < 4; ++i) {
        visit(range.mid() - half * kNodes[i], half * kWeights[i]);
        visit(range.mid() + half * kNodes[i], half * kWeights[i]);
    }
}

}  // namespace nk
