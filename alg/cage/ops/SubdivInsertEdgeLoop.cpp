#include <morphels/symmetry.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivTopology.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>

#include "Sliding.h"
#include "morphel/Containers.h"
#include "morphel/FnInsertEdge.h"

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using skLinear::AffineMatrix;
using skLinear::Point;

namespace {

TopoMeshEdge opposite(TopoMeshEdge edge) { return edge.next().next(); }
bool isInQuad(TopoMeshEdge edge) { return edge && edge.face().isQuad(); }

/// A rung by its ends' ids, the near one first.
using Rung = std::array<int, 2>;
/// A cut across a quad, from the new vertex on one rung to that on the other.
using QuadCut = std::array<Rung, 2>;

/// Rungs and quads are found again by their ends, whichever way they run.
std::pair<int, int> keyOf(const Rung& rung) { return std::minmax(rung[0], rung[1]); }
std::array<int, 4> keyOf(const QuadCut& cut) {
    std::array<int, 4> corners{cut[0][0], cut[0][1], cut[1][0], cut[1][1]};
    std::sort(corners.begin(), corners.end());
    return corners;
}
/// A rung's key in one number.
std::uint64_t hashOf(const Rung& rung) {
    const auto [low, high] = keyOf(rung);
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32 | static_cast<std::uint32_t>(high);
}
bool sameCut(const QuadCut& a, const QuadCut& b) {
    return std::minmax(keyOf(a[0]), keyOf(a[1])) == std::minmax(keyOf(b[0]), keyOf(b[1]));
}

/// A face beyond an end of an open strip, which gets the vertex that the loop makes on its side.
struct EndFace {
    std::vector<Point> corners;
    std::vector<int> ids;
};

struct LoopState {
    /// Null until a strip is picked.
    DataCage* cage = nullptr;
    SlideSettings settings;
    /// These five have an entry for each rung of the strip. Ids, unlike handles, outlast an undo.
    std::vector<int> ring;
    std::vector<SlideTrack> tracks;
    std::vector<Rung> rungs;
    std::vector<Point> previewPoints;
    std::vector<int> newVertices;
    std::vector<EndFace> endFaces;
    std::vector<TopoMeshEdge> newEdges;
    bool closed = false;
    bool inserted = false;
};

}  // namespace

struct SubdivInsertEdgeLoopImpl : sk::ImplBase, LoopState {
    void prepare(TopoMeshEdge start, TopoMeshVertex vertex) {
        // All these run the same way across the strip, each in the quad that follows it.
        std::deque<TopoMeshEdge> rungs;
        for (TopoMeshEdge rung = start; !closed && isInQuad(rung); closed = rung == start) {
            rungs.push_back(rung);
            rung = opposite(rung).twin();
        }
        for (TopoMeshEdge back = start.twin(); !closed && isInQuad(back); back = rungs.front().twin())
            rungs.push_front(opposite(back));

        const bool fromOrigin = vertex == start.vertex();
        for (const TopoMeshEdge rung : rungs) addRung(rung, fromOrigin);
        if (closed) return;
        addRung(opposite(rungs.back()), !fromOrigin);
        addEndFaces(rungs.front(), opposite(rungs.back()));
    }

    /// The faces beyond the two end rungs, of which there may be one, or none on a border.
    void addEndFaces(TopoMeshEdge first, TopoMeshEdge last) {
        for (const TopoMeshEdge side : {first.twin(), last.twin()}) {
            if (!side || (side == last.twin() && first.twin() && side.face() == first.twin().face())) continue;
            EndFace& face = endFaces.emplace_back();
            for (const TopoMeshEdge edge : side.face().edges()) {
                face.corners.push_back(edge.vertex().point());
                face.ids.push_back(DataCage::getId(edge.vertex()));
            }
        }
    }

    void addRung(TopoMeshEdge rung, bool fromOrigin) {
        ring.push_back(DataCage::getId(rung));
        const TopoMeshVertex near = fromOrigin ? rung.vertex() : rung.endVertex();
        tracks.emplace_back(near, rung);
        rungs.push_back(
            {DataCage::getId(near), DataCage::getId(near == rung.vertex() ? rung.endVertex() : rung.vertex())});
        previewPoints.push_back(tracks.back().pointAt(settings.offset, settings.type));
    }

    /// The strip's rungs, then each different image of them all under the cage's symmetry, rung by rung.
    std::vector<std::vector<Rung>> rungImages() const {
        std::vector<std::vector<Rung>> images{rungs};
        const int reflections = cage->getAlg()->symmetryCount();
        if (reflections == 0) return images;
        std::set<std::vector<Rung>> seen{rungs};
        std::vector<std::unordered_map<int, int>> known(static_cast<std::size_t>(reflections));
        const morphel::SurfaceLock lock(currentSurface(*cage));
        std::vector<morphel::ChainIndexRef> orbit;
        // A reflection lists a vertex's orbit from one end; its image is the entry after it.
        const auto imageOf = [&](int vertex, int reflection) {
            const auto [entry, isNew] = known[static_cast<std::size_t>(reflection)].try_emplace(vertex, -1);
            if (!isNew) return entry->second;
            orbit.clear();
            morphels_CFnSymmetry_getForwardComponents(lock.surface, static_cast<std::uint32_t>(vertex),
                                                      morphel::TopoType::Vert, static_cast<std::uint32_t>(reflection),
                                                      morphel::TypelessContainerRef::fromChainIndexRefVector(orbit));
            for (std::size_t i = 0; i < orbit.size(); ++i)
                if (orbit[i].element.index == static_cast<std::uint32_t>(vertex))
                    return entry->second = static_cast<int>(orbit[(i + 1) % orbit.size()].element.index);
            return -1;
        };
        for (std::size_t k = 0; k < images.size(); ++k) {
            for (int reflection = 0; reflection < reflections; ++reflection) {
                std::vector<Rung> image;
                for (const Rung& rung : images[k]) {
                    const Rung mapped{imageOf(rung[0], reflection), imageOf(rung[1], reflection)};
                    if (mapped[0] < 0 || mapped[1] < 0) break;
                    image.push_back(mapped);
                }
                if (image.size() == rungs.size() && seen.insert(image).second) images.push_back(std::move(image));
            }
        }
        return images;
    }

    /// Whether, with the new vertices where the slide puts them, each lies between the ends of its rung, each quad of
    /// the strip is cut into pieces that keep its way round, and each face beyond an end stays as sound as it was. A
    /// quad that the loop crosses again, or that an image of it crosses, is cut into four about the vertex where the
    /// two cuts cross, which stays in the middle of the quad.
    bool fitsInFaces() const {
        std::vector<Point> targets;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            targets.push_back(targetOn(tracks[i], settings));
            if (!tracks[i].holdsBetweenEnds(targets.back())) return false;
        }
        const std::size_t quads = closed ? tracks.size() : tracks.size() - 1;
        const auto cutOf = [&](const std::vector<Rung>& strip, std::size_t i) {
            return QuadCut{strip[i], strip[(i + 1) % strip.size()]};
        };
        // The second cut across each quad, where the strip crosses itself or an image crosses it.
        std::vector<std::optional<QuadCut>> crossing(quads);
        std::vector<std::pair<std::array<int, 4>, std::size_t>> quadAt;
        for (std::size_t i = 0; i < quads; ++i) quadAt.emplace_back(keyOf(cutOf(rungs, i)), i);
        std::sort(quadAt.begin(), quadAt.end());
        const auto addCut = [&](const QuadCut& cut) {
            const auto [first, last] =
                std::equal_range(quadAt.begin(), quadAt.end(), std::pair(keyOf(cut), std::size_t(0)),
                                 [](const auto& x, const auto& y) { return x.first < y.first; });
            for (auto quad = first; quad != last; ++quad) {
                if (sameCut(cut, cutOf(rungs, quad->second))) continue;
                std::optional<QuadCut>& other = crossing[quad->second];
                // A quad has two pairs of opposite sides, so no third cut can cross it.
                if (other && !sameCut(*other, cut)) return false;
                other = cut;
            }
            return true;
        };
        const auto visitedTwice = [](const auto& a, const auto& b) { return a.first == b.first; };
        if (std::adjacent_find(quadAt.begin(), quadAt.end(), visitedTwice) != quadAt.end()) {
            for (std::size_t i = 0; i < quads; ++i)
                if (!addCut(cutOf(rungs, i))) return false;
        }
        // The vertices of the images go where the symmetry takes those of the strip, which is where their own slides
        // would take them; each rung has one, in its middle.
        const std::vector<std::vector<Rung>> images = rungImages();
        std::unordered_map<std::uint64_t, Point> imageTargets;
        // Filled on the first look-up, which a closed strip without images never makes.
        std::unordered_map<std::uint64_t, std::size_t> rungAt;
        const auto targetOf = [&](const Rung& rung) -> std::optional<Point> {
            if (rungAt.empty())
                for (std::size_t i = 0; i < rungs.size(); ++i) rungAt.emplace(hashOf(rungs[i]), i);
            if (const auto own = rungAt.find(hashOf(rung)); own != rungAt.end()) return targets[own->second];
            if (const auto image = imageTargets.find(hashOf(rung)); image != imageTargets.end()) return image->second;
            return std::nullopt;
        };
        for (std::size_t k = 1; k < images.size(); ++k) {
            for (const Rung& rung : images[k]) {
                if (targetOf(rung)) continue;
                const TopoMeshVertex near = cage->getVert(rung[0]);
                const TopoMeshEdge edge = cage->getInternalMesh()->findEdge(near, cage->getVert(rung[1]));
                if (!edge) return false;
                imageTargets.emplace(hashOf(rung), targetOn(SlideTrack(near, edge), settings));
            }
            for (std::size_t i = 0; i < quads; ++i)
                if (!addCut(cutOf(images[k], i))) return false;
        }
        for (std::size_t i = 0; i < quads; ++i) {
            const std::size_t j = (i + 1) % tracks.size();
            if (!(crossing[i] ? splitsInFour(i, j, *crossing[i], targetOf) : splitsInTwo(i, j, targets))) return false;
        }
        for (const EndFace& face : endFaces) {
            std::vector<PieceCorner> polygon;
            for (std::size_t k = 0; k < face.corners.size(); ++k) {
                const int side = static_cast<int>(k);
                polygon.push_back({face.corners[k], side});
                if (const auto target = targetOf({face.ids[k], face.ids[(k + 1) % face.ids.size()]}))
                    polygon.push_back({*target, side});
            }
            if (!Outline(face.corners).holds(polygon)) return false;
        }
        return true;
    }

    /// Whether the quad between rungs i and j, cut once, gives two pieces that keep its way round.
    bool splitsInTwo(std::size_t i, std::size_t j, const std::vector<Point>& targets) const {
        const SlideTrack &a = tracks[i], &b = tracks[j];
        const Point &p = targets[i], &q = targets[j];
        // The quad's sides run from a's near end to its far end, on to b's far end, to b's near end and back.
        const Outline quad({a.nearEnd, a.farEnd, b.farEnd, b.nearEnd});
        return quad.holds({{a.nearEnd, 0}, {p}, {q, 2}, {b.nearEnd, 3}}) &&
               quad.holds({{p, 0}, {a.farEnd, 1}, {b.farEnd, 2}, {q}});
    }

    /// Whether the quad between rungs i and j, crossed by a second cut, gives four pieces that keep its way round.
    template <class TargetOf>
    bool splitsInFour(std::size_t i, std::size_t j, const QuadCut& other, const TargetOf& targetOf) const {
        const SlideTrack &a = tracks[i], &b = tracks[j];
        // The second cut runs from the quad's far side, between the far ends, to its near side.
        const auto onSide = [&](int from, int to) -> std::optional<Point> {
            for (const Rung& rung : other)
                if (keyOf(rung) == keyOf(Rung{from, to})) return targetOf(rung);
            return std::nullopt;
        };
        const std::optional<Point> far = onSide(rungs[i][1], rungs[j][1]), near = onSide(rungs[j][0], rungs[i][0]);
        const std::optional<Point> p = targetOf(rungs[i]), q = targetOf(rungs[j]);
        if (!far || !near || !p || !q) return false;
        const Point middle =
            skLinear::combine(skLinear::combine(a.nearEnd, a.farEnd), skLinear::combine(b.farEnd, b.nearEnd));
        const Outline quad({a.nearEnd, a.farEnd, b.farEnd, b.nearEnd});
        return quad.holds({{a.nearEnd, 0}, {*p}, {middle}, {*near, 3}}) &&
               quad.holds({{*p, 0}, {a.farEnd, 1}, {*far}, {middle}}) &&
               quad.holds({{middle}, {*far, 1}, {b.farEnd, 2}, {*q}}) &&
               quad.holds({{*near}, {middle}, {*q, 2}, {b.nearEnd, 3}});
    }

    bool insert() {
        // The kernel cuts through the middles of the rungs, wherever the slide then takes the cuts.
        if (!cage || inserted || !fitsInFaces()) return false;
        CageEdit edit(*cage, SubdivTopoManip::Revert);
        morphel::FnInsertEdge insertion;
        if (insertion.setSelection(edit.refs(ring, morphel::TopoType::Edge)) != morphel::Outcome::kSuccess ||
            !edit.commitIf(insertion.performInsertion(false, false, true, 0.5, edit.scope())))
            return false;
        newEdges = cageEdgesOf(*cage, insertion.getNewEdges());
        findNewVertices();
        inserted = true;
        return true;
    }

    /// Each lies in the middle of its rung.
    void findNewVertices() {
        std::vector<TopoMeshVertex> left = SubdivTopology(*cage).getVertices(newEdges);
        // They were made rung by rung, so each search ends at once.
        std::reverse(left.begin(), left.end());
        for (const SlideTrack& track : tracks) {
            const Point middle = skLinear::combine(track.nearEnd, track.farEnd);
            const auto found = std::find_if(left.rbegin(), left.rend(),
                                            [&](TopoMeshVertex v) { return skLinear::equivalent(v.point(), middle); });
            newVertices.push_back(found == left.rend() ? -1 : DataCage::getId(*found));
            if (found != left.rend()) left.erase(std::next(found).base());
        }
    }

    void slide() const {
        if (!inserted) return;
        SlideTargets targets;
        addSlideTargets(targets, *cage, newVertices, tracks, settings);
        SubdivMoveCV::moveCV(*cage, std::move(targets));
    }

    std::vector<Point> polyline(std::vector<Point> points, const AffineMatrix& matrix) const {
        if (closed) points.push_back(points.front());
        return transformed(std::move(points), matrix);
    }

    std::vector<Point> ends(Point SlideTrack::*end) const {
        std::vector<Point> points;
        for (const SlideTrack& track : tracks) points.push_back(track.*end);
        return points;
    }
};

SubdivInsertEdgeLoop::SubdivInsertEdgeLoop() : mImpl(std::make_unique<SubdivInsertEdgeLoopImpl>()) {}
SubdivInsertEdgeLoop::SubdivInsertEdgeLoop(const SubdivInsertEdgeLoop&) = default;
SubdivInsertEdgeLoop::SubdivInsertEdgeLoop(SubdivInsertEdgeLoop&&) noexcept = default;
SubdivInsertEdgeLoop::~SubdivInsertEdgeLoop() = default;

bool SubdivInsertEdgeLoop::setParams(DataCage& cage, TopoMeshEdge edge, TopoMeshVertex vertex, double offset,
                                     SubdivInsertEdgeInsertType type, bool edgeFlow) {
    static_cast<LoopState&>(*mImpl) = {};
    if (DataCage::getId(edge) < 0 || (vertex != edge.vertex() && vertex != edge.endVertex())) return false;
    if (!isInQuad(edge) && !isInQuad(edge.twin())) return false;
    mImpl->cage = &cage;
    mImpl->settings = {offset, type, edgeFlow};
    mImpl->prepare(edge, vertex);
    return true;
}

bool SubdivInsertEdgeLoop::insertLoop() {
    if (!mImpl->insert()) return false;
    mImpl->slide();
    return true;
}

void SubdivInsertEdgeLoop::slideLoop(double offset) {
    mImpl->settings.offset = offset;
    mImpl->slide();
}

void SubdivInsertEdgeLoop::changeEdgeFlow(bool edgeFlow) {
    mImpl->settings.edgeFlow = edgeFlow;
    mImpl->slide();
}

void SubdivInsertEdgeLoop::changeInsertType(SubdivInsertEdgeInsertType type) {
    mImpl->settings.type = type;
    mImpl->slide();
}

const std::vector<Point> SubdivInsertEdgeLoop::getPreviewPoints(const AffineMatrix& matrix) const {
    return mImpl->polyline(mImpl->previewPoints, matrix);
}

const std::vector<Point> SubdivInsertEdgeLoop::getManipNegativePoints(const AffineMatrix& matrix) const {
    return mImpl->polyline(mImpl->ends(&SlideTrack::nearEnd), matrix);
}

const std::vector<Point> SubdivInsertEdgeLoop::getManipPositivePoints(const AffineMatrix& matrix) const {
    return mImpl->polyline(mImpl->ends(&SlideTrack::farEnd), matrix);
}

const std::vector<TopoMeshEdge>& SubdivInsertEdgeLoop::getNewEdges() const { return mImpl->newEdges; }

}  // namespace skVek
