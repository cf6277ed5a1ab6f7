#include "sections/covered_pieces.h"

#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/ring.h>

namespace skVek::analysis {

namespace {

struct Piece {
    /// Null once deleted.
    nk_spline* record;
    nk::Spline shape;
    nk::Box box;
};

bool isCovered(const Piece& piece, const std::vector<Piece>& pieces, double tolerance) {
    // A very short piece is within the tolerance of its neighbours, yet needed to join them.
    constexpr double kCoincident = 1e-6;
    const double reach = piece.box.diagonal() > 4 * tolerance ? std::max(tolerance, kCoincident) : kCoincident;
    const auto onAnother = [&](double fraction) {
        const nk::Vec3 point = piece.shape.point(piece.shape.domain().at(fraction));
        return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& other) {
            return other.record && &other != &piece && other.box.contains(point, reach) &&
                   closestPoint(other.shape, point).distance <= reach;
        });
    };
    const double fractions[] = {0.45, 0.2, 0.8, 0.33, 0.62, 0.09, 0.91, 0, 1};
    return std::all_of(std::begin(fractions), std::end(fractions), onAnother);
}

}  // namespace

void removeCoveredPieces(nk_curve& curve, double tolerance) {
    std::vector<Piece> pieces;
    for (nk_spline* record : nk::ring(curve.first)) pieces.push_back({record, nk::flatten(record), nk::boxOf(record)});
    // Backwards, so that the first of two twins stays.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (!isCovered(*piece, pieces, tolerance)) continue;
        nk::removeFromRing(curve.first, piece->record);
        nk_delete(&piece->record);
        --curve.count;
    }
    curve.current = curve.first;
}

}  // namespace skVek::analysis
