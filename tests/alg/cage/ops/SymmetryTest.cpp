/*
 * Builds mirrored cages and checks that edits reach both sides, and that a symmetry can be found,
 * refused, moved, merged, removed and restored. SubdivSymmetry takes either two matching faces or
 * a Layer, which holds a type and lists of face, link and vertex ids. Those ids refer to the cage
 * as it was numbered when the layer was read, so a restore must come before anything that
 * renumbers it. While a symmetry is live, moving a vertex moves its image too, so the rounding
 * test removes it first.
 */
#include <gmock/gmock.h>
#include <quillory/MXReader.h>
#include <quillory/MXWriter.h>
#include <quillory/SubdivAppend.h>
#include <quillory/SubdivBevel.h>
#include <quillory/SubdivDelete.h>
#include <quillory/SubdivDeleteSymmetry.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivSymmetry.h>
#include <quillory/SubdivTransform.h>

#include <cmath>
#include <functional>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using skLinear::AffineMatrix;
using skLinear::Point;
using testing::ElementsAre;
using Layer = SubdivSymmetry::Layer;

// Ids come in mesh order, so two lists compare index by index as long as nothing renumbers the
// cage between them.
std::vector<int> vertexImages(const TestCage& cage, int reflection) {
    std::vector<int> ids;
    for (const auto vertex : cage.mesh().vertices())
        ids.push_back(cage.data().getId(getSymmetricVert(cage, vertex, reflection)));
    return ids;
}

/// The x of the face that a mirror's layer lists first, which is on the side of its normal.
double leadingX(const TestCage& cage) { return centreOf(cage.face(getSubdivSymmetryLayer(cage, 0).faces.at(0)))[0]; }

// A box 4 x 2 x 2 about the origin, split at x = 0 into 12 vertices and 10 faces. It is built
// without symmetry; the mirror is then found from its two end faces, the one at +x first.
struct MirroredBox : testing::Test {
    MirroredBox() {
        makeBox(cage, {}, {4, 2, 2}, 2, 1, 1, false, false, false);
        // ASSERT_TRUE would not compile here, because it returns from the function with an
        // expression, which a constructor may not do.
        EXPECT_TRUE(symmetry.symmetry(cage, faceAt(cage, {2, 0, 0}), faceAt(cage, {-2, 0, 0})));
    }

    const TestCage cage;
    SubdivSymmetry symmetry;
};

TEST_F(MirroredBox, HasImagesThatFollowAnEdit) {
    EXPECT_EQ(symmetry.getReflectionIndex(), 0);
    EXPECT_TRUE(cage.alg().hasSymmetry() && cage.alg().hasValidSymmetry() && SubdivDeleteSymmetry().hasSymmetry(cage));
    EXPECT_EQ(getSymmetricVert(cage, vertexAt(cage, {2, 1, 1}), 0), vertexAt(cage, {-2, 1, 1}));
    EXPECT_EQ(getSymmetricFace(cage, faceAt(cage, {-1, 0, 1}), 0), faceAt(cage, {1, 0, 1}));
    // An edge has two directed halves and the image comes back as the preferred one, so the
    // expected edge is normalised the same way.
    EXPECT_EQ(getSymmetricEdge(cage, edgeAt(cage, {2, 0, 1}), 0), skVom::getPreferredEdge(edgeAt(cage, {-2, 0, 1})));
    // What lies in the mirror plane has no image: the result is null, not the element itself.
    EXPECT_FALSE(getSymmetricVert(cage, vertexAt(cage, {0, 1, 1}), 0));
    EXPECT_FALSE(getSymmetricEdge(cage, edgeAt(cage, {0, 0, 1}), 0));
    EXPECT_FALSE(getSymmetricEdge(cage, {}, 0));
    for (const int missing : {-1, 1}) EXPECT_FALSE(getSymmetricFace(cage, cage.face(0), missing));

    // Only the right end is extruded, but the left follows. Each end adds 4 vertices, 4 faces and
    // a volume of 2 x 2 x 1, so 12, 10 and 16 become 20, 18 and 24.
    SubdivExtrudeFaces extrusion;
    extrusion.extrude(cage, {faceAt(cage, {2, 0, 0})});
    extrusion.offset({1, 0, 0}, 1);
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(20, 18));
    EXPECT_NEAR(volume(cage), 24, 1e-9);
    EXPECT_TRUE(faceAt(cage, {3, 0, 0}) && faceAt(cage, {-3, 0, 0}));
}

TEST_F(MirroredBox, RefusesWhatDoesNotMirror) {
    // Both faces are 2 x 2 and would mirror in a slanted plane, but the box is 4 long in x and 2
    // in z, so the rest does not follow.
    EXPECT_FALSE(symmetry.symmetry(cage, faceAt(cage, {2, 0, 0}), faceAt(cage, {1, 0, 1})));
    EXPECT_EQ(symmetry.getReflectionIndex(), -1);
    EXPECT_FALSE(symmetry.symmetry(cage, cage.face(0), {}));
    // Raising one of four corners by 0.001 lifts the centre of the top face to z = 1.00025, and
    // that is already too uneven to mirror with the bottom.
    SubdivMoveCV::moveCV(cage, {{vertexAt(cage, {2, 1, 1}), {2, 1, 1.001}}});
    EXPECT_FALSE(symmetry.symmetry(cage, faceAt(cage, {1, 0, -1}), faceAt(cage, {1, 0, 1.00025})));

    const std::function<void(Layer&)> damages[] = {
        [](Layer& layer) { layer.type = -1; },
        [](Layer& layer) { layer.verts.pop_back(); },
        [](Layer& layer) { layer.links[1] = 999; },
        [](Layer& layer) {
            // The fields are type, faces, links and verts, so this names three faces but gives one
            // link and two vertices.
            layer = {1, {0, 1, 2}, {0}, {0, 1}};
        },
    };
    for (const auto& damage : damages) {
        Layer layer = getSubdivSymmetryLayer(cage, 0);
        damage(layer);
        EXPECT_FALSE(isValidSymmetryLayer(cage, layer));
        EXPECT_FALSE(symmetry.symmetry(cage, layer));
    }
    for (const int missing : {-1, 1}) {
        EXPECT_EQ(getSubdivSymmetryLayer(cage, missing).type, -1);
        EXPECT_FALSE(SubdivDeleteSymmetry().deleteSymmetry(cage, missing));
    }
    // The refused attempts neither add a mirror nor remove the one from the fixture.
    EXPECT_EQ(cage.alg().symmetryCount(), 1);
}

TEST_F(MirroredBox, MovesWithItsPlane) {
    const std::string before = snapshot(cage);
    EXPECT_FALSE(transformSymmPlane(cage, {{0, 5, 0}, {0, 1, 0}}, 1));
    EXPECT_FALSE(transformSymmPlane(cage, {{0, NAN, 0}, {0, 1, 0}}, 0));
    // This is the plane x = 0 again, given by another point and the opposite normal, so the call
    // succeeds and changes nothing.
    EXPECT_TRUE(transformSymmPlane(cage, {{0, 7, 7}, {-1, 0, 0}}, 0));
    EXPECT_EQ(snapshot(cage), before);

    ASSERT_TRUE(transformSymmPlane(cage, {{0, 5, 0}, {0, 1, 0}}, 0));
    EXPECT_TRUE(cage.alg().hasValidSymmetry());
    EXPECT_NEAR(volume(cage), 16, 1e-9);
    for (const auto vertex : cage.mesh().vertices()) {
        const auto image = getSymmetricVert(cage, vertex, 0);
        // The plane is y = 5, so a vertex and its image add up to 10. A vertex on the plane has no
        // image and is added to itself, which requires y = 5.
        EXPECT_NEAR(vertex.point()[1] + (image ? image : vertex).point()[1], 10, 1e-9);
    }
}

// Naming the face at -x first makes the other box's mirror lead on the opposite side. Appending
// turns the layer of the source cage itself, and both boxes then share one mirror.
TEST_F(MirroredBox, TurnsAnOpposedMirrorRoundBeforeAppending) {
    const TestCage other;
    makeBox(other, {0, 9, 0}, {4, 2, 2}, 2, 1, 1, false, false, false);
    ASSERT_TRUE(symmetry.symmetry(other, faceAt(other, {-2, 9, 0}), faceAt(other, {2, 9, 0})));
    EXPECT_LT(leadingX(other), 0);
    SubdivAppend().append(cage, other);
    EXPECT_GT(leadingX(other), 0);
    EXPECT_EQ(cage.alg().symmetryCount(), 1);
    EXPECT_EQ(getSymmetricFace(cage, faceAt(cage, {2, 9, 0}), 0), faceAt(cage, {-2, 9, 0}));
}

TEST_F(MirroredBox, IsFrozenWhenRead) {
    MXReader reader;
    const TestCage copy;
    ASSERT_TRUE(reader.readMXMString(serializeAsMXM(cage, "")) && reader.assignSurfaceToControlCage(copy, 0));
    EXPECT_EQ(copy.counts(), cage.counts());
    EXPECT_FALSE(copy.alg().hasSymmetry());
    // With no live symmetry deletion reports success, even for index 3, whereas the mirrored box
    // refuses index 1.
    EXPECT_TRUE(SubdivDeleteSymmetry().deleteSymmetry(copy));
    EXPECT_TRUE(SubdivDeleteSymmetry().deleteSymmetry(copy, 3));
}

// Saves the layers and images of each shape, deletes the symmetry and adds the layers back in
// order. Index i must then give the same layer and the same images as before.
TEST(SymmetryLayers, RestoreEveryReflection) {
    using Cage = const TestCage&;
    const std::function<void(Cage)> shapes[] = {
        [](Cage c) {
            makeBox(c, {}, {2, 3, 4}, 1, 2, 3, true, true, true);
        },
        [](Cage c) {
            makePlane(c, {}, {2, 2}, 1, 2, true, true);
        },
        [](Cage c) { makeCylinder(c, {}, 1, 2, false, 6, 1, true, false, true, true, 2); },
        [](Cage c) { makeTorus(c, {}, 3, 1, 10, 3, false, true, true, true, 5); },
        [](Cage c) {  // The first part has no images, and the seed's corner lies beyond the plane.
            const TestCage box;
            makeBox(box, {}, {4, 2, 2}, 2, 1, 1, true, false, false);
            SubdivMoveCV::moveCV(box, {{box.face(0).edge().vertex(), {0.5, -1, -1}}});
            makeBox(c, {9, 9, 9}, {1, 1, 1}, 1, 1, 1, false, false, false);
            SubdivAppend().append(c, box);
        },
    };
    for (const auto& make : shapes) {
        SCOPED_TRACE(&make - shapes);
        const TestCage cage;
        make(cage);
        // Turning and moving the shape far away leaves rounding errors in the points, which the
        // restored symmetry has to tolerate. Layers are read afterwards, from the points that they
        // must match.
        SubdivTransform().transform(
            cage, AffineMatrix(AffineMatrix::identity).rotate({1, 2, 3}, 0.7).translate({1e5, -3e4, 7}), false);
        std::vector<Layer> layers = getSubdivSymmetryLayers(cage);
        ASSERT_FALSE(layers.empty());
        std::vector<std::vector<int>> images;
        for (int i = 0; i < cage.alg().symmetryCount(); ++i) images.push_back(vertexImages(cage, i));
        ASSERT_TRUE(SubdivDeleteSymmetry().deleteSymmetry(cage));
        EXPECT_TRUE(getSubdivSymmetryLayers(cage).empty());

        SubdivSymmetry symmetry;
        for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
            EXPECT_TRUE(isValidSymmetryLayer(cage, layers[i]));
            // Stops at a failure, since the checks below read reflection i.
            ASSERT_TRUE(symmetry.symmetry(cage, layers[i])) << i;
            EXPECT_EQ(symmetry.getReflectionIndex(), i);
            EXPECT_EQ(vertexImages(cage, i), images[i]);
            EXPECT_THAT(getSubdivSymmetryLayer(cage, i),
                        testing::FieldsAre(layers[i].type, layers[i].faces, layers[i].links, layers[i].verts));
        }
    }
}

// Both faces use the same three vertices in opposite order. The mirror is the plane of the sheet,
// so the faces swap while the vertices stay put.
TEST(Symmetry, IsFoundForADoubledSheetInItsMirror) {
    const TestCage cage(Polygons{{{0, 0, 1}, {3, 0, 1}, {1, 2, 1}}, {{0, 1, 2}, {2, 1, 0}}});
    ASSERT_TRUE(SubdivSymmetry().symmetry(cage, cage.face(0), cage.face(1)));
    EXPECT_EQ(getSymmetricFace(cage, cage.face(0), 0), cage.face(1));
}

TEST(Symmetry, OfSinglePrecisionPointsOutlastsABevel) {
    const TestCage cage;
    makeCylinder(cage, {}, 1, 2, false, 8, 1, true, true, true, false, 0);
    // This leaves folded faces, whose corners on the fold are neither convex nor concave.
    subdivDelete(cage, {}, {edgeAt(cage, {1, 0, 0}), edgeAt(cage, {0, 1, 0})}, {});
    SubdivTransform().transform(cage, AffineMatrix().rotate({1, 2, 3}, 0.7), false);
    std::vector<Layer> layers = getSubdivSymmetryLayers(cage);
    // The symmetry has to go before the rounding, or each move would also place the image and the
    // two sides would not be rounded on their own.
    SubdivDeleteSymmetry().deleteSymmetry(cage);
    for (const auto vertex : cage.mesh().vertices()) {
        Point rounded = vertex.point();
        for (int i = 0; i < 3; ++i) rounded[i] = static_cast<float>(rounded[i]);
        SubdivMoveCV::moveCV(cage, {{vertex, rounded}});
    }
    for (Layer& layer : layers) ASSERT_TRUE(SubdivSymmetry().symmetry(cage, layer));

    ASSERT_TRUE(SubdivBevel().bevel(cage, borderEdges(cage), 0.1, 3, false, 1));
    EXPECT_TRUE(cage.alg().hasValidSymmetry());
}

// Both triangles lie in y = 0, where a mirror in x and a half turn about z place the points alike.
// Moving vertex 1 to y = 1 tells them apart: its image goes to y = -1, as only the half turn does.
TEST(SymmetryLayers, FindAHalfTurnOfSeparateFlatParts) {
    const TestCage cage(
        Polygons{{{1, 0, 0}, {3, 0, 0}, {1, 0, 1}, {-1, 0, 0}, {-3, 0, 0}, {-1, 0, 1}}, {{0, 1, 2}, {3, 4, 5}}});
    Layer layer{1, {0, 1}, {cage.data().getId(cage.edge(0, 1)), cage.data().getId(cage.edge(3, 4))}, {0, 3}};
    ASSERT_TRUE(SubdivSymmetry().symmetry(cage, layer));
    SubdivMoveCV::moveCV(cage, {{cage.vertex(1), {3, 1, 2}}});
    EXPECT_EQ(vertexAt(cage, {-3, -1, 2}), cage.vertex(4));
}

}  // namespace
