#include "Sector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skLimn {
namespace {

using Points = std::vector<Vector>;

Vector smoothLimit(const Points& spokes, const Points& diagonals) {
    const double n = static_cast<double>(diagonals.size());
    Vector sum;
    for (std::size_t i = 0; i < diagonals.size(); ++i) sum += spokes[i] * 4.0 + diagonals[i];
    return sum * (1 / (n * (n + 5)));
}

/// A dart has no simple limit mask, so its ring is subdivided until it has shrunk to a point.
Vector dartLimit(Points spokes, Points diagonals) {
    constexpr int kSteps = 100;
    const std::size_t n = diagonals.size();
    Vector centre;
    for (int step = 0; step < kSteps; ++step) {
        Vector pull;
        for (std::size_t i = 0; i < n; ++i) {
            diagonals[i] = (centre + spokes[i] + diagonals[i] + spokes[i + 1]) * 0.25;
            pull += spokes[i] + diagonals[i] - centre * 2.0;
        }
        spokes[0] = spokes[n] = (centre + spokes[0]) * 0.5;
        for (std::size_t i = 1; i < n; ++i) spokes[i] = (centre + spokes[i] + diagonals[i - 1] + diagonals[i]) * 0.25;
        centre += pull * (1.0 / static_cast<double>(n * n));
    }
    return centre;
}

/// The limit tangent along spoke `along` of a smooth vertex.
Vector smoothTangent(const Points& spokes, const Points& diagonals, int along) {
    const int n = static_cast<int>(diagonals.size());
    const double step = 2 * std::numbers::pi / n;
    const double spokeWeight = 1 + std::cos(step) + std::cos(step / 2) * std::sqrt(2 * (9 + std::cos(step)));
    Vector tangent;
    for (int i = 0; i < n; ++i) {
        const double cosine = std::cos(step * (i - along));
        tangent += spokes[i] * (spokeWeight * cosine) + diagonals[i] * (cosine + std::cos(step * (i - along + 1)));
    }
    return tangent;
}

/// The limit tangent that points from a crease into its sector; `centreMoves` unless the vertex is a corner.
Vector crossCreaseTangent(const Points& spokes, const Points& diagonals, bool centreMoves) {
    const int n = static_cast<int>(diagonals.size());
    const double step = std::numbers::pi / n;
    const double spokeWeight = 1 + std::cos(step) + std::cos(step / 2) * std::sqrt(2 * (9 + std::cos(step)));
    const double eigenvalue = (4 + spokeWeight) / 16;
    Vector tangent;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const double onSpoke = spokeWeight * std::sin(step * i);
        const double onDiagonal = std::sin(step * i) + std::sin(step * (i + 1));
        tangent += spokes[i] * onSpoke + diagonals[i] * onDiagonal;
        total += onSpoke + onDiagonal;
    }
    if (!centreMoves) return tangent;
    // The weight of the two crease spokes makes the mask a left eigenvector of the subdivision matrix. With the
    // centre's weight -(total + 2 onCrease), their column reads as below.
    const double fromInterior = std::sin(step) * (spokeWeight / 16 + 0.25);
    const double onCrease = (fromInterior - total / 8) / (eigenvalue - 0.25);
    return tangent + (spokes.front() + spokes.back()) * onCrease;
}

/// None for vectors that are all but parallel.
std::optional<Vector> normalOf(const Vector& first, const Vector& second, double leastSine = 1e-6) {
    const Vector normal = cross(first, second);
    const double length = normal.length();
    if (length > leastSine * first.length() * second.length()) return normal / length;
    return std::nullopt;
}

/// The patches at a corner meet without a kink only in the plane of its two sharp edges. Where that stands steeply on
/// the surface, as it does for edges nearly in line, it would give the vertex a normal unlike any near it.
Vector cornerNormal(const Vector& surfaceNormal, const Vector& first, const Vector& last) {
    // Half a degree: edges as straight as that lie in the surface's plane well enough.
    constexpr double kLeastBend = 0.009;
    // About 26 degrees, and no round angle, which rounding could decide differently for two faces of the sector.
    constexpr double kLeastCosine = 0.901;
    const Vector normal = normalOf(first, last, kLeastBend).value_or(surfaceNormal);
    return std::abs(dot(normal, surfaceNormal)) > kLeastCosine ? normal : surfaceNormal;
}

}  // namespace

Sector::Sector(const FlatMesh& mesh, int edge) : mMesh(mesh) {
    int first = edge;
    while (!mesh.sharp(first)) {
        first = mesh.next(mesh.twin(first));
        if (first == edge) break;
    }
    mEdges.push_back(first);
    for (int back = mesh.prev(first); !mesh.sharp(back) && mesh.twin(back) != first; back = mesh.prev(mEdges.back())) {
        mEdges.push_back(mesh.twin(back));
    }
}

bool Sector::isRegular() const {
    const bool regularCount = (kind() == VertexKind::kSmooth && faceCount() == 4) ||
                              (kind() == VertexKind::kCrease && faceCount() == 2) ||
                              (kind() == VertexKind::kCorner && faceCount() == 1 && mMesh.sharp(mEdges.front()));
    return regularCount &&
           std::all_of(mEdges.begin(), mEdges.end(), [&](int edge) { return mMesh.faceSize(mMesh.face(edge)) == 4; });
}

Sector::Ring Sector::ring() const {
    const Vector& centre = mMesh.start(mEdges.front());
    Ring ring;
    for (int edge : mEdges) {
        ring.spokes.push_back(mMesh.end(edge) - centre);
        ring.diagonals.push_back(mMesh.end(mMesh.next(edge)) - centre);
    }
    ring.spokes.push_back(mMesh.start(mMesh.prev(mEdges.back())) - centre);
    return ring;
}

Vector Sector::limitPoint() const {
    const Vector& centre = mMesh.start(mEdges.front());
    const auto [spokes, diagonals] = ring();
    if (kind() == VertexKind::kSmooth) return centre + smoothLimit(spokes, diagonals);
    if (kind() == VertexKind::kDart) return centre + dartLimit(spokes, diagonals);
    if (kind() == VertexKind::kCrease) return centre + (spokes.front() + spokes.back()) * (1.0 / 6);
    return centre;
}

std::optional<TangentPlane> Sector::tangentPlane() const {
    if (faceCount() < (isClosed() ? 3 : 2)) return std::nullopt;
    const auto [spokes, diagonals] = ring();
    const bool isCorner = kind() == VertexKind::kCorner;
    std::optional<Vector> normal;
    if (isClosed()) {
        normal = normalOf(smoothTangent(spokes, diagonals, 0), smoothTangent(spokes, diagonals, 1));
    } else {
        const double evenOut = isCorner ? spokes.front().length() / spokes.back().length() : 1;
        const Vector along = spokes.front() - spokes.back() * evenOut;
        normal = normalOf(along, crossCreaseTangent(spokes, diagonals, !isCorner));
    }
    if (!normal) return std::nullopt;
    if (isCorner && !isClosed()) normal = cornerNormal(*normal, spokes.front(), spokes.back());
    return TangentPlane{limitPoint(), *normal};
}

}  // namespace skLimn
