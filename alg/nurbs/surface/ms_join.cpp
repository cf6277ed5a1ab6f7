/*
 * Joins a list of surfaces into one, and splits a surface into patches at its multiple inner
 * knots. Joining works on copies, which are first merged along V into strips and then along U by
 * joinInU. Splitting cuts strips along U and then each strip along V.
 */
#include <quillory/ms_compatible.h>
#include <quillory/ms_misc.h>

#include "surface/directions.h"

#include <nk/build.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/surface_edit.h>

using namespace quillory;
using nk::Direction;
using OwnedSurface = nk::Owned<nk_surface>;

namespace {

/// Copies of the list's surfaces; none when one of them is missing.
std::vector<OwnedSurface> copiesOf(const nk_srfs_list* list) {
    std::vector<OwnedSurface> copies;
    for (const nk_srfs* entry : nk::ring(list ? list->first : nullptr)) {
        // The ring has no end of its own, so the list's count limits the walk.
        if (std::ssize(copies) == list->count) break;
        if (!nk::hasNodes(entry->surface)) return {};
        copies.emplace_back(nk_srf_copy(entry->surface));
    }
    return copies;
}

bool append(nk_surface& joined, OwnedSurface piece, Direction direction) {
    // Ownership is given up before the merge, which receives the address of the pointer. What it
    // leaves there goes to MO_nk_delete_inhibit, whether or not the merge succeeded.
    nk_surface* leftover = piece.release();
    const int merged = (direction == Direction::U ? nk_srf_mrg_u : nk_srf_mrg_v)(&joined, &leftover);
    MO_nk_delete_inhibit(&leftover);
    return merged != 0;
}

nk_surface* joinInU(std::vector<OwnedSurface> pieces) {
    if (pieces.empty()) return nullptr;
    nk_surface* joined = pieces.front().get();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        nk_surface* next = pieces[i].get();
        if (!nk_srf_srf_chku(joined, next)) {
            // Surfaces joined along U share an edge that runs in V, so degree and knots must agree
            // in V, but just the degree in U. Both calls edit the surfaces in place, so the
            // pointers into `pieces` stay valid.
            MS_make_compatible_V(&joined, &next);
            matchDegrees(*joined, *next, Direction::U, false);
        }
        if (!append(*joined, std::move(pieces[i]), Direction::U)) return nullptr;
    }
    return pieces.front().release();
}

/// The ends of the domain, and between them the knots to split at.
std::vector<double> splitKnots(const nk_surface& srf, Direction direction) {
    constexpr double kShortestPiece = 1e-9;
    const nk::Interval domain = nk::domainOf(srf)[direction];
    // Degree 2 and above split at knots of multiplicity 2 or more, degree 1 at simple knots too.
    // At degree 3 on 0 to 4, inner knots 1 (simple), 2 (double) and 3 (triple) give 0, 2, 3, 4,
    // which makes three pieces.
    const int needed = std::min(2, srf.*nk::axisOf(direction).degree);
    std::vector<double> knots{domain.lo};
    for (const auto& [knot, multiplicity] : innerKnots(srf, direction))
        if (multiplicity >= needed && knot - knots.back() > kShortestPiece && domain.hi - knot > kShortestPiece)
            knots.push_back(knot);
    knots.push_back(domain.hi);
    return knots;
}

/// A direction that is not split keeps its form.
OwnedSurface piece(const nk_surface* srf, Direction direction, const std::vector<double>& knots, std::size_t index) {
    return OwnedSurface(knots.size() > 2 ? trimmedCopy(srf, direction, knots[index], knots[index + 1]) : nk_copy(srf));
}

}  // namespace

// The order of the list decides the layout. Ranges in v of 0 to 1, 1 to 2, 0 to 1, 1 to 2 make two
// strips, because a surface continues a strip if it starts exactly where the previous one ended.
nk_surface* MS_join_surfaces(const nk_srfs_list* list) {
    std::vector<OwnedSurface> strips;
    double previousEnd = 0;
    for (OwnedSurface& next : copiesOf(list)) {
        const nk::Interval range = nk::domainOf(*next).v;
        if (strips.empty() || range.lo != previousEnd)
            strips.push_back(std::move(next));
        else if (!append(*strips.back(), std::move(next), Direction::V))
            return nullptr;
        previousEnd = range.hi;
    }
    return joinInU(std::move(strips));
}

nk_surface* MS_join_surfacesU(const nk_srfs_list* list) { return joinInU(copiesOf(list)); }

nk_srfs_list* MS_split_at_multi_knots(const nk_surface* srf) {
    if (!nk::hasNodes(srf)) return nullptr;
    const std::vector<double> u = splitKnots(*srf, Direction::U);
    const std::vector<double> v = splitKnots(*srf, Direction::V);
    // Null means that there was nothing to split, as well as that a piece could not be made.
    if (u.size() == 2 && v.size() == 2) return nullptr;
    nk::Owned<nk_srfs_list> list(nk_bld_srfl());
    for (std::size_t i = 0; i + 1 < u.size(); ++i) {
        const OwnedSurface strip = piece(srf, Direction::U, u, i);
        // The patches of one strip follow each other along V before the next strip begins, which
        // is the order that MS_join_surfaces reads.
        for (std::size_t j = 0; j + 1 < v.size(); ++j) {
            OwnedSurface patch = piece(strip.get(), Direction::V, v, j);
            if (!patch) return nullptr;
            nk_srfl_app_srf(list.get(), patch.release());
        }
    }
    return list.release();
}
