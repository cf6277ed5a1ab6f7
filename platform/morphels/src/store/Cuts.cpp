#include "store/Cuts.h"

#include <map>
#include <numbers>

#include "store/Symmetry.h"

namespace morphels {
namespace {

/// A line of edges, each running the way of its origin link, that can be split further.
struct Strand {
    struct Knot {
        double t;
        Index vert;
        /// To the next knot.
        Index edge = kNone;
    };

    /// Finds or makes the vertex at `t`, from 0 to 1.
    Index vertexAt(Editor& editor, double t) {
        const double slack = 1e-9 + 2e-6 * std::min(t, 1 - t);
        const auto after = std::find_if(knots.begin(), knots.end(), [&](const Knot& k) { return k.t >= t - slack; });
        if (after->t <= t + slack) return after->vert;
        const Knot before = after[-1];
        const Index vert = editor.splitEdge(before.edge, (t - before.t) / (after->t - before.t));
        knots.insert(after, {t, vert, editor.mesh().end(Kind::Edge) - 1});
        return vert;
    }

    std::vector<Knot> knots;
};

/// The parameters at which two segments come nearest, kept off their ends; the middles of parallel ones.
std::array<double, 2> nearestApproach(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
    const Vec3 normal = cross(a1 - a0, b1 - b0);
    const auto [shorter, longer] = std::minmax({length(a1 - a0), length(b1 - b0)});
    if (length(normal) <= (1e-4 * shorter + 1e-9 * longer) * longer) return {0.5, 0.5};
    const auto along = [&](const Vec3& other) {
        return std::clamp(dot(cross(b0 - a0, other), normal) / dot(normal, normal), 1e-8, 1 - 1e-8);
    };
    return {along(b1 - b0), along(a1 - a0)};
}

/// Cuts one face, whose outline has all the chords' ends already.
class FaceCutter {
public:
    FaceCutter(Editor& editor, Index face)
        : editor_(editor), mesh_(editor.mesh()), outline_(mesh_.faceVerts(face)), pieces_{face} {}

    bool cut(Index from, Index to) {
        const Span span = std::minmax({placeOf(from), placeOf(to)});
        const std::size_t gap = span.second - span.first;
        if (gap <= 1 || gap == outline_.size() - 1 || cuts_.count(span)) return true;

        Strand strand = crossingsOf(span);
        for (std::size_t i = 0; i + 1 < strand.knots.size(); ++i) {
            strand.knots[i].edge = join(strand.knots[i].vert, strand.knots[i + 1].vert);
            if (strand.knots[i].edge == kNone) return false;
        }
        cuts_.emplace(span, std::move(strand));
        return true;
    }

    void addEdgesTo(Indices& edges) const {
        for (const auto& [span, strand] : cuts_)
            for (std::size_t i = 0; i + 1 < strand.knots.size(); ++i) edges.push_back(strand.knots[i].edge);
    }

    Indices path(Index from, Index to) const {
        const auto cut = cuts_.find(std::minmax({placeOf(from), placeOf(to)}));
        if (cut == cuts_.end()) return {from, to};
        Indices verts;
        for (const Strand::Knot& knot : cut->second.knots) verts.push_back(knot.vert);
        if (verts.front() != from) std::reverse(verts.begin(), verts.end());
        return verts;
    }

private:
    /// Two places on the outline, the lower first.
    using Span = std::pair<std::size_t, std::size_t>;

    std::size_t placeOf(Index vert) const {
        return static_cast<std::size_t>(std::find(outline_.begin(), outline_.end(), vert) - outline_.begin());
    }
    Vec3 pointAt(std::size_t place) const { return mesh_.points[outline_[place]]; }

    /// The vertices along a new chord, which are put into the chords that it crosses.
    Strand crossingsOf(const Span& span) {
        Strand strand{{{0, outline_[span.first]}, {1, outline_[span.second]}}};
        for (auto& [other, crossed] : cuts_) {
            const auto& [low, high] = std::minmax(span, other);
            if (!(low.first < high.first && high.first < low.second && low.second < high.second)) continue;
            const Vec3 ends[] = {pointAt(span.first), pointAt(span.second), pointAt(other.first),
                                 pointAt(other.second)};
            const auto [t, otherT] = nearestApproach(ends[0], ends[1], ends[2], ends[3]);
            const Index vert = crossed.vertexAt(editor_, otherT);
            // In a twisted face the two miss each other; half-way between them favours neither.
            editor_.setPoint(vert, lerp(lerp(ends[0], ends[1], t), lerp(ends[2], ends[3], otherT), 0.5));
            strand.knots.push_back({t, vert});
        }
        auto& knots = strand.knots;
        std::sort(knots.begin(), knots.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
        knots.erase(
            std::unique(knots.begin(), knots.end(), [](const auto& a, const auto& b) { return a.vert == b.vert; }),
            knots.end());
        return strand;
    }

    Index join(Index from, Index to) {
        for (const Index piece : pieces_) {
            const Index link = editor_.splitFace(mesh_.corner(piece, from), mesh_.corner(piece, to));
            if (link == kNone) continue;
            pieces_.push_back(mesh_.end(Kind::Face) - 1);
            return mesh_.edge(link);
        }
        return kNone;
    }

    Editor& editor_;
    const Mesh& mesh_;
    Indices outline_;
    Indices pieces_;
    std::map<Span, Strand> cuts_;
};

/// The vertex belongs to the tuple because a mirror across the edge maps the edge onto itself, and not the point.
void addToTuple(std::vector<Element>& tuple, const CutPoint& point) {
    tuple.push_back({point.vert, Kind::Vert});
    tuple.push_back(point.edge == kNone ? tuple.back() : Element{point.edge, Kind::Edge});
}

CutPoint imageFrom(const Index* indices, const CutPoint& point) {
    return {indices[0], point.edge == kNone ? kNone : indices[1], point.t};
}

Vec3 pointOf(const Mesh& mesh, const CutPoint& point) {
    if (point.edge == kNone) return mesh.points[point.vert];
    const Index link = mesh.originLink(point.edge);
    const Index far = mesh.from(link) == point.vert ? mesh.to(link) : mesh.from(link);
    return lerp(mesh.points[point.vert], mesh.points[far], point.t);
}

/// Whether the side of a face is one that the cut point lies on, or ends at.
bool isSideOf(const Mesh& mesh, const CutPoint& point, Index link) {
    if (point.edge != kNone) return mesh.edge(link) == point.edge;
    return mesh.from(link) == point.vert || mesh.to(link) == point.vert;
}

/// Turns within the plane of `normal`, with a point that lies within `slack` of a line counted as on it.
struct Turns {
    Vec3 normal;
    double slack;

    /// Positive when `point` lies to the left of the line from `from` to `to`.
    double operator()(const Vec3& from, const Vec3& to, const Vec3& point) const {
        const double turn = dot(cross(to - from, point - from), normal);
        return std::abs(turn) > slack * length(to - from) ? turn : 0;
    }

    /// Whether two segments have a point in common.
    bool meet(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b) const {
        const double pqa = (*this)(p, q, a), pqb = (*this)(p, q, b), abp = (*this)(a, b, p), abq = (*this)(a, b, q);
        if (pqa * pqb > 0 || abp * abq > 0) return false;
        if (pqa != 0 || pqb != 0 || abp != 0 || abq != 0) return true;
        const Vec3 along = q - p;
        const auto [low, high] = std::minmax({dot(a - p, along), dot(b - p, along)});
        return high >= -slack * length(along) && low <= dot(along, along) + slack * length(along);
    }

    /// Whether two segments lie on one line and share more than a point.
    bool overlap(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b) const {
        if ((*this)(p, q, a) != 0 || (*this)(p, q, b) != 0) return false;
        const Vec3 along = unit(q - p);
        const auto [low, high] = std::minmax({dot(a - p, along), dot(b - p, along)});
        return std::min(high, length(q - p)) - std::max(low, 0.0) > slack;
    }
};

}  // namespace

bool surrounds(const Mesh& mesh, Index face, const Vec3& point) {
    const Vec3 normal = mesh.faceNormal(face);
    double winding = 0;
    for (const Index link : mesh.faceLinks(face)) {
        const Vec3 a = across(mesh.points[mesh.from(link)] - point, normal);
        const Vec3 b = across(mesh.points[mesh.to(link)] - point, normal);
        winding += std::atan2(dot(cross(a, b), normal), dot(a, b));
    }
    return winding > std::numbers::pi;
}

bool liesInFace(const Mesh& mesh, const Chord& chord) {
    const Vec3 normal = mesh.faceNormal(chord.face);
    const auto& [first, second] = chord.ends;
    if (normal == Vec3{} ||
        (first.edge == kNone && second.edge == kNone && mesh.findLink(first.vert, second.vert) != kNone))
        return true;
    // Measured from a corner, so that a face far from the origin loses no digits.
    const Indices links = mesh.faceLinks(chord.face);
    const Vec3 base = mesh.points[mesh.from(links.front())];
    double perimeter = 0;
    for (const Index link : links) perimeter += length(mesh.linkVector(link));
    // A corner within the rounding of the points of the chord's line touches it, however the face is placed.
    const Turns turns{normal, 1e-14 * (perimeter + length(base))};
    const Vec3 p = pointOf(mesh, first) - base, q = pointOf(mesh, second) - base;
    for (const Index link : links) {
        const Vec3 a = mesh.points[mesh.from(link)] - base, b = mesh.points[mesh.to(link)] - base;
        if (isSideOf(mesh, first, link) || isSideOf(mesh, second, link)) {
            if (turns.overlap(p, q, a, b)) return false;
        } else if (turns.meet(p, q, a, b)) {
            return false;
        }
    }
    // Meeting no other side, the chord lies wholly inside or wholly outside.
    return surrounds(mesh, chord.face, lerp(p, q, 0.5) + base);
}

std::vector<CutPoint> withImages(const Mesh& mesh, std::span<const CutPoint> points) {
    std::vector<CutPoint> all(points.begin(), points.end());
    for (const CutPoint& point : points) {
        std::vector<Element> tuple;
        addToTuple(tuple, point);
        const std::vector<TupleImage> images = imagesOf(mesh, tuple);
        for (std::size_t i = 1; i < images.size(); ++i) all.push_back(imageFrom(images[i].indices.data(), point));
    }
    return all;
}

std::vector<Chord> withImages(const Mesh& mesh, std::span<const Chord> chords) {
    std::vector<Chord> all(chords.begin(), chords.end());
    for (const Chord& chord : chords) {
        std::vector<Element> tuple{{chord.face, Kind::Face}};
        for (const CutPoint& end : chord.ends) addToTuple(tuple, end);
        const std::vector<TupleImage> images = imagesOf(mesh, tuple);
        for (std::size_t i = 1; i < images.size(); ++i) {
            const Indices& image = images[i].indices;
            all.push_back({image[0], {imageFrom(&image[1], chord.ends[0]), imageFrom(&image[3], chord.ends[1])}});
        }
    }
    return all;
}

Indices insertPoints(Editor& editor, std::span<const CutPoint> points) {
    const Mesh& mesh = editor.mesh();
    std::map<Index, Strand> strands;
    Indices verts;
    for (const auto& [vert, edge, t] : points) {
        if (edge == kNone) {
            verts.push_back(vert);
            continue;
        }
        Strand& strand = strands[edge];
        if (strand.knots.empty())
            strand.knots = {{0, mesh.from(mesh.originLink(edge)), edge}, {1, mesh.to(mesh.originLink(edge))}};
        verts.push_back(strand.vertexAt(editor, vert == strand.knots.front().vert ? t : 1 - t));
    }
    return verts;
}

std::optional<Cuts> insertChords(Editor& editor, std::span<const Chord> chords) {
    std::vector<CutPoint> ends;
    for (const Chord& chord : chords) ends.insert(ends.end(), chord.ends.begin(), chord.ends.end());
    const Indices verts = insertPoints(editor, ends);

    std::map<Index, FaceCutter> cutters;
    Indices faces;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const auto [cutter, isNew] = cutters.try_emplace(chords[i].face, editor, chords[i].face);
        if (isNew) faces.push_back(chords[i].face);
        if (!cutter->second.cut(verts[2 * i], verts[2 * i + 1])) return {};
    }
    Cuts cuts;
    for (const Index face : faces) cutters.at(face).addEdgesTo(cuts.edges);
    for (std::size_t i = 0; i < chords.size(); ++i)
        cuts.paths.push_back(cutters.at(chords[i].face).path(verts[2 * i], verts[2 * i + 1]));
    return cuts;
}

}  // namespace morphels
