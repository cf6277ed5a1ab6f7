/*
 * Tells which stored control points of a net are really one point, which class each belongs to,
 * and which of them make up a surface value. Numbering the unknowns of a class relies on both the
 * masters and the classes. Control points that share a master share one unknown and so move
 * together.
 */
#include "NetLayout.h"

namespace skVek::refit {
namespace {

bool isPole(const Axis& axis, int mask, int index) {
    return ((mask & NK_POLE_AT_START) && index == 0) || ((mask & NK_POLE_AT_END) && index == axis.stored() - 1);
}

}  // namespace

NetLayout::NetLayout(const skNK::nkCompactSurface& surface)
    : u(surface, nk::Direction::U), v(surface, nk::Direction::V), poleU(surface.m_poleu), poleV(surface.m_polev) {}

bool NetLayout::isOnPole(int i, int j) const { return isPole(u, poleU, i) || isPole(v, poleV, j); }

// Each recursive step sets one index to zero, where its test no longer passes, so there are at
// most two. With poles at the end of u, i = 4, and at the start of v, (4, 2) leads to (4, 0) and
// then to (0, 0).
int NetLayout::masterOf(int i, int j) const {
    // Two poles that meet in a corner are one point, so the start of one may lead on along the other.
    if (j > 0 && isPole(u, poleU, i)) return masterOf(i, 0);
    if (i > 0 && isPole(v, poleV, j)) return masterOf(0, j);
    return iIndex(u.wrap(i), v.wrap(j));
}

CvClass NetLayout::classOf(int i, int j) const {
    // A corner passes the boundary test too, so the narrower class has to be asked first; the same
    // holds for mixed before tangent.
    if (isCornerCV(i, j)) return CvClass::Corner;
    if (isBoundaryCV(i, j)) return CvClass::Boundary;
    if (isMixedCV(i, j)) return CvClass::Mixed;
    if (isTangentCV(i, j)) return CvClass::Tangent;
    return CvClass::Inner;
}

Unknowns NetLayout::setupUnknowns(CvClass wanted) const {
    Unknowns unknowns{0, std::vector<int>(numCVs(), -1)};
    for (int j = 0; j < v.stored(); ++j)
        for (int i = 0; i < u.stored(); ++i) {
            const int cv = iIndex(i, j);
            // A master has to come earlier in this scan than its instances, or they would copy the
            // initial -1.
            if (const int master = masterOf(i, j); master != cv)
                unknowns.ofCv[cv] = unknowns.ofCv[master];
            else if (classOf(i, j) == wanted)
                unknowns.ofCv[cv] = unknowns.count++;
        }
    return unknowns;
}

Combination NetLayout::functionsAt(const skLinear::Point2& uv, int derivativeU, int derivativeV) const {
    const Combination alongU = u.functionsAt(uv[0], derivativeU);
    const Combination alongV = v.functionsAt(uv[1], derivativeV);
    Combination terms;
    terms.reserve(alongU.size() * alongV.size());
    for (const Term& row : alongV)
        for (const Term& column : alongU)
            terms.push_back({iIndex(column.index, row.index), column.coefficient * row.coefficient});
    return terms;
}

}  // namespace skVek::refit
