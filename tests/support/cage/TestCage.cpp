/*
 * Builds subdivision cages for tests and checks that the mesh a cage shows agrees with the kernel
 * surface behind it. A cage is made from polygons in a context of its own, and `isConsistent` runs
 * a `Validator` over it at any later state. That check compares the id tables with the kernel
 * first, then walks vertices, faces and half-edges, looks each one up by its id on both sides, and
 * stops at the first difference. `snapshot` compares nothing itself: it writes the mesh as text,
 * so that two states can be compared as strings.
 */
#include "TestCage.h"

#include <morphels/chain.h>
#include <morphels/elements.h>
#include <morphels/queries.h>

#include <map>
#include <sstream>
#include <stdexcept>

namespace fixtures {
namespace {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using Cage = skVom::SubdivControlCage;

/// Compares a cage with its kernel surface, and throws at the first difference.
class Validator {
public:
    explicit Validator(const Cage& cage)
        : mCage(cage),
          mLock(morphels_acquireChainLock(cage.getAlg()->getConstSurface().get(), 0), morphels_destroyChainLock),
          mSurface(morphels_ChainLock_surface(mLock.get())) {}

    void run() const {
        const sk::Reference<skGeom::TopoMesh> mesh = mCage.getMesh();
        // Without a kernel surface there are no ids to look up, so the only sound mesh is one with
        // no vertices.
        if (!mSurface)
            return require(mesh->numVertices() == 0, "a mesh without a surface, vertices:", mesh->numVertices());
        checkTable(mesh->numFaces(), morphels_TopoType::Face, &Cage::getFace);
        checkTable(mesh->numEdges(), morphels_TopoType::Link, &Cage::getEdge);
        checkTable(mesh->numVertices(), morphels_TopoType::Vert, &Cage::getVert);
        int leavingEdges = 0;
        // A half-edge leaves exactly one vertex, so the valences must add up to the number of
        // half-edges. A smaller sum means that some half-edge is not counted at its start vertex.
        for (TopoMeshVertex vertex : mesh->vertices()) {
            check(vertex);
            leavingEdges += vertex.valence();
        }
        require(leavingEdges == mesh->numEdges(), "half-edges found at vertices:", leavingEdges);
        for (TopoMeshFace face : mesh->faces()) check(face);
        for (TopoMeshEdge edge : mesh->edges()) check(edge);
        checkListedVerts(morphels_FnTopology_getBorderVerts, [&](morphels_Index vert) {
            return morphels_Vert_functionalValence(mSurface, vert) > morphels_Vert_valence(mSurface, vert);
        });
        checkListedVerts(morphels_FnCrease_getCreasedVerts,
                         [&](morphels_Index vert) { return morphels_FnCrease_isCreased_VertI(mSurface, vert); });
    }

private:
    static void require(bool holds, const char* fault, int number) {
        if (!holds) throw std::runtime_error(std::string(fault) + ' ' + std::to_string(number));
    }

    template <class Handle>
    void checkTable(int count, morphels_TopoType type, Handle (Cage::*lookUp)(int) const) const {
        // The loop below includes `end` itself, so a table that still answers just past the last
        // id is caught too.
        const int end = static_cast<int>(morphels_MorphelSurface_topoEnd(mSurface, type));
        for (int id = 0; id <= end; ++id) {
            // The mesh has no half-edge for a kernel link on the border. The lookup must then give
            // a null handle, whose id is -1, just as for an id that does not exist.
            const bool shown = morphels_MorphelSurface_exists(mSurface, id, type) &&
                               !(type == morphels_TopoType::Link && morphels_Link_isOnBorder(mSurface, id));
            require(Cage::getId((mCage.*lookUp)(id)) == (shown ? id : -1), "wrong table entry at id", id);
            // Every shown element takes one off the mesh's own count. With 5 mesh faces and 4 in
            // the kernel, 1 is left over and the check after the loop throws.
            count -= shown;
        }
        require(count == 0, "mesh elements that the kernel lacks:", count);
    }

    void check(TopoMeshVertex vertex) const {
        const int id = Cage::getId(vertex);
        // Looking the id up must lead back to this very vertex, so two vertices with the same id
        // cannot both pass. A vertex without an edge fails as well.
        require(mCage.getVert(id) == vertex && vertex.edge(), "stray vertex", id);
        morphels_Point point;
        morphels_FnGrip_getVertPoint(mSurface, id, &point);
        // Kernel points are homogeneous: (2, 4, 6) with w = 2 is the mesh point (1, 2, 3). A w of
        // 0 counts as 1, which avoids the division by zero.
        const double weight = point.w == 0 ? 1 : point.w;
        require(vertex.point() == skLinear::Point(point.x / weight, point.y / weight, point.z / weight),
                "wrong point of vertex", id);
    }

    void check(TopoMeshFace face) const {
        const int id = Cage::getId(face);
        require(mCage.getFace(id) == face, "stray face", id);
        std::vector<morphels_Index> loop;
        for (TopoMeshEdge edge : face.edges()) loop.push_back(Cage::getId(edge));
        // The comparison covers order and start as well as content: 4, 5, 3 does not match 3, 4,
        // 5, although it is the same cycle.
        std::vector<morphels_Index> links(morphels_Face_linkCount(mSurface, id));
        std::uint64_t count = 0;
        morphels_getFaceLinks(mSurface, id, links.data(), links.size(), &count);
        require(loop == links, "wrong loop of face", id);
    }

    void check(TopoMeshEdge edge) const {
        const int id = Cage::getId(edge);
        require(mCage.getEdge(id) == edge && edge.next().prev() == edge, "stray half-edge", id);
        require(mCage.getFace(morphels_Link_face(mSurface, id)) == edge.face(), "wrong face of half-edge", id);
        require(mCage.getVert(morphels_Link_vert(mSurface, id)) == edge.vertex(), "wrong start of half-edge", id);

        // On the border the opposite link has no half-edge, so the lookup gives null and the twin
        // must be null too. The end vertex is read from the opposite link, which works with or
        // without a twin.
        const morphels_Index opposite = morphels_Link_opp(mSurface, id);
        require(morphels_Link_opp(mSurface, opposite) == static_cast<morphels_Index>(id), "unpaired link", id);
        require(mCage.getEdge(opposite) == edge.twin(), "wrong twin of half-edge", id);
        require(mCage.getVert(morphels_Link_vert(mSurface, opposite)) == edge.endVertex(), "wrong end of half-edge",
                id);

        // The two links of a kernel edge share one origin link, and only the half-edge of that
        // link may be flagged primary. If the origin link lies on the border, its lookup is null
        // and the remaining half-edge must not be flagged.
        const morphels_Index kernelEdge = morphels_Link_edge(mSurface, id);
        const bool primary = mCage.getEdge(morphels_Edge_originLink(mSurface, kernelEdge)) == edge;
        require(skVom::subdivTopo::edgeRecord(edge).primary == primary, "wrong primary flag of half-edge", id);
        require(skVom::isCreased(edge) == morphels_FnCrease_isCreased_EdgeI(mSurface, kernelEdge),
                "wrong crease flag of half-edge", id);
    }

    /// The kernel keeps lists of some vertices, which must hold those that have the property, in ascending order.
    template <class Has>
    void checkListedVerts(bool (*list)(const morphels_Surface*, morphels_Index*, std::uint64_t, std::uint64_t*),
                          Has has) const {
        // Built by testing every existing vertex in turn, so it is in ascending order, and a
        // kernel list with the same vertices in another order fails.
        std::vector<morphels_Index> expected;
        const morphels_Index end = morphels_MorphelSurface_topoEnd(mSurface, morphels_TopoType::Vert);
        for (morphels_Index vert = 0; vert < end; ++vert)
            if (morphels_Vert_exists(mSurface, vert) && has(vert)) expected.push_back(vert);
        std::vector<morphels_Index> listed(expected.size());
        std::uint64_t count = 0;
        require(list(mSurface, listed.data(), listed.size(), &count) && listed == expected,
                "wrong list of vertices, of length", static_cast<int>(count));
    }

    const Cage& mCage;
    // Held for the whole life of the validator, because `mSurface` is obtained from it. Members
    // are initialised in the order of declaration, so this one must stay before `mSurface`.
    std::unique_ptr<morphels_ChainLock, void (*)(morphels_ChainLock*)> mLock;
    const morphels_Surface* mSurface;
};

}  // namespace

// The context is declared before the cage and therefore destroyed after it, so the algorithm side
// never outlives the context it is given here.
TestCage::TestCage()
    : mContext(skVek::createSubdivContext(), skVek::deleteSubdivContext), mCage(skVek::createSubdivControlCage()) {
    alg().setContext(mContext.get());
}

// The delegated constructor has finished by the time this body throws, so the destructor still
// runs and frees the cage and the context.
TestCage::TestCage(const Polygons& polygons) : TestCage() {
    if (!alg().resetControlCageToMesh(topoMeshOf(polygons).get()))
        throw std::runtime_error("the polygons give no cage");
}

std::vector<TopoMeshFace> TestCage::faces(std::initializer_list<int> ids) const {
    std::vector<TopoMeshFace> faces;
    for (int id : ids) faces.push_back(face(id));
    return faces;
}

std::vector<TopoMeshFace> TestCage::allFaces() const {
    std::vector<TopoMeshFace> faces;
    for (TopoMeshFace face : mesh().faces()) faces.push_back(face);
    return faces;
}

// These are half-edges: an inner edge appears twice, once for each direction, and a border edge
// once.
std::vector<TopoMeshEdge> TestCage::allEdges() const {
    std::vector<TopoMeshEdge> edges;
    for (TopoMeshEdge edge : mesh().edges()) edges.push_back(edge);
    return edges;
}

std::vector<TopoMeshVertex> TestCage::allVertices() const {
    std::vector<TopoMeshVertex> vertices;
    for (TopoMeshVertex vertex : mesh().vertices()) vertices.push_back(vertex);
    return vertices;
}

std::string snapshot(const Cage& cage) {
    const sk::Reference<skGeom::TopoMesh> mesh = cage.getMesh();
    // The maps sort by id, so the text does not depend on the order in which the mesh lists its
    // elements.
    std::map<int, skLinear::Point> points;
    for (TopoMeshVertex vertex : mesh->vertices()) points[Cage::getId(vertex)] = vertex.point();
    std::map<int, TopoMeshFace> faces;
    for (TopoMeshFace face : mesh->faces()) faces[Cage::getId(face)] = face;

    std::ostringstream text;
    // 17 significant digits are enough to tell any two different doubles apart.
    text.precision(17);
    for (const auto& [id, point] : points)
        text << 'v' << id << ' ' << point[0] << ' ' << point[1] << ' ' << point[2] << '\n';
    for (const auto& [id, face] : faces) {
        text << 'f' << id;
        // The loop starts at the face's first edge, so a rotated loop gives a different text. A
        // primary, creased border half-edge 7 from vertex 2 reads "v2 e7/-1pc".
        for (TopoMeshEdge edge : face.edges()) {
            text << " v" << Cage::getId(edge.vertex()) << " e" << Cage::getId(edge) << '/' << Cage::getId(edge.twin())
                 << (skVom::subdivTopo::edgeRecord(edge).primary ? "p" : "") << (skVom::isCreased(edge) ? "c" : "");
        }
        text << '\n';
    }
    return text.str();
}

// The validator, and with it the chain lock, lives only for the one statement. Its exception
// becomes a test failure with the same message; exceptions other than std::runtime_error pass
// through.
testing::AssertionResult isConsistent(const Cage& cage) {
    try {
        Validator(cage).run();
    } catch (const std::runtime_error& fault) {
        return testing::AssertionFailure() << fault.what();
    }
    return testing::AssertionSuccess();
}

}  // namespace fixtures
