#include <morphels/queries.h>
#include <quillory/SubdivInsertEdge.h>
#include <quillory/SubdivMoveCV.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "Sliding.h"
#include "morphel/FnInsertEdge.h"

namespace skVek {

using morphel::ChainIndexRef;
using morphel::FnInsertEdge;
using morphel::Outcome;
using morphel::SurfaceLock;
using morphel::TopoType;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using skLinear::AffineMatrix;
using skLinear::Point;
using skLinear::Vector;

namespace {

using Indices = std::vector<std::uint32_t>;

/// An offset of 0 would have no side.
constexpr double kLeastOffset = 0.0001;

ChainIndexRef edgeRef(const SurfaceLock& lock, int id) {
    return {lock.chain, lock.edgeOfLink(static_cast<std::uint32_t>(id))};
}

void keepLoopOf(TopoMeshEdge seed, std::vector<TopoMeshEdge>& edges, const DataCage& cage) {
    const SurfaceLock lock(currentSurface(cage));
    std::vector loop{edgeRef(lock, DataCage::getId(seed))};
    std::unordered_set<std::uint32_t> onLoop;
    if (morphel::selectLoop(loop).isSuccess())
        for (const ChainIndexRef& ref : loop) onLoop.insert(ref.element.index);
    std::erase_if(edges,
                  [&](TopoMeshEdge edge) { return !onLoop.count(edgeRef(lock, DataCage::getId(edge)).element.index); });
}

/// The edges of a path that are still to be joined to a chain, found by their ends.
class LooseEdges {
public:
    LooseEdges(const morphels_Surface* surface, morphel::RefArray edges) : mSurface(surface), mTaken(edges.size()) {
        mEnds.reserve(2 * edges.size());
        for (std::uint32_t i = 0; i < edges.size(); ++i) {
            const std::uint32_t edge = edges[i].element.index;
            const std::uint32_t origin = morphels_Link_vert(surface, morphels_Edge_originLink(surface, edge));
            const std::uint32_t other = morphels_Edge_getOther_VertI(surface, edge, origin);
            mEnds.push_back({origin, i, edge});
            if (other != origin) mEnds.push_back({other, i, edge});
        }
        std::sort(mEnds.begin(), mEnds.end(), [](const End& a, const End& b) {
            return std::tie(a.vert, a.position) < std::tie(b.vert, b.position);
        });
    }

    /// Takes the first edge in the path's order with an end at `vert`; its other end, or none when none is left.
    std::uint32_t takeAt(std::uint32_t vert) {
        auto end = std::lower_bound(mEnds.begin(), mEnds.end(), vert,
                                    [](const End& entry, std::uint32_t v) { return entry.vert < v; });
        for (; end != mEnds.end() && end->vert == vert; ++end) {
            if (mTaken[end->position]) continue;
            mTaken[end->position] = true;
            return morphels_Edge_getOther_VertI(mSurface, end->edge, vert);
        }
        return morphel::kNone;
    }

private:
    struct End {
        std::uint32_t vert;
        /// In the path.
        std::uint32_t position;
        std::uint32_t edge;
    };

    const morphels_Surface* mSurface;
    /// Sorted by vertex, then by position, so that the first untaken entry of a vertex is the edge to take.
    std::vector<End> mEnds;
    std::vector<bool> mTaken;
};

/// The vertices, in order, of the selected edges that hang together with the first that has a crossed edge on its
/// left, running its way.
std::deque<std::uint32_t> chainOf(const morphels_Surface* surface, morphel::RefArray selection,
                                  const Indices& crossed) {
    const std::unordered_set<std::uint32_t> isCrossed(crossed.begin(), crossed.end());
    std::deque<std::uint32_t> chain;
    auto seed = selection.begin();
    // The edges before the first that has a crossed edge on either side are left out.
    for (; chain.empty() && seed != selection.end(); ++seed) {
        const std::uint32_t origin = morphels_Edge_originLink(surface, seed->element.index);
        for (const std::uint32_t link : {origin, morphels_Link_opp(surface, origin)}) {
            const std::uint32_t next = morphels_Link_next(surface, link);
            if (chain.empty() && isCrossed.count(morphels_Link_edge(surface, next)))
                chain = {morphels_Link_vert(surface, link), morphels_Link_vert(surface, next)};
        }
    }
    if (chain.empty()) return chain;
    LooseEdges left(surface, {seed, selection.end()});
    for (std::uint32_t vert = 0; (vert = left.takeAt(chain.back())) != morphel::kNone;) chain.push_back(vert);
    for (std::uint32_t vert = 0; (vert = left.takeAt(chain.front())) != morphel::kNone;) chain.push_front(vert);
    return chain;
}

/// The edges that a cut on one side of the path crosses, in the path's order.
struct Side {
    Side() = default;
    Side(DataCage& cage, const std::deque<std::uint32_t>& chain, const Indices& crossed) {
        std::multimap<TopoMeshVertex, TopoMeshEdge> edgesAt;
        for (const TopoMeshEdge edge : cageEdgesOf(cage, crossed))
            edgesAt.insert({{edge.vertex(), edge}, {edge.endVertex(), edge}});
        for (const std::uint32_t centre : chain) {
            const auto [first, last] = edgesAt.equal_range(cage.getVert(static_cast<int>(centre)));
            for (auto entry = first; entry != last; ++entry) {
                centres.push_back(centre);
                crossedEdges.push_back(DataCage::getId(entry->second));
                tracks.emplace_back(entry->first, entry->second);
                if (entry != first) continue;
                centrePoints.push_back(tracks.back().nearEnd);
                farPoints.push_back(tracks.back().farEnd);
            }
        }
    }

    /// Adds the id of the vertex that the cut made on each track; -1 where it made none.
    void addNewVertices(std::vector<int>& vertices, const SurfaceLock& lock, const Indices& newEdges) const {
        std::unordered_set<std::uint32_t> made;
        morphel::TopoTopoMap list;
        for (const std::uint32_t edge : newEdges) {
            list.assignEdgeVerts(lock, edge);
            made.insert(list.begin(), list.end());
        }
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            int& nearest = vertices.emplace_back(-1);
            double leastDetour = std::numeric_limits<double>::infinity();
            list.assignVertEdges(lock, centres[i]);
            for (const std::uint32_t edge : list) {
                const morphel::VertIndex vert(morphels_Edge_getOther_VertI(lock.surface, edge, centres[i]));
                const morphel::HPoint p = lock.vertPointAt(vert).cartesian();
                const double detour = skLinear::distance(tracks[i].nearEnd, Point(p.x, p.y, p.z)) +
                                      skLinear::distance(tracks[i].farEnd, Point(p.x, p.y, p.z));
                if (!made.count(vert) || detour >= leastDetour) continue;
                nearest = static_cast<int>(vert.value);
                leastDetour = detour;
            }
        }
    }

    /// One for each crossed edge, of which a vertex has several where a border turns round a corner of its hole.
    Indices centres;
    /// The cage's ids of the crossed edges.
    std::vector<int> crossedEdges;
    std::vector<SlideTrack> tracks;
    /// One for each vertex of the path.
    std::vector<Point> centrePoints;
    std::vector<Point> farPoints;
};

/// Whether an edge lies on a mirror's seam, where the image of a cut is the cut on the other side.
bool touchesSeam(const SurfaceLock& lock, morphel::RefArray edges) {
    return std::any_of(edges.begin(), edges.end(), [&](const ChainIndexRef& edge) {
        const morphel::TopoTopoMap ends = lock.verts(edge).list;
        return std::all_of(ends.begin(), ends.end(), [&](std::uint32_t vert) {
            return morphels_CFnSymmetry_isOnBorder(lock.surface, vert, TopoType::Vert);
        });
    });
}

/// Whether a selected edge now ends at a vertex from `firstNew` on, which a cut made on it.
bool splitsPath(const SurfaceLock& lock, morphel::RefArray edges, std::uint32_t firstNew) {
    return std::any_of(edges.begin(), edges.end(), [&](const ChainIndexRef& edge) {
        const morphel::TopoTopoMap ends = lock.verts(edge).list;
        return std::any_of(ends.begin(), ends.end(), [&](std::uint32_t vert) { return vert >= firstNew; });
    });
}

/// A new vertex of a side where the flow puts it, on the edge it is made on.
struct Placed {
    /// The cage's id of the crossed edge.
    int edge;
    /// 1 for the first side, 2 for the second.
    int side;
    const SlideTrack* track;
    Point target;
};

/// Judges the edges and faces that new vertices reach, with those of the sides in a mask. The vertices are sorted by
/// edge.
class Judge {
public:
    using Entry = std::vector<Placed>::const_iterator;

    Judge(const std::vector<Placed>& placed, const std::vector<int>& path) : mPath(path.begin(), path.end()) {
        mOnEdges.reserve(placed.size());
        for (Entry group = placed.begin(); group != placed.end(); ++group)
            mOnEdges.try_emplace(group->edge, group, group).first->second.second = std::next(group);
    }

    /// Whether, on one edge, each vertex keeps the end it was made beside where cuts from both ends cross it.
    bool keepsApart(Entry begin, Entry end, int mask) {
        collect(begin, end, mask);
        for (const Placed* placed : mOnEdge) {
            const Vector along = placed->track->farEnd - placed->track->nearEnd;
            for (const Placed* other : mOnEdge)
                if (other->track->nearEnd != placed->track->nearEnd &&
                    dot(placed->target - placed->track->nearEnd, along) >=
                        dot(other->target - placed->track->nearEnd, along))
                    return false;
        }
        return true;
    }

    /// Whether the face with its new vertices is as sound as it was and, beside the path, cut into two that are.
    bool holds(skGeom::TopoMeshFace face, int mask) {
        mCorners.clear();
        mPolygon.clear();
        mCuts.clear();
        bool besidePath = false;
        for (const TopoMeshEdge edge : face.edges()) {
            const int side = static_cast<int>(mCorners.size());
            mCorners.push_back(edge.vertex().point());
            mPolygon.push_back({edge.vertex().point(), side});
            const int id = DataCage::getId(edge), twin = edge.twin() ? DataCage::getId(edge.twin()) : -1;
            besidePath = besidePath || mPath.count(id) || (twin >= 0 && mPath.count(twin));
            collect(id, mask);
            if (mOnEdge.empty() && twin >= 0) collect(twin, mask);
            const Vector along = edge.endVertex().point() - edge.vertex().point();
            std::sort(mOnEdge.begin(), mOnEdge.end(),
                      [&](const Placed* a, const Placed* b) { return dot(a->target - b->target, along) < 0; });
            for (const Placed* placed : mOnEdge) {
                mCuts.push_back(static_cast<std::ptrdiff_t>(mPolygon.size()));
                mPolygon.push_back({placed->target, side});
            }
        }
        const Outline outline(mCorners);
        if (!outline.holds(mPolygon)) return false;
        if (!besidePath || mCuts.size() != 2) return true;
        // The cut joins the two new vertices; one half holds the path's edge.
        mHalf.assign(mPolygon.begin() + mCuts[0], mPolygon.begin() + mCuts[1] + 1);
        mRest.assign(mPolygon.begin() + mCuts[1], mPolygon.end());
        mRest.insert(mRest.end(), mPolygon.begin(), mPolygon.begin() + mCuts[0] + 1);
        mHalf.back().side = mRest.back().side = PieceCorner::kAcross;
        return outline.holds(mHalf) && outline.holds(mRest);
    }

private:
    void collect(int edge, int mask) {
        const auto group = mOnEdges.find(edge);
        if (group == mOnEdges.end()) return mOnEdge.clear();
        collect(group->second.first, group->second.second, mask);
    }

    /// A closed path starts and ends at one vertex, which has its tracks twice; each is taken once.
    void collect(Entry begin, Entry end, int mask) {
        mOnEdge.clear();
        for (Entry placed = begin; placed != end; ++placed) {
            const auto same = [&](const Placed* other) { return other->track->nearEnd == placed->track->nearEnd; };
            if ((placed->side & mask) && std::none_of(mOnEdge.begin(), mOnEdge.end(), same))
                mOnEdge.push_back(&*placed);
        }
    }

    /// The vertices on each crossed edge.
    std::unordered_map<int, std::pair<Entry, Entry>> mOnEdges;
    std::unordered_set<int> mPath;
    std::vector<const Placed*> mOnEdge;
    std::vector<Point> mCorners;
    std::vector<PieceCorner> mPolygon;
    /// Where the new vertices stand in the polygon.
    std::vector<std::ptrdiff_t> mCuts;
    std::vector<PieceCorner> mHalf;
    std::vector<PieceCorner> mRest;
};

struct InsertState {
    /// Null until a path is selected.
    DataCage* cage = nullptr;
    /// Ids, unlike handles, outlast an undo.
    std::vector<int> selection;
    SlideSettings settings{kLeastOffset};
    bool bothSides = false;
    Side positive;
    Side negative;
    /// The ids of the vertices of the cut at the offset, and of the one opposite.
    std::array<std::vector<int>, 2> newVertices;
    std::vector<TopoMeshEdge> newEdges;
};

}  // namespace

struct SubdivInsertEdgeImpl : sk::ImplBase, InsertState {
    const Side& sideOf(double offset) const { return offset > 0 ? positive : negative; }

    void prepare() {
        const SurfaceLock lock(currentSurface(*cage));
        std::vector<ChainIndexRef> refs;
        for (const int id : selection) refs.push_back(edgeRef(lock, id));
        FnInsertEdge insertion;
        if (insertion.setSelection(refs) != Outcome::kSuccess) return;
        const Indices crossed = insertion.posEdges();
        const std::deque<std::uint32_t> chain = chainOf(lock.surface, refs, crossed);
        positive = Side(*cage, chain, crossed);
        negative = Side(*cage, chain, insertion.negEdges());
    }

    /// Which sides can be cut with their new vertices where the flow puts them: where each lies between the ends of its
    /// edge, two made on one edge from its two ends neither meet nor pass each other, each face that gets one is as
    /// sound as it was and keeps its way round, and each face beside the path is cut into two that are. The second side
    /// is judged together with the first where the first is cut, since they may share an edge or a face; otherwise
    /// alone. Each face is judged once for each side that reaches it.
    std::array<bool, 2> sidesThatFit(const Side& first, const Side* second) const {
        std::array<bool, 2> fits{true, second != nullptr};
        std::vector<Placed> placed;
        placed.reserve(first.tracks.size() + (second ? second->tracks.size() : 0));
        for (const auto& [side, mask] : {std::pair(&first, 1), {second, 2}}) {
            if (!side) continue;
            for (std::size_t i = 0; i < side->tracks.size(); ++i) {
                const Point target = targetOn(side->tracks[i], settings);
                if (!side->tracks[i].holdsBetweenEnds(target)) fits[mask - 1] = false;
                placed.push_back({side->crossedEdges[i], mask, &side->tracks[i], target});
            }
        }
        // The first side's vertices come first on each edge.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed& a, const Placed& b) { return a.edge < b.edge; });

        std::vector<std::pair<skGeom::TopoMeshFace, int>> faces;
        for (auto group = placed.begin(); group != placed.end();) {
            const auto end = std::find_if(group, placed.end(), [&](const Placed& p) { return p.edge != group->edge; });
            int sides = 0;
            for (auto entry = group; entry != end; ++entry) sides |= entry->side;
            const TopoMeshEdge edge = cage->getEdge(group->edge);
            for (const TopoMeshEdge half : {edge, edge.twin()})
                if (half) faces.emplace_back(half.face(), sides);
            group = end;
        }
        std::sort(faces.begin(), faces.end());
        for (std::size_t i = 0, j = 0; i < faces.size(); i = j) {
            for (j = i + 1; j < faces.size() && faces[j].first == faces[i].first; ++j)
                faces[i].second |= faces[j].second;
        }
        faces.erase(
            std::unique(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            faces.end());

        Judge judge(placed, selection);
        for (int side = 1; side <= 2; ++side) {
            bool& fit = fits[static_cast<std::size_t>(side - 1)];
            // A side judged with the first takes its vertices too.
            const int mask = side == 2 && fits[0] ? 3 : side;
            for (auto group = placed.begin(); fit && group != placed.end();) {
                const auto end =
                    std::find_if(group, placed.end(), [&](const Placed& p) { return p.edge != group->edge; });
                if (std::any_of(group, end, [&](const Placed& p) { return p.side == side; }))
                    fit = judge.keepsApart(group, end, mask);
                group = end;
            }
            for (std::size_t i = 0; fit && i < faces.size(); ++i)
                if (faces[i].second & side) fit = judge.holds(faces[i].first, mask);
        }
        return fits;
    }

    /// Whether the second side is cut too.
    bool cutsBothSides() const {
        if (!bothSides) return false;
        const SurfaceLock lock(currentSurface(*cage));
        std::vector<ChainIndexRef> refs;
        for (const int id : selection) refs.push_back(edgeRef(lock, id));
        return !touchesSeam(lock, refs);
    }

    bool insert() {
        // The kernel judges each side's cut at the straight offset, from where the flow takes the new vertices on; so
        // with edge flow each side is judged here, where they go, and one that would twist a face is not cut.
        const Side &first = sideOf(settings.offset), &second = sideOf(-settings.offset);
        const bool both = cutsBothSides();
        const auto [cutsFirst, cutsSecond] =
            settings.edgeFlow ? sidesThatFit(first, both ? &second : nullptr) : std::array{true, both};
        if (!cutsFirst && !cutsSecond) return false;
        // An image of the first side's cut may cross the path and split its edges, beside which the second side could
        // then no longer be cut; so under symmetry both sides are planned at once on the cage as it is.
        if (cutsFirst && cutsSecond && cage->getAlg()->symmetryCount() > 0 && cut(true, true, true)) return true;
        return cut(cutsFirst, cutsSecond, false);
    }

    /// Cuts the sides in one edit, apart or `together`.
    bool cut(bool cutsFirst, bool cutsSecond, bool together) {
        CageEdit edit(*cage, SubdivTopoManip::Revert);
        std::vector<ChainIndexRef> refs = edit.refs(selection, TopoType::Edge);
        const std::uint32_t firstNew = SurfaceLock(edit.surface()).vertsEndIndex().value;
        std::array<std::vector<int>, 2> vertices = newVertices;
        Indices edges;
        const auto cutSide = [&](double offset) {
            FnInsertEdge insertion;
            if (insertion.setSelection(refs) != Outcome::kSuccess) return false;
            insertion.performInsertion(false, together, settings.type == kDefault, offset, edit.scope({refs}));
            const Indices more = insertion.getNewEdges();
            if (!more.empty()) {
                const SurfaceLock lock(edit.surface());
                for (const double side : together ? std::vector{offset, -offset} : std::vector{offset})
                    sideOf(side).addNewVertices(vertices[side == settings.offset ? 0 : 1], lock, more);
            }
            edges.insert(edges.end(), more.begin(), more.end());
            return true;
        };
        if (cutsFirst && !cutSide(settings.offset)) return false;
        if (cutsSecond && !together && !splitsPath(SurfaceLock(edit.surface()), refs, firstNew))
            cutSide(-settings.offset);

        newEdges.clear();
        if (edges.empty() || !edit.commit()) return false;
        newVertices = std::move(vertices);
        newEdges = cageEdgesOf(*cage, edges);
        return true;
    }

    void slide() const {
        if (newEdges.empty()) return;
        SlideTargets targets;
        addSlideTargets(targets, *cage, newVertices[0], sideOf(settings.offset).tracks, settings);
        addSlideTargets(targets, *cage, newVertices[1], sideOf(-settings.offset).tracks, settings);
        SubdivMoveCV::moveCV(*cage, std::move(targets));
    }
};

SubdivInsertEdge::SubdivInsertEdge() : mImpl(std::make_unique<SubdivInsertEdgeImpl>()) {}
SubdivInsertEdge::SubdivInsertEdge(const SubdivInsertEdge&) = default;
SubdivInsertEdge::SubdivInsertEdge(SubdivInsertEdge&&) noexcept = default;
SubdivInsertEdge::~SubdivInsertEdge() = default;

bool SubdivInsertEdge::setParams(DataCage& cage, std::vector<TopoMeshEdge> edges, double offset,
                                 SubdivInsertEdgeInsertType type, bool bothSides, bool edgeFlow) {
    static_cast<InsertState&>(*mImpl) = {};
    filterSelection(edges, cage);
    if (edges.empty()) return false;
    mImpl->cage = &cage;
    for (const TopoMeshEdge edge : edges) mImpl->selection.push_back(DataCage::getId(edge));
    mImpl->settings = {offset != 0 ? offset : kLeastOffset, type, edgeFlow};
    mImpl->bothSides = bothSides;
    mImpl->prepare();
    return true;
}

bool SubdivInsertEdge::insert() {
    if (!mImpl->cage || !mImpl->insert()) return false;
    if (mImpl->settings.edgeFlow) mImpl->slide();
    return true;
}

void SubdivInsertEdge::slide(double offset) {
    mImpl->settings.offset = offset != 0 ? offset : kLeastOffset;
    mImpl->slide();
}

void SubdivInsertEdge::changeEdgeFlow(bool edgeFlow) {
    mImpl->settings.edgeFlow = edgeFlow;
    mImpl->slide();
}

void SubdivInsertEdge::changeInsertType(SubdivInsertEdgeInsertType type) {
    mImpl->settings.type = type;
    mImpl->slide();
}

void SubdivInsertEdge::filterSelection(std::vector<TopoMeshEdge>& edges, DataCage& cage) const {
    if (!edges.empty()) keepLoopOf(edges.front(), edges, cage);
}

bool SubdivInsertEdge::isValidSelection(const std::vector<TopoMeshEdge>& edges, DataCage& cage) const {
    std::vector<TopoMeshEdge> kept = edges;
    filterSelection(kept, cage);
    return !edges.empty() && kept.size() == edges.size();
}

bool SubdivInsertEdge::isValidSelection(const TopoMeshEdge& a, const TopoMeshEdge& b, DataCage& cage) const {
    return isValidSelection({b, a}, cage);
}

const std::vector<Point> SubdivInsertEdge::getManipCenterPoints(const AffineMatrix& matrix) const {
    return transformed(mImpl->positive.centrePoints, matrix);
}

const std::vector<Point> SubdivInsertEdge::getManipPositivePoints(const AffineMatrix& matrix) const {
    return transformed(mImpl->positive.farPoints, matrix);
}

const std::vector<Point> SubdivInsertEdge::getManipNegativePoints(const AffineMatrix& matrix) const {
    return transformed(mImpl->negative.farPoints, matrix);
}

const std::vector<TopoMeshEdge>& SubdivInsertEdge::getNewEdges() const { return mImpl->newEdges; }
double SubdivInsertEdge::getOffset() const { return mImpl->settings.offset; }

}  // namespace skVek
