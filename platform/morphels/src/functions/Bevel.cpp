#include <morphels/bevel.h>

#include <unordered_map>
#include <unordered_set>

#include "Handles.h"
#include "Lists.h"
#include "functions/BevelPatch.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

struct BevelShape {
    double width;
    std::size_t segments;
    bool relative;
    double roundness;
};

/// Whether one of the two is so much shorter that rounding may have decided its direction.
bool eitherVanishes(const Vec3& a, const Vec3& b) {
    return std::min(length(a), length(b)) <= 1e-5 * std::max(length(a), length(b));
}

/// Takes away the ends of the bevelled edges. Every other edge there gets a new end, slid along it, and a face between
/// two bevelled edges a new corner inside it. The faces are then redrawn through these, and strips and patches added.
class Bevel {
public:
    Bevel(Editor& editor, IndexSpan edges, const BevelShape& shape)
        : editor_(editor), old_(editor.mesh()), shape_(shape), edges_(edges), bevelled_(edges.begin(), edges.end()) {
        for (const Index edge : edges)
            verts_.insert(verts_.end(), {old_.from(old_.edges[edge].link), old_.to(old_.edges[edge].link)});
        sortUnique(verts_);
    }

    void run() {
        for (const Index vert : verts_) open(vert);
        redrawFaces();
        for (const Index edge : edges_) addStrip(old_.originLink(edge));
        for (const std::vector<GapSide>& gap : gaps_) fillGap(editor_, gap);
        restoreCreases();
    }

private:
    bool isBevelled(Index link) const { return bevelled_.count(old_.edge(link)); }
    bool isOpened(Index vert) const { return std::binary_search(verts_.begin(), verts_.end(), vert); }
    Vec3 pointOf(Index vert) const { return editor_.mesh().points[vert]; }

    /// The width along a link, of which only half is free when its other end moves too.
    Vec3 reach(Index link, bool otherEndMoves) const {
        const Vec3 along = old_.linkVector(link);
        const double size = shape_.relative ? 1 : length(along);
        const double limit = otherEndMoves ? 0.5 : 1;
        return along * (shape_.width < limit * size ? shape_.width / size : limit);
    }

    /// The new corner of the face of `link`, whose two sides there are both bevelled.
    Vec3 insetCorner(Index link) const {
        const Index other = old_.turn(link);
        const Vec3 corner = old_.points[old_.from(link)];
        const Vec3 a = reach(link, isBevelled(old_.next(link)));
        const Vec3 b = reach(other, isBevelled(old_.prev(old_.prev(link))));
        const Vec3 normal = old_.faceNormal(old_.face(link));
        const Vec3 turn = cross(unit(a), unit(b));
        // The margin keeps a corner that is neither, as in a folded face, from differing from an image that is exact
        // only to the symmetry's tolerance.
        const bool isConvex = dot(turn, normal) >= -1e-3;
        if ((isConvex && dot(a, b) >= 0) || eitherVanishes(a, b)) return corner + a + b;

        // The two steps cancel as the corner straightens, so from a right angle on the width is held square to the
        // sides.
        const Vec3 spread = unit(a) - unit(b);
        const Vec3 inward =
            length(turn) > 0.1 ? unit(unit(a) + unit(b)) * (isConvex ? 1 : -1) : unit(cross(normal, spread));
        const double depth = (length(a) + length(b)) / std::max(length(spread), 1.0);
        const double skew = isConvex ? length(turn) * (length(a) - length(b)) / 2 : 0;
        return corner + inward * depth + spread * skew;
    }

    /// The new vertices from one bevelled link anticlockwise to the next.
    Indices openSector(Index first) {
        const Index vert = old_.from(first);
        Indices chain;
        for (Index link = first;; link = old_.turn(link)) {
            const Index next = old_.turn(link);
            Indices& corner = corners_[link];
            if (!chain.empty()) corner.push_back(chain.back());
            if (old_.isBorderLink(link) && (isBevelled(link) || isBevelled(next))) {
                chain.push_back(vert);
            } else if (isBevelled(link) && isBevelled(next)) {
                chain.push_back(editor_.addVertex(insetCorner(link)));
            }
            if (!isBevelled(next)) {
                // With no edge to either side, the strip can only taper to the vertex.
                const bool tapers = old_.valence(vert) == 2 && !old_.isBorderVert(vert);
                const Vec3 slid = old_.points[vert] + reach(next, isOpened(old_.to(next)));
                chain.push_back(tapers ? vert : editor_.addVertex(slid));
                slidEnds_[next] = chain.back();
            }
            if (corner.empty() || corner.front() != chain.back()) corner.insert(corner.begin(), chain.back());
            if (isBevelled(next)) return chain;
        }
    }

    /// The end of a link's strip, from its right to its left. `isMitred` keeps it in the plane through the old vertex.
    GapSide crossSection(Index link, Index right, const Indices& onward, bool isMitred) {
        const Index left = onward.front();
        const Vec3 corner = old_.points[old_.from(link)];
        const Vec3 along = old_.linkVector(link);
        const Vec3 middle = lerp(pointOf(right), pointOf(left), 0.5);
        const double setback = isMitred ? 0 : std::clamp(dot(middle - corner, unit(along)), 0.0, length(along));
        const Vec3 apex = corner + unit(along) * setback;
        const double roundness = old_.isBorderEdge(old_.edge(link)) ? 0 : shape_.roundness;
        GapSide side{{pointOf(right), apex, pointOf(left), roundness}, {right}, onward};
        for (std::size_t i = 1; i < shape_.segments; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(shape_.segments);
            side.across.push_back(left == right ? left : editor_.addVertex(side.profile.at(t)));
        }
        side.across.push_back(left);
        sections_[link] = side.across;
        return side;
    }

    void open(Index vert) {
        Indices links = old_.ring(vert);
        std::erase_if(links, [&](Index link) { return !isBevelled(link); });
        std::vector<Indices> chains;
        for (const Index link : links) chains.push_back(openSector(link));

        if (links.size() == 1 && chains[0].size() <= 2) {
            // The one face opposite the strip takes its end into its outline.
            const GapSide end = crossSection(links[0], chains[0].back(), chains[0], true);
            if (old_.valence(vert) == 3) corners_[old_.turn(links[0])] = end.across;
        } else if (links.size() == 2 && chains[0].size() == 1 && chains[1].size() == 1) {
            const GapSide joint = crossSection(links[0], chains[1].back(), chains[0], true);
            sections_[links[1]].assign(joint.across.rbegin(), joint.across.rend());
        } else {
            std::vector<GapSide>& gap = gaps_.emplace_back();
            for (std::size_t i = 0; i < links.size(); ++i)
                gap.push_back(
                    crossSection(links[i], chains[(i + links.size() - 1) % links.size()].back(), chains[i], false));
        }
    }

    void redrawFaces() {
        Indices faces;
        for (const auto& [link, corner] : corners_)
            if (!old_.isBorderLink(link)) faces.push_back(old_.face(link));
        sortUnique(faces);
        for (const Index face : faces) {
            Indices outline;
            for (const Index link : old_.faceLinks(face)) {
                const Indices corner = isOpened(old_.from(link)) ? corners_.at(link) : Indices{old_.from(link)};
                outline.insert(outline.end(), corner.begin(), corner.end());
            }
            editor_.replaceFace(face, outline);
        }
    }

    void addStrip(Index link) {
        const Indices& start = sections_.at(link);
        const Indices& end = sections_.at(old_.opp(link));
        const std::size_t count = shape_.segments;
        for (std::size_t i = 0; i < count; ++i)
            addFaceWithoutRepeats(editor_, {start[i + 1], start[i], end[count - i], end[count - i - 1]});
        // The strips along the two sides of a slit would close it.
        if (old_.isBorderEdge(old_.edge(link))) editor_.cutEdge(editor_.mesh().findLink(start.front(), end.back()));
    }

    void restoreCreases() {
        const Mesh& mesh = editor_.mesh();
        for (const auto& [link, start] : slidEnds_) {
            if (!old_.edges[old_.edge(link)].creased) continue;
            const Index end = isOpened(old_.to(link)) ? slidEnds_.at(old_.opp(link)) : old_.to(link);
            editor_.setEdgeCrease(mesh.edge(mesh.findLink(start, end)), true);
        }
    }

    Editor& editor_;
    const Mesh old_;
    BevelShape shape_;
    IndexSpan edges_;
    std::unordered_set<Index> bevelled_;
    Indices verts_;

    /// These are by the old link that leaves an opened vertex: the new start of one that is not bevelled, the end of
    /// the strip of one that is, and the vertices that replace the corner of its face, in the face's order.
    std::unordered_map<Index, Index> slidEnds_;
    std::unordered_map<Index, Indices> sections_;
    std::unordered_map<Index, Indices> corners_;
    std::vector<std::vector<GapSide>> gaps_;
};

}  // namespace

morphels_Code morphels_FnBevel_bevel(morphels_Op* op, morphels_Container edges, double width, std::int32_t segments,
                                     bool relative, bool, double roundness, const morphels_Container*) {
    const Mesh& mesh = op->mesh();
    const Indices given = readList<Index>(edges);
    if (!allExist(mesh, Kind::Edge, given)) return morphels_kMissingElement;
    if (!(width >= 0) || segments < 1 || !(roundness >= 0 && roundness <= 1)) return morphels_kInvalidArgument;
    if (!mesh.isManifold()) return morphels_kFailure;
    const Indices all = closure(mesh, Kind::Edge, given);
    Bevel(*op, all, {width, static_cast<std::size_t>(segments), relative, roundness}).run();
    return morphels_kSuccess;
}
