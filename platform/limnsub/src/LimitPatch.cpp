// Away from an irregular vertex the limit surface is a C2 piecewise bicubic whose pieces halve in size towards that
// vertex, so a spline with knots at 1/2, 1/4, 1/8... is the limit surface itself. Only the last cell, the cap, and the
// three round it are approximated. Their sides depend on nothing but the vertex and the edge, so neighbouring patches
// share them.
#include "LimitPatch.h"

#include "Refine.h"
#include "Sector.h"

#include <algorithm>
#include <array>
#include <map>

namespace skLimn {
namespace {

/// Indexed [i][j], with i along the first half-edge of a quadrilateral and j against its last.
using Net = std::array<std::array<Vector, 4>, 4>;
using Parameter = std::array<double, 2>;

/// Entry (i, j) of a net as seen from corner `corner` of its quadrilateral.
template <class AnyNet>
auto& fromCorner(AnyNet& net, int corner, int i, int j) {
    const int turned[4][2] = {{i, j}, {3 - j, i}, {3 - i, 3 - j}, {j, 3 - i}};
    return net[turned[corner][0]][turned[corner][1]];
}

/// A square of the patch's domain. Its quadrilateral starts at corner `turn` of the square.
struct Cell {
    Parameter low{0, 0};
    double size = 1;
    int turn = 0;

    Cell child(int corner) const {
        const int at = (turn + corner) % 4;
        const double half = size / 2;
        return {{low[0] + (at == 1 || at == 2 ? half : 0), low[1] + (at >= 2 ? half : 0)}, half, at};
    }

    bool contains(const Parameter& at) const {
        return at[0] >= low[0] && at[0] <= low[0] + size && at[1] >= low[1] && at[1] <= low[1] + size;
    }
};

/// A Bezier net in the patch's own orientation.
struct Piece {
    Cell cell;
    Net bezier;
    /// Reshaped at an irregular vertex, so that it joins its neighbours with one derivative and not two.
    bool onlyC1 = false;
};

bool isRegular(const FlatMesh& mesh, int face) {
    for (int edge = mesh.firstEdge(face); edge < mesh.firstEdge(face + 1); ++edge) {
        if (!Sector(mesh, edge).isRegular()) return false;
    }
    return true;
}

Vector mirrored(const Vector& point, const Vector& centre) { return centre * 2.0 - point; }

/// The uniform B-spline net of a regular face. Beyond a sharp edge it is mirrored, which is what the crease rules do.
Net splineNet(const FlatMesh& mesh, int face) {
    Net net;
    for (int corner = 0; corner < 4; ++corner) {
        const int edge = mesh.firstEdge(face) + corner;
        const int back = mesh.prev(edge);
        const auto at = [&](int i, int j) -> Vector& { return fromCorner(net, corner, i, j); };
        at(1, 1) = mesh.start(edge);
        if (mesh.sharp(edge)) {
            at(1, 0) = mirrored(mesh.start(back), mesh.start(edge));
            at(2, 0) = mirrored(mesh.end(mesh.next(edge)), mesh.end(edge));
        } else {
            at(1, 0) = mesh.end(mesh.next(mesh.twin(edge)));
            at(2, 0) = mesh.start(mesh.prev(mesh.twin(edge)));
        }
    }
    for (int corner = 0; corner < 4; ++corner) {
        const int edge = mesh.firstEdge(face) + corner;
        const auto at = [&](int i, int j) -> Vector& { return fromCorner(net, corner, i, j); };
        if (mesh.sharp(edge)) {
            at(0, 0) = mirrored(at(0, 2), at(0, 1));
        } else if (mesh.sharp(mesh.prev(edge))) {
            at(0, 0) = mirrored(at(2, 0), at(1, 0));
        } else {
            at(0, 0) = mesh.start(mesh.prev(mesh.twin(mesh.next(mesh.twin(edge)))));
        }
    }
    return net;
}

using Weights = std::array<double, 4>;

Vector weightedSum(const Net& net, const Weights& inU, const Weights& inV) {
    Vector sum;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) sum += net[i][j] * (inU[i] * inV[j]);
    }
    return sum;
}

Piece regularPiece(const FlatMesh& mesh, int face, const Cell& cell) {
    constexpr Weights kToBezier[4] = {{1.0 / 6, 4.0 / 6, 1.0 / 6, 0},
                                      {0, 2.0 / 3, 1.0 / 3, 0},
                                      {0, 1.0 / 3, 2.0 / 3, 0},
                                      {0, 1.0 / 6, 4.0 / 6, 1.0 / 6}};
    const Net net = splineNet(mesh, face);
    Piece piece{cell, {}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            fromCorner(piece.bezier, cell.turn, i, j) = weightedSum(net, kToBezier[i], kToBezier[j]);
    }
    return piece;
}

/// Continues the pieces that follow a cap in its own u and v up to the vertex.
Piece capPiece(const Cell& cell, const Vector& vertex, const Piece& inU, const Piece& inV) {
    constexpr double kContinuation[4][3] = {{}, {4, -4, 1}, {2, -1, 0}, {1, 0, 0}};
    Piece cap{cell, {}};
    const auto at = [&](int i, int j) -> Vector& { return fromCorner(cap.bezier, cell.turn, i, j); };
    at(0, 0) = vertex;
    for (int i = 1; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 4; ++j) at(i, j) += fromCorner(inU.bezier, cell.turn, k, j) * kContinuation[i][k];
            at(0, i) += fromCorner(inV.bezier, cell.turn, 0, k) * kContinuation[i][k];
        }
    }
    return cap;
}

/// Lays a cap into the tangent plane, where it cannot kink against the other caps. The three pieces round it follow
/// with their nearer two rows, which keeps every joint C1. `quarters` starts with the cap.
///
/// A side that bounds the sector stays where it is, for the faces beyond it. That makes no kink: only its first two
/// points bear on the next seam, and the plane holds those.
void flattenCap(const std::array<Piece*, 4>& quarters, const TangentPlane& plane, bool keepsU, bool keepsV) {
    const int turn = quarters[0]->cell.turn;
    const struct {
        int firstI, endI, firstJ, endJ;
    } moved[4] = {{keepsV, 4, keepsU, 4}, {0, 2, keepsU, 4}, {0, 2, 0, 2}, {keepsV, 4, 0, 2}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int i = moved[quarter].firstI; i < moved[quarter].endI; ++i) {
            for (int j = moved[quarter].firstJ; j < moved[quarter].endJ; ++j) {
                Vector& point = fromCorner(quarters[quarter]->bezier, turn, i, j);
                point = plane.project(point);
            }
        }
    }
}

/// Adds the cap of face 0, whose three siblings are the last of `pieces`.
void appendCap(const FlatMesh& mesh, const Cell& cell, std::vector<Piece>& pieces) {
    const Sector sector(mesh, 0);
    Piece* const siblings = &pieces[pieces.size() - 3];
    Piece cap = capPiece(cell, sector.limitPoint(), siblings[0], siblings[2]);
    const std::array quarters{&cap, &siblings[0], &siblings[1], &siblings[2]};
    for (Piece* quarter : quarters) quarter->onlyC1 = true;
    if (const std::optional<TangentPlane> plane = sector.tangentPlane()) {
        flattenCap(quarters, *plane, !sector.isClosed() && mesh.sharp(0),
                   !sector.isClosed() && mesh.sharp(mesh.prev(0)));
    }
    pieces.push_back(cap);
}

/// The subdivision level at which the cells at an irregular vertex become caps. The more faces meet, the more slowly
/// their ring shrinks and flattens, and at a corner it may never. Each level halves a cap's distance from the limit;
/// these keep it within 1/2000 of the face's size, so that stretched faces and tight creases stay within 1/1000.
int capLevel(const Sector& sector) {
    const int faces = sector.faceCount();
    switch (sector.kind()) {
        case VertexKind::kSmooth:
            return std::clamp(faces + 3, 6, 18);
        case VertexKind::kDart:
            return std::min(faces + 5, 17);
        case VertexKind::kCrease:
            return std::clamp(2 * faces + 3, 6, 17);
        case VertexKind::kCorner:
            break;
    }
    return std::min(2 * faces + 8, 19);
}

void collectPieces(const FlatMesh& mesh, int face, const Cell& cell, int level, std::vector<Piece>& pieces);

/// `mesh` is the neighbourhood of its irregular face 0, after `level` steps.
void subdividePieces(const FlatMesh& mesh, const Cell& cell, int level, std::vector<Piece>& pieces) {
    const FlatMesh fine = refine(mesh);
    const bool makesCap = level + 1 == capLevel(Sector(fine, 0));
    for (int corner = makesCap ? 1 : 0; corner < 4; ++corner) {
        collectPieces(fine, corner, cell.child(corner), level + 1, pieces);
    }
    if (makesCap) appendCap(fine, cell.child(0), pieces);
}

void collectPieces(const FlatMesh& mesh, int face, const Cell& cell, int level, std::vector<Piece>& pieces) {
    if (isRegular(mesh, face)) {
        pieces.push_back(regularPiece(mesh, face, cell));
    } else {
        subdividePieces(level == 0 ? mesh : neighbourhood(mesh, face), cell, level, pieces);
    }
}

/// A knot at every side of a piece; two where the joint is only C1.
std::vector<double> knotsOf(const std::vector<Piece>& pieces, int axis) {
    std::map<double, int> multiplicities{{0.0, 4}, {1.0, 4}};
    for (const Piece& piece : pieces) {
        for (double side : {piece.cell.low[axis], piece.cell.low[axis] + piece.cell.size}) {
            multiplicities[side] = std::max(multiplicities[side], piece.onlyC1 ? 2 : 1);
        }
    }
    std::vector<double> knots;
    for (const auto& [knot, multiplicity] : multiplicities) knots.insert(knots.end(), multiplicity, knot);
    return knots;
}

/// The weights of a cubic's Bezier points in its blossom at three knots.
Weights blossom(const double* knots, double low, double size) {
    Weights weights{1, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const double t = (knots[k] - low) / size;
        for (int i = 3; i >= 0; --i) weights[i] = weights[i] * (1 - t) + (i > 0 ? weights[i - 1] * t : 0);
    }
    return weights;
}

/// A control point is the blossom, at its own knots, of any piece under its basis function.
LimitPatch patchOf(const FlatMesh& mesh, int face, int level) {
    std::vector<Piece> pieces;
    collectPieces(mesh, face, Cell(), level, pieces);
    LimitPatch patch{knotsOf(pieces, 0), knotsOf(pieces, 1), {}};
    for (std::size_t j = 0; j + 4 < patch.vKnots.size(); ++j) {
        for (std::size_t i = 0; i + 4 < patch.uKnots.size(); ++i) {
            const Parameter middle{patch.uKnots[i + 2], patch.vKnots[j + 2]};
            const Piece& piece = *std::find_if(pieces.begin(), pieces.end(),
                                               [&](const Piece& any) { return any.cell.contains(middle); });
            patch.points.push_back(weightedSum(piece.bezier,
                                               blossom(&patch.uKnots[i + 1], piece.cell.low[0], piece.cell.size),
                                               blossom(&patch.vKnots[j + 1], piece.cell.low[1], piece.cell.size)));
        }
    }
    return patch;
}

}  // namespace

std::vector<LimitPatch> limitPatches(const FlatMesh& mesh) {
    if (mesh.faceSize(0) == 4) return {patchOf(mesh, 0, 0)};
    const FlatMesh fine = refine(mesh);
    std::vector<LimitPatch> patches;
    for (int corner = 0; corner < mesh.faceSize(0); ++corner) patches.push_back(patchOf(fine, corner, 1));
    return patches;
}

}  // namespace skLimn
