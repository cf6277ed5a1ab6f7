#include "functions/Knife.h"

#include <limits>
#include <map>
#include <set>

namespace morphels {
namespace {

/// Whether the face of `link` runs straight from the link's start to `end`.
bool runsStraightTo(const Mesh& mesh, Index link, Index end) {
    const Vec3 start = mesh.points[mesh.from(link)];
    const Vec3 chord = mesh.points[end] - start;
    for (; mesh.to(link) != end; link = mesh.next(link))
        if (length(across(mesh.points[mesh.to(link)] - start, unit(chord))) > 1e-7 * length(chord)) return false;
    return true;
}

/// What lies under a segment of the screen: a wedge of a plane through the eye.
class Blade {
public:
    Blade(const Vec3& start, const Vec3& end, const double* projection)
        : start_(start), end_(end), matrix_(projection), slack_(1e-7 * length(end - start)) {
        startOnScreen_ = mapVector(start) + row(3);
        line_ = cross(startOnScreen_, mapVector(end - start));
        normal_ = unit({dot(line_, row(0)), dot(line_, row(1)), dot(line_, row(2))});
    }

    /// False when the ends hide each other.
    bool exists() const { return isFinite(normal_) && normal_ != Vec3{}; }
    const Vec3& normal() const { return normal_; }
    /// The signed distance from the plane; exactly 0 for a point that is as good as on it.
    double height(const Vec3& point) const {
        const double distance = dot(point - start_, normal_);
        return std::abs(distance) > slack_ ? distance : 0;
    }
    /// Whether a point of the plane is seen between the ends.
    bool covers(const Vec3& point) const {
        const Vec3 endOnScreen = startOnScreen_ + mapVector(end_ - start_);
        const double least = -1e-6 * dot(line_, line_);
        return dot(cross(startOnScreen_, mapVector(point - start_)), line_) >= least &&
               dot(cross(mapVector(point - end_), endOnScreen), line_) >= least;
    }

    /// Where a point of the plane is seen along the segment, as a fraction of it from the start.
    double seenAt(const Vec3& point) const {
        const Vec3 endOnScreen = startOnScreen_ + mapVector(end_ - start_);
        const Vec3 seen = startOnScreen_ + mapVector(point - start_);
        const double fromStart = dot(cross(startOnScreen_, seen), line_), toEnd = dot(cross(seen, endOnScreen), line_);
        const double depth = toEnd * startOnScreen_.z + fromStart * endOnScreen.z;
        // A point in the plane of the eye shows nowhere on the screen.
        return depth != 0 ? fromStart * endOnScreen.z / depth : std::numeric_limits<double>::infinity();
    }

private:
    /// Screen points are homogeneous (x, y, w), which keeps everything linear under a perspective.
    Vec3 row(int r) const { return {matrix_[4 * r], matrix_[4 * r + 1], matrix_[4 * r + 3]}; }
    Vec3 mapVector(const Vec3& v) const { return row(0) * v.x + row(1) * v.y + row(2) * v.z; }

    Vec3 start_;
    Vec3 end_;
    const double* matrix_;
    double slack_;
    Vec3 startOnScreen_;
    Vec3 line_;
    Vec3 normal_;
};

/// Finds the shortest way along the section of the mesh by a blade.
class SectionWalk {
public:
    SectionWalk(const Mesh& mesh, const Blade& blade) : mesh_(mesh), blade_(blade) {}

    std::optional<std::vector<Chord>> between(Index from, Index to) {
        visits_[{from, kNone}] = {};
        open_.insert({0, {from, kNone}});
        while (!open_.empty()) {
            const Key key = open_.extract(open_.begin()).value().second;
            if (key == Key(to, kNone)) return chordsUpTo(key, from);
            leave(stationAt(key));
        }
        return {};
    }

private:
    /// A station's vertex and edge.
    using Key = std::pair<Index, Index>;
    struct Station {
        CutPoint cut;
        Vec3 point;

        Key key() const { return {cut.vert, cut.edge}; }
    };
    struct Visit {
        double distance = 0;
        /// The step that led here; without a face, it ran along an edge.
        Chord step;
    };

    double heightOf(Index vert) const { return blade_.height(mesh_.points[vert]); }

    Station stationAt(const Key& key) const {
        const auto [vert, edge] = key;
        if (edge == kNone) return {{vert}, mesh_.points[vert]};
        const Index far = mesh_.to(mesh_.originLink(edge));
        const double t = heightOf(vert) / (heightOf(vert) - heightOf(far));
        return {{vert, edge, t}, lerp(mesh_.points[vert], mesh_.points[far], t)};
    }

    /// Where the plane meets the outline of a face, in the order the eye sees them along the segment. Over a face that
    /// is not flat, their order across the face's own plane may mix meetings far apart on the screen.
    std::vector<Station> stationsOf(Index face) const {
        std::vector<Station> stations;
        for (const Index link : mesh_.faceLinks(face)) {
            const Index edge = mesh_.edge(link);
            const double height = heightOf(mesh_.from(link));
            if (height == 0) stations.push_back(stationAt({mesh_.from(link), kNone}));
            if (height * heightOf(mesh_.to(link)) < 0)
                stations.push_back(stationAt({mesh_.from(mesh_.originLink(edge)), edge}));
        }
        std::stable_sort(stations.begin(), stations.end(), [&](const Station& a, const Station& b) {
            return blade_.seenAt(a.point) < blade_.seenAt(b.point);
        });
        return stations;
    }

    void leave(const Station& here) {
        if (here.cut.edge != kNone) {
            const Index link = mesh_.edges[here.cut.edge].link;
            crossFace(here, mesh_.face(link));
            crossFace(here, mesh_.face(mesh_.opp(link)));
            return;
        }
        const Indices ring = mesh_.ring(here.cut.vert);
        for (const Index link : ring)
            if (heightOf(mesh_.to(link)) == 0) step(here, stationAt({mesh_.to(link), kNone}), kNone);
        for (const Index link : ring) crossFace(here, mesh_.face(link));
    }

    void crossFace(const Station& here, Index face) {
        if (face == kNone) return;
        const std::vector<Station> stations = stationsOf(face);
        // A face that is seen edge-on is passed along its outline.
        const Indices corners = mesh_.faceVerts(face);
        if (std::all_of(corners.begin(), corners.end(), [&](Index vert) { return heightOf(vert) == 0; })) return;
        for (std::size_t i = 1; i < stations.size(); ++i) {
            const Station& a = stations[i - 1];
            const Station& b = stations[i];
            if (a.key() != here.key() && b.key() != here.key()) continue;
            // A face seen edge-on shows all its meetings at one place, in no order; the way between two must still run
            // inside it, past every notch. So must the way between the only two meetings of a warped face: the plane
            // parts its corners in space, and seen along the face's normal the way can pass outside a reflex corner.
            if (liesInFace(mesh_, {face, {a.cut, b.cut}})) step(here, a.key() == here.key() ? b : a, face);
        }
    }

    void step(const Station& here, const Station& there, Index face) {
        if (!blade_.covers(there.point)) return;
        // The surcharge on cutting makes existing edges win over a cut that would lie on top of them.
        const double distance =
            visits_[here.key()].distance + length(there.point - here.point) * (face == kNone ? 1 : 1.001);
        const auto [visit, isNew] = visits_.try_emplace(there.key());
        if (!isNew && visit->second.distance <= distance) return;
        open_.erase({visit->second.distance, there.key()});
        visit->second = {distance, {face, {here.cut, there.cut}}};
        open_.insert({distance, there.key()});
    }

    std::vector<Chord> chordsUpTo(Key key, Index from) const {
        std::vector<Chord> chords;
        while (key != Key(from, kNone)) {
            const Chord& chord = visits_.at(key).step;
            if (chord.face != kNone) chords.push_back(chord);
            key = {chord.ends[0].vert, chord.ends[0].edge};
        }
        std::reverse(chords.begin(), chords.end());
        return chords;
    }

    const Mesh& mesh_;
    const Blade& blade_;
    std::map<Key, Visit> visits_;
    std::set<std::pair<double, Key>> open_;
};

}  // namespace

std::optional<std::vector<Chord>> planCut(const Mesh& mesh, Index from, Index to, const double* projection) {
    using Chords = std::vector<Chord>;
    if (from == to || mesh.findLink(from, to) != kNone) return Chords();

    std::optional<Chords> direct;
    for (const Index link : mesh.ring(from)) {
        const Index face = mesh.face(link);
        if (face == kNone || mesh.corner(face, to) == kNone) continue;
        if (runsStraightTo(mesh, link, to) || runsStraightTo(mesh, mesh.corner(face, to), from)) return Chords();
        const Chord chord{face, {CutPoint{from}, CutPoint{to}}};
        if (!direct && liesInFace(mesh, chord)) direct = Chords{chord};
    }
    if (direct) return direct;
    // Two corners of a concave face may see each other only across its neighbours.
    const Blade blade(mesh.points[from], mesh.points[to], projection);
    if (!blade.exists()) return {};
    return SectionWalk(mesh, blade).between(from, to);
}

}  // namespace morphels
