/*
 * Drives the mesh editor through fixed and random edits and checks the links, counts and symmetry
 * maps left behind. Sheet builds a small grid with known numbers, on which the expected indices
 * rest. isSound rebuilds the mesh from its tables and compares the two index by index, while
 * isSymmetric follows the links through the reflections. Whole meshes are checked after a call of
 * settle, and a symmetric edit is settled only once its images are done as well.
 */
#include <gmock/gmock.h>

#include <functional>
#include <random>

#include "store/Matching.h"
#include "store/Symmetry.h"
#include "store/Tables.h"

namespace morphels {
namespace {

using testing::AssertionFailure;
using testing::ElementsAre;

/// The tables pass the loader's checks and give the same borders and manifold count, and the counts are right.
testing::AssertionResult isSound(const Mesh& mesh) {
    const std::optional<Mesh> rebuilt = meshFromTables(tablesOf(mesh));
    if (!rebuilt) return AssertionFailure() << "inconsistent links";
    if (rebuilt->nonManifoldVerts != mesh.nonManifoldVerts) return AssertionFailure() << "manifold count";
    // The creased vertices are gathered from the flags, so that the mesh's own list and the flags
    // check one another.
    Indices creased = mesh.all(Kind::Vert);
    std::erase_if(creased, [&](Index vert) { return !mesh.verts[vert].creased; });
    if (rebuilt->allBorderVerts() != mesh.allBorderVerts() || mesh.allCreasedVerts() != creased)
        return AssertionFailure() << "lists of vertices";
    if (rebuilt->verts.count != mesh.verts.count || rebuilt->faces.count != mesh.faces.count ||
        rebuilt->links.count != mesh.links.count || mesh.all(Kind::Edge).size() != rebuilt->edges.count ||
        mesh.edges.count != rebuilt->edges.count)
        return AssertionFailure() << "element counts";
    for (const Index link : mesh.all(Kind::Link)) {
        // Indices must survive the trip through the tables unchanged. An edge may name either of
        // its two links as origin, so that one is only checked against the pair.
        if (mesh.next(link) != rebuilt->next(link) || mesh.face(link) != rebuilt->face(link) ||
            mesh.valence(mesh.from(link)) != rebuilt->valence(mesh.from(link)) ||
            (mesh.originLink(mesh.edge(link)) != link && mesh.originLink(mesh.edge(link)) != mesh.opp(link)))
            return AssertionFailure() << "link " << link;
    }
    return testing::AssertionSuccess();
}

/// Every reflection is valid and takes each link onto the reflected one.
testing::AssertionResult isSymmetric(const Mesh& mesh) {
    for (const Reflection& r : mesh.reflections) {
        if (!r.valid) return AssertionFailure() << "broken reflection";
        for (const Index link : mesh.all(Kind::Link)) {
            const Index image = imageOf(mesh, r, {link, Kind::Link});
            // A mirror reverses the winding, so the image of a link from a to b runs from the
            // image of b to that of a, and the start is looked up at its far end. A rotation keeps
            // the direction.
            const Index vert = imageOf(mesh, r, {mesh.from(link), Kind::Vert});
            if (!mesh.exists(Kind::Link, image) || vert != (r.isMirror() ? mesh.to(image) : mesh.from(image)) ||
                length(r.mapPoint(mesh.points[mesh.from(link)]) - mesh.points[vert]) > 1e-9)
                return AssertionFailure() << "link " << link;
        }
    }
    return testing::AssertionSuccess();
}

// Gives a mirror across the plane normal to the axis when turns is 0, and otherwise a rotation
// about the axis, for example by quarter turns for 4.
Reflection motion(Vec3 axis, std::uint32_t turns = 0) {
    Reflection r;
    r.type = turns ? Reflection::Type::Radial : Reflection::Type::Axial;
    r.order = turns ? turns : 2;
    r.axis = axis;
    return r;
}

/// Unit squares about the origin. Vertex (x, y) is number y * (columns + 1) + x, face (x, y) is y * columns + x.
struct Sheet {
    Sheet(Index columns, Index rows) {
        for (Index y = 0; y <= rows; ++y)
            for (Index x = 0; x <= columns; ++x) editor.addVertex({x - columns / 2.0, y - rows / 2.0, 0});
        for (Index y = 0; y < rows; ++y) {
            // v is the corner of least x and y, and the corners run counter-clockwise from it: on
            // a sheet of 2 by 1, face 0 is 0, 1, 4, 3.
            for (Index x = 0, v = y * (columns + 1); x < columns; ++x, ++v)
                editor.addFace(Indices{v, v + 1, v + columns + 2, v + columns + 1});
        }
        editor.settle();
    }

    /// {vertices, edges, faces}.
    std::vector<std::uint32_t> counts() {
        editor.settle();
        EXPECT_TRUE(isSound(mesh));
        return {mesh.verts.count, mesh.edges.count, mesh.faces.count};
    }
    Index edge(Index a, Index b) const { return mesh.edge(mesh.findLink(a, b)); }

    Mesh mesh;
    EditLog log;
    // Declared after the mesh and the log, since members are initialised in this order and the
    // editor is built on both.
    Editor editor{mesh, log};
};

TEST(PersistentArray, CopiesAreIndependentAndDifferWhereWritten) {
    PersistentArray<int> first;
    first.edit(3) = 1;
    PersistentArray<int> second = first;
    for (const std::uint32_t index : {4u, 70u, 300000u, 0xFFFFFFF0u}) second.edit(index) = 2;
    // Writes the value that is already there, so index 3 must not count as a difference.
    second.edit(3) = 1;
    EXPECT_EQ(first[4], 0);
    EXPECT_EQ(second[300000], 2);
    Indices found;
    first.forEachDifference(second, [&](Index i) { found.push_back(i); });
    EXPECT_THAT(found, ElementsAre(4, 70, 300000, 0xFFFFFFF0));
}

TEST(Editor, SplitsAndUndoesTheSplit) {
    Sheet s(2, 1);
    s.editor.setEdgeCrease(s.edge(1, 4), true);
    const Index middle = s.editor.splitEdge(s.edge(1, 4), 0.25);
    EXPECT_EQ(s.mesh.points[middle], (Vec3{0, -0.25, 0}));
    EXPECT_TRUE(s.mesh.edges[s.edge(1, middle)].creased && s.mesh.edges[s.edge(middle, 4)].creased);
    // Corners 0 and 1 are neighbours, and a cut between them would double the edge they share, so
    // it is refused.
    EXPECT_EQ(s.editor.splitFace(s.mesh.corner(0, 0), s.mesh.corner(0, 1)), kNone);
    const Index cut = s.editor.splitFace(s.mesh.corner(0, 0), s.mesh.corner(0, middle));
    EXPECT_EQ(cut, s.mesh.findLink(0, middle));
    EXPECT_THAT(s.counts(), ElementsAre(7, 9, 3));
    // The joined face keeps the index 0 although 2 is named first. With only two edges left at the
    // middle vertex, its removal then makes them one again.
    EXPECT_EQ(s.editor.mergeFaces(Indices{2, 0}), 0u);
    EXPECT_TRUE(s.editor.removeVertex(middle));
    EXPECT_THAT(s.counts(), ElementsAre(6, 7, 2));
    EXPECT_THAT(s.mesh.faceVerts(0), ElementsAre(0, 1, 4, 3));
}

TEST(Editor, HoldsABowTieBetweenTheTwoWeldsOfAnEdge) {
    Sheet s(2, 1);
    const Index link = s.mesh.findLink(1, 4);
    s.editor.cutEdge(link);
    // After the cut the squares still share their corners. The two calls part vertex 1, the start
    // of the link, and then vertex 4, the start of the next one.
    const Index low = s.editor.splitVertex(link);
    const Index high = s.editor.splitVertex(s.mesh.next(link));
    EXPECT_THAT(s.counts(), ElementsAre(8, 8, 2));
    // The squares now touch in one vertex with four edges, which is not manifold until the second
    // weld brings the two copies of the edge together.
    s.editor.mergeVertices(1, low);
    EXPECT_THAT(s.counts(), ElementsAre(7, 8, 2));
    EXPECT_FALSE(s.mesh.isManifold());
    EXPECT_EQ(s.mesh.ring(1).size(), 4u);
    s.editor.mergeVertices(4, high);
    EXPECT_THAT(s.counts(), ElementsAre(6, 7, 2));
    EXPECT_TRUE(s.mesh.isManifold());
}

TEST(Editor, CollapsesEdgesAndRefusesToMergeARing) {
    Sheet s(3, 3);
    // These are the eight faces round the middle one. Their union has a hole, which a face with a
    // single outline cannot describe.
    EXPECT_EQ(s.editor.mergeFaces(Indices{0, 1, 2, 3, 5, 6, 7, 8}), kNone);
    s.editor.mergeVertices(5, 6);
    EXPECT_THAT(s.counts(), ElementsAre(15, 23, 9));
    // The first collapse cost one vertex and one edge and left the middle face as the triangle 5,
    // 10, 9. Now that face loses its width and goes, along with edge 9-10 and one of its two
    // coinciding sides.
    s.editor.mergeVertices(9, 10);
    EXPECT_THAT(s.counts(), ElementsAre(14, 21, 8));
    EXPECT_TRUE(s.mesh.isManifold());
}

// An edit may be refused; what counts is that the mesh is sound afterwards. The raw numbers of
// mt19937 are the same on every platform, unlike those of the standard distributions, so a failure
// can be replayed from its seed and step.
TEST(Editor, StaysSoundThroughRandomEdits) {
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        Sheet s(4, 4);
        for (int step = 0; step < 40 && s.mesh.faces.count > 0; ++step) {
            // Checked again after the edit, to show that writing to the mesh leaves an earlier
            // copy alone.
            const Mesh before = s.mesh;
            const Indices faces = s.mesh.all(Kind::Face);
            const Index face = faces[random() % faces.size()];
            const Indices links = s.mesh.faceLinks(face);
            const Index link = links[random() % links.size()];
            const Index other = s.mesh.face(s.mesh.opp(link));
            const unsigned edit = random() % 11;
            switch (edit) {
                case 0:
                    s.editor.splitEdge(s.mesh.edge(link), 0.5);
                    break;
                case 1:
                    s.editor.splitFace(link, links[random() % links.size()]);
                    break;
                case 2:
                    s.editor.mergeFaces(Indices{face, other == kNone ? face : other});
                    break;
                case 3:
                    s.editor.removeVertex(s.mesh.from(link));
                    break;
                case 4:
                    s.editor.cutEdge(link), s.editor.splitVertex(link);
                    break;
                case 5:
                    s.editor.mergeVertices(s.mesh.from(link), s.mesh.to(link));
                    break;
                case 6:
                    s.editor.mergeVertices(s.mesh.from(link), s.mesh.faceVerts(faces[random() % faces.size()])[0]);
                    break;
                case 7:
                    s.editor.removeFace(face);
                    break;
                case 8:
                    s.editor.replaceFace(face, Indices{s.mesh.from(link), s.mesh.to(link), s.editor.addVertex({})});
                    break;
                case 9:
                    s.editor.invertWinding();
                    break;
                default:
                    s.editor.compress();
            }
            s.editor.settle();
            ASSERT_TRUE(isSound(s.mesh)) << "seed " << seed << " step " << step << " edit " << edit;
            ASSERT_TRUE(isSound(before));
        }
    }
}

TEST(Symmetry, ExtendsItsMapsThroughRandomSymmetricEdits) {
    const std::vector<Reflection> groups[] = {{motion({1, 0, 0})},
                                              {motion({1, 0, 0}), motion({0, 1, 0})},
                                              {motion({0, 0, 1}, 4)},
                                              {motion({0, 0, 1}, 4), motion({1, 0, 0})}};
    for (unsigned seed = 0; seed < 32; ++seed) {
        std::mt19937 random(seed);
        // Four seeds in a row take the four groups on one size and the next four on the other:
        // side 3 has a face at the centre, side 4 a vertex.
        Sheet s(3 + seed / 4 % 2, 3 + seed / 4 % 2);
        for (const Reflection& r : groups[seed % 4]) ASSERT_GE(addReflection(s.editor, r), 0);
        for (int step = 0; step < 12 && s.mesh.faces.count > 0; ++step) {
            const Indices edges = s.mesh.all(Kind::Edge);
            const Index link = s.mesh.originLink(edges[random() % edges.size()]);
            // The images are gathered before the edit, while the maps still describe the mesh.
            const Indices faceImages = closure(s.mesh, Kind::Face, Indices{s.mesh.face(link)});
            const Indices edgeImages = closure(s.mesh, Kind::Edge, Indices{s.mesh.edge(link)});
            const unsigned edit = random() % 7;
            if (edit == 0)
                for (const Index face : faceImages) s.editor.removeFace(face);
            // The middle is the same from either end, so it does not matter if an image of the
            // edge runs the other way.
            if (edit == 1)
                for (const Index edge : edgeImages) s.editor.splitEdge(edge, 0.5);
            if (edit == 2)
                for (const Index edge : edgeImages) s.editor.cutEdge(s.mesh.originLink(edge));
            if (edit == 3)
                moveWithImages(s.editor, s.mesh.from(link), s.mesh.points[s.mesh.from(link)] + Vec3{0.1, 0.2, 0.3});
            if (edit == 4) s.editor.compress();
            for (const Index face : edit > 4 ? faceImages : Indices{}) {
                const Index hub = s.editor.addVertex(s.mesh.centre(Kind::Face, face));
                const Indices rim = s.mesh.faceVerts(face);
                s.editor.removeFace(face);
                for (std::size_t i = 0; i < rim.size(); ++i)
                    s.editor.addFace(Indices{rim[i], rim[(i + 1) % rim.size()], hub});
            }
            s.editor.settle();
            ASSERT_TRUE(isSound(s.mesh));
            ASSERT_TRUE(isSymmetric(s.mesh)) << "seed " << seed << " step " << step << " edit " << edit;
        }
    }
}

TEST(Symmetry, KeepsSeamVerticesOnTheirPlanes) {
    Sheet s(2, 2);
    addReflection(s.editor, motion({1, 0, 0}));
    addReflection(s.editor, motion({0, 1, 0}));
    // Vertex 4 lies on both planes, so only z = 3 is left of the target. Vertex 7 lies on x = 0
    // alone and takes vertex 1 along on the other side of y = 0.
    EXPECT_THAT(moveWithImages(s.editor, 4, {1, 2, 3}), ElementsAre(4));
    EXPECT_EQ(s.mesh.points[4], (Vec3{0, 0, 3}));
    EXPECT_THAT(moveWithImages(s.editor, 7, {1, 2, 3}), ElementsAre(7, 1));
    EXPECT_EQ(s.mesh.points[1], (Vec3{0, -2, 3}));
    EXPECT_TRUE(isOnSeam(s.mesh, {7, Kind::Vert}));
    EXPECT_FALSE(isOnSeam(s.mesh, {0, Kind::Vert}));

    const Element pair[] = {{0, Kind::Vert}, {1, Kind::Vert}};
    const std::vector<TupleImage> images = imagesOf(s.mesh, pair);
    ASSERT_EQ(images.size(), 4u);
    // The mirror in x takes corner 0 to 2 and leaves 1 in place. The last image applies both
    // mirrors, which together make a half turn and so count as not mirrored.
    EXPECT_THAT(images[1].indices, ElementsAre(2, 1));
    EXPECT_TRUE(images[1].mirrored);
    EXPECT_FALSE(images[3].mirrored);
}

TEST(Symmetry, IsBrokenByALopsidedEditButNotByAnUnrelatedPart) {
    const std::function<void(Sheet&)> lopsided[] = {
        [](Sheet& s) { s.editor.removeFace(0); },
        [](Sheet& s) { s.editor.splitEdge(s.edge(0, 1), 0.5); },
        [](Sheet& s) {
            s.editor.setPoint(0, {-1, -1, 0.01});
        },
    };
    for (const auto& edit : lopsided) {
        Sheet s(2, 2);
        // A plane tilted by a hundredth misses the vertices by too much. Nothing is added, so the
        // next reflection still gets the index 0.
        EXPECT_EQ(addReflection(s.editor, motion(unit({1, 0.01, 0}))), -1);
        ASSERT_EQ(addReflection(s.editor, motion({1, 0, 0})), 0);
        // A triangle off to one side, without a partner. It leaves the reflection valid and has no
        // image in the closure.
        const Index extra = s.editor.addFace(
            Indices{s.editor.addVertex({5, 0, 0}), s.editor.addVertex({6, 0, 0}), s.editor.addVertex({5, 1, 0})});
        s.editor.settle();
        EXPECT_TRUE(s.mesh.reflections[0].valid);
        EXPECT_THAT(closure(s.mesh, Kind::Face, Indices{0, extra}), ElementsAre(0, extra, 1));
        edit(s);
        s.editor.settle();
        EXPECT_FALSE(s.mesh.reflections[0].valid);
        EXPECT_THAT(closure(s.mesh, Kind::Face, Indices{2}), ElementsAre(2));
    }
}

TEST(Symmetry, IsFoundFromOneLinkAndMergedOnAppending) {
    Sheet s(2, 1);
    // A mirror swaps the ends of a link, so 0 to 1 is matched with 1 to 2, which takes 0 to 2 and
    // keeps 1.
    const auto maps = matchTopology(s.mesh, Reflection::Type::Axial, s.mesh.findLink(0, 1), s.mesh.findLink(1, 2));
    ASSERT_TRUE(maps);
    EXPECT_EQ(imageOf(s.mesh, *maps, {3, Kind::Vert}), 5u);
    // Here the map would swap 1 and 3 about the diagonal of face 0, and face 1 would fall beyond
    // the border edge 3-4.
    EXPECT_FALSE(matchTopology(s.mesh, Reflection::Type::Axial, s.mesh.findLink(0, 1), s.mesh.findLink(3, 0)));

    Sheet other(1, 1);
    addReflection(s.editor, motion({1, 0, 0}));
    addReflection(other.editor, motion({-1, 0, 0}));
    s.editor.append(other.mesh, true);
    // Nothing is welded, so the vertices add up to 6 + 4 = 10. Opposite axes describe the same
    // mirror, so one reflection remains.
    EXPECT_THAT(s.counts(), ElementsAre(10, 11, 3));
    EXPECT_EQ(s.mesh.reflections.size(), 1u);
    EXPECT_TRUE(isSymmetric(s.mesh));
}

}  // namespace
}  // namespace morphels
