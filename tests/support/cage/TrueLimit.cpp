/*
 * Computes points of the Catmull-Clark limit surface near one corner of a face and near the face's
 * centre, by plain repeated subdivision. `netAround` copies the face and its neighbours out of the
 * mesh into a `Net`, and `subdivided` refines that net. `keepAround` then cuts it back to one
 * child face and the faces touching it, so the face count stays small at every level. `starsOf`
 * gathers the sums that both the subdivision rules and the limit rule in `limitOf` need. Vertex
 * numbers survive each step, which lets the set of sheet corners stay valid throughout.
 */
#include "TrueLimit.h"

#include <defn/SubdivTopo.h>

#include <algorithm>
#include <map>
#include <set>

namespace fixtures {
namespace {

using skLinear::Point;
using skLinear::Vector;
using Edge = std::pair<int, int>;
using Face = std::vector<int>;

// Sorted ends give both directions of an edge the same key. `std::minmax` returns references to
// the parameters, and the conversion to `Edge` copies them in time.
Edge edgeOf(int a, int b) { return std::minmax(a, b); }

/// A face, listed first, and those that touch it. What subdivision makes of the outer rim is never looked at.
struct Net {
    std::vector<Vector> points;
    std::vector<Face> faces;
    std::set<Edge> sharp;
};

// Collects one starting half-edge per face. `corner` comes first, so face 0 of the net starts at
// the corner's vertex, on which the sample parameters rely.
Net netAround(skGeom::TopoMeshEdge corner, bool withCreases) {
    std::vector<skGeom::TopoMeshEdge> starts{corner};
    std::set<skGeom::TopoMeshFace> seen{corner.face()};
    for (skGeom::TopoMeshEdge side : corner.face().edges()) {
        for (skGeom::TopoMeshEdge leaving : side.vertex().edges())
            if (seen.insert(leaving.face()).second) starts.push_back(leaving);
    }
    Net net;
    std::map<skGeom::TopoMeshVertex, int> numbers;
    // Numbers a vertex at its first appearance with the index its point is about to get; later
    // calls find the same number.
    const auto numberOf = [&](skGeom::TopoMeshVertex vertex) {
        if (numbers.emplace(vertex, static_cast<int>(net.points.size())).second)
            net.points.push_back(Vector(vertex.point()));
        return numbers[vertex];
    };
    for (skGeom::TopoMeshEdge side : starts) {
        Face& face = net.faces.emplace_back();
        for (int left = side.face().numVertices(); left > 0; --left, side = side.next()) {
            face.push_back(numberOf(side.vertex()));
            if (!side.twin() || (withCreases && skVom::isCreased(side)))
                net.sharp.insert(edgeOf(face.back(), numberOf(side.endVertex())));
        }
    }
    return net;
}

/// Sums over what lies round a vertex.
struct Star {
    Vector neighbours;
    Vector faceCentres;
    Vector sharpNeighbours;
    int faces = 0;
    int sharpEdges = 0;
};

Vector centreOf(const Net& net, const Face& face) {
    Vector sum;
    for (int vertex : face) sum += net.points[vertex];
    return sum / static_cast<double>(face.size());
}

std::vector<Star> starsOf(const Net& net) {
    std::vector<Star> stars(net.points.size());
    for (const Face& face : net.faces) {
        for (std::size_t i = 0; i < face.size(); ++i) {
            // Taking just the next vertex in each face counts every neighbour of an inner vertex
            // once, since its faces run the same way round.
            stars[face[i]].neighbours += net.points[face[(i + 1) % face.size()]];
            stars[face[i]].faceCentres += centreOf(net, face);
            ++stars[face[i]].faces;
        }
    }
    for (const auto& [a, b] : net.sharp) {
        for (const Edge& way : {Edge(a, b), Edge(b, a)}) {
            stars[way.first].sharpNeighbours += net.points[way.second];
            ++stars[way.first].sharpEdges;
        }
    }
    return stars;
}

/// Child i of the first face becomes face i, and starts at that face's corner i.
Net subdivided(const Net& net, const std::set<int>& corners) {
    Net fine;
    for (const Star& star : starsOf(net)) {
        const int vertex = static_cast<int>(fine.points.size());
        const Vector& point = net.points[vertex];
        const double n = star.faces;
        // Corners stay where they are. So do points whose faces have been dropped, for which the
        // smooth rule would divide by zero.
        if (star.sharpEdges > 2 || star.faces == 0 || corners.contains(vertex)) {
            fine.points.push_back(point);
        } else if (star.sharpEdges == 2) {
            fine.points.push_back((point * 6.0 + star.sharpNeighbours) / 8.0);
        } else {
            // Also used with a single sharp edge. For n = 4 this is half the point plus a
            // sixteenth of each neighbour and each face centre.
            fine.points.push_back(point * ((n - 2) / n) + (star.neighbours + star.faceCentres) / (n * n));
        }
    }
    std::map<Edge, int> middles;
    for (const Face& face : net.faces) {
        const int centre = static_cast<int>(fine.points.size());
        fine.points.push_back(centreOf(net, face));
        Face sides;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const Edge edge = edgeOf(face[i], face[(i + 1) % face.size()]);
            const bool sharp = net.sharp.contains(edge);
            const auto [middle, isNew] = middles.emplace(edge, static_cast<int>(fine.points.size()));
            // The first face to meet an edge creates its middle. A sharp one is the plain
            // midpoint; a smooth one starts as a quarter of both ends, and each of the two faces
            // then adds a quarter of its centre.
            if (isNew) fine.points.push_back((net.points[edge.first] + net.points[edge.second]) / (sharp ? 2.0 : 4.0));
            if (sharp) fine.sharp.insert({edgeOf(edge.first, middle->second), edgeOf(edge.second, middle->second)});
            if (!sharp) fine.points[middle->second] += fine.points[centre] / 4.0;
            sides.push_back(middle->second);
        }
        // Corner, middle of the side after it, centre, middle of the side before it. The centre is
        // thus at index 2 of every child.
        for (std::size_t i = 0; i < face.size(); ++i)
            fine.faces.push_back({face[i], sides[i], centre, sides[(i + face.size() - 1) % face.size()]});
    }
    return fine;
}

/// Makes `first` the first face and drops the faces that do not touch it. The points keep their numbers.
void keepAround(Net& net, std::size_t first) {
    std::swap(net.faces[0], net.faces[first]);
    const Face kept = net.faces[0];
    const auto isKept = [&](int vertex) { return std::count(kept.begin(), kept.end(), vertex) != 0; };
    std::erase_if(net.faces, [&](const Face& face) { return std::none_of(face.begin(), face.end(), isKept); });
    // An edge with just one end on the kept face stays, as the crease rule at that end needs it.
    std::erase_if(net.sharp, [&](const Edge& edge) { return !isKept(edge.first) && !isKept(edge.second); });
}

/// For a vertex among quadrilaterals that is smooth or lies on one crease.
Point limitOf(const Net& net, int vertex, const Star& star) {
    const Vector& point = net.points[vertex];
    if (star.sharpEdges == 2) return Point((point * 4.0 + star.sharpNeighbours) / 6.0);
    const double n = star.faces;
    // Four times a quadrilateral's centre is the sum of its corners, so this equals the usual
    // limit weights: n * n for the point, 4 for a neighbour and 1 for a diagonal vertex. For n = 4
    // they are 16, 4 and 1 over 36.
    return Point((point * (n * (n - 1)) + star.neighbours * 2.0 + star.faceCentres * 4.0) / (n * (n + 5)));
}

}  // namespace

std::vector<LimitSample> trueLimitSamples(const skGeom::TopoMesh& mesh, skGeom::TopoMeshEdge corner) {
    const Net coarse = netAround(corner, skVom::subdivTopo::isControlCageMesh(mesh));
    std::set<int> sheetCorners;
    const std::vector<Star> coarseStars = starsOf(coarse);
    // A vertex with a single face is a corner of the sheet and is held fixed at every level. The
    // net has all faces round the vertices of face 0, so the count is right for them.
    for (int vertex : coarse.faces[0])
        if (coarseStars[vertex].faces == 1) sheetCorners.insert(vertex);
    Net quarter = subdivided(coarse, sheetCorners);
    keepAround(quarter, 0);

    std::vector<LimitSample> samples;
    for (const bool fromCentre : {false, true}) {
        Net net = quarter;
        // Turns the quarter by two corners so that it starts at the face's centre. Both parameters
        // then run backwards, hence the 1 - s and 1 - t below.
        if (fromCentre) std::rotate(net.faces[0].begin(), net.faces[0].begin() + 2, net.faces[0].end());
        // The centre of a quadrilateral is a regular vertex with four faces, so two rings do
        // there. `h` is measured on the quarter, half an edge long. A quadrilateral gives (20 + 2)
        // * 5 = 110 samples.
        const double least = fromCentre && corner.face().isQuad() ? 0.25 : 0x1p-20;
        for (double h = 0.5; h >= least; h /= 2) {
            net = subdivided(net, sheetCorners);
            const std::vector<Star> stars = starsOf(net);
            const auto sample = [&](int vertex, double s, double t) {
                samples.push_back(
                    {fromCentre ? 1 - s : s, fromCentre ? 1 - t : t, limitOf(net, vertex, stars[vertex])});
            };
            // Before this subdivision face 0 covered [0, 2h] in both directions; its children are
            // now faces 0 to 3. Vertex 1 of child i is the middle of side i, and vertex 2 of child
            // 0 is the centre. This must precede `keepAround`, which drops and reorders faces.
            sample(net.faces[0][1], h, 0);
            sample(net.faces[0][2], h, h);
            sample(net.faces[1][1], 2 * h, h);
            sample(net.faces[2][1], h, 2 * h);
            sample(net.faces[3][1], 0, h);
            keepAround(net, 0);
        }
    }
    return samples;
}

}  // namespace fixtures
