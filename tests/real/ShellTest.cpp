/*
 * Takes real models through tessellation, splitting and stitching, and measures the results by
 * area, volume, sag and watertightness. Most checks start from loose faces, as they are and moved
 * away, and take their tolerance from paramsFor, so that it scales with the model. expectOneShell
 * carries the longest path: loose faces, optional preparation, stitching, division into connected
 * shells, then meshes of the one shell that must result.
 */
#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <quillory/ShellBoundaries.h>
#include <quillory/StitchSurfaces.h>
#include <quillory/mo_trim_face.h>
#include <quillory/tessKelpie.h>
#include <quillory/tessNK.h>

#include "MeshMeasures.h"
#include "RealModels.h"
#include "meshes.h"

namespace {

using fixtures::RealModel;

// A failed ASSERT inside check returns from check alone, so the remaining models are still tried.
void forEachModel(void (*check)(const RealModel&)) {
    const std::vector<std::string> names = fixtures::realModelNames();
    if (names.empty()) GTEST_SKIP() << fixtures::kNoRealModels;
    for (const std::string& name : names) {
        const RealModel model = *fixtures::readRealModel(name);
        for (const RealModel& variant : {model, disturbed(model)}) {
            SCOPED_TRACE(variant.name);
            check(variant);
        }
    }
}

/// The greatest distance of a triangle's centre from the surface, in any piece.
double greatestSag(const nk_shell* shell, const KPVPolygon& polygon) {
    double greatest = 0;
    int piece = 0;
    // The polygon's pieces are taken in the order of the shell's ring, one per face, so the two
    // must advance together.
    for (const nk_face* face : nk::ring(shell->first)) {
        const nk::Surface surface = nk::flatten(face->surface);
        const skGeom::CompactMesh& mesh = *polygon.getPolygonData(piece++)->getMesh();
        EXPECT_GT(mesh.getNumTriangles(), 0) << "face " << piece - 1 << " is lost";
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
            nk::Vec3 centre;
            nk::Vec2 uv;
            for (int k = 0; k < 3; ++k) {
                const int vertex = mesh.getTriangle(triangle)[k];
                centre += nk::toVec(skGeom::pointAt(mesh.getVertices(), vertex)) / 3;
                // The mean of the corners' parameters gives the search for the closest point a
                // start near the triangle's centre.
                uv = uv + nk::Vec2{mesh.getUVs()[2 * vertex], mesh.getUVs()[2 * vertex + 1]} / 3;
            }
            greatest = std::max(greatest, nk::closestPointNear(surface, centre, uv, surface.domain()).distance);
        }
    }
    return greatest;
}

KPVTessParams paramsFor(const RealModel& model) {
    KPVTessParams params;
    // A model with a diagonal of 200 gets a tolerance of 0.02.
    params.setTolerance(1e-4 * model.diagonal);
    return params;
}

TEST(RealModels, TessellateToTheirArea) {
    forEachModel([](const RealModel& model) {
        const auto shell = model.looseShell();
        const auto polygon = skVek::tessNK(shell.get(), paramsFor(model));
        ASSERT_TRUE(polygon);
        EXPECT_LE(greatestSag(shell.get(), *polygon), paramsFor(model).getTolerance());
        double area = 0;
        for (int piece = 0; piece < polygon->numPieces(); ++piece)
            area += meshes::area(*polygon->getPolygonData(piece)->getMesh());
        // A model without a recorded area is compared with its own result, so the check then
        // passes by itself.
        EXPECT_NEAR(area, model.area.value_or(area), 0.002 * area);
    });
}

TEST(RealModels, SpanTheirDiagonal) {
    const std::vector<std::string> names = fixtures::realModelNames();
    if (names.empty()) GTEST_SKIP() << fixtures::kNoRealModels;
    for (const std::string& name : names) {
        const RealModel model = *fixtures::readRealModel(name);
        const auto polygon = skVek::tessNK(model.looseShell().get(), paramsFor(model));
        ASSERT_TRUE(polygon);
        nk::Box box;
        for (int piece = 0; piece < polygon->numPieces(); ++piece) {
            const skGeom::CompactMesh& mesh = *polygon->getPolygonData(piece)->getMesh();
            for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex)
                box.add(nk::toVec(skGeom::pointAt(mesh.getVertices(), vertex)));
        }
        // The mesh's box falls short of the faces' by about the chordal tolerance at each corner.
        EXPECT_NEAR(box.diagonal(), model.diagonal, 4 * paramsFor(model).getTolerance()) << name;
    }
}

// The areas are signed, so an inner boundary running against the outer one is subtracted as a
// hole.
double parameterArea(const nk_face* faces) {
    double area = 0;
    for (const nk_face* face : nk::ring(faces))
        for (const nk_boundary* boundary : nk::ring(face->first)) area += nk::signedArea(boundary);
    return area;
}

TEST(RealModels, SplitIntoPiecesThatCoverEachFace) {
    forEachModel([](const RealModel& model) {
        std::size_t divided = 0;
        for (auto& loose : model.looseFaces()) {
            // Splitting can add faces to this one's ring, so ownership is given up here and the
            // whole list is freed at the end of the loop.
            nk_face* faces = loose.release();
            const double area = parameterArea(faces);
            const nk::Box box = nk::boxOf(faces->first);
            const nk::Vec3 size = box.max - box.min;
            // The line overshoots the box on both sides and is slanted. In a box from 0 to 1 it
            // runs from (-1, 0.1) to (2, 1), entering at height 0.4 and leaving at 0.7.
            const auto line = fixtures::curveRecord(
                nk::line(box.min + nk::Vec3{-size.x, 0.1 * size.y, 0}, box.max + nk::Vec3{size.x, 0, 0}, {0, 1}, 2));
            int newFaces = 0;
            MO_face_split_along_line(faces, line.get(), 1e-6, &newFaces, nullptr);
            divided += newFaces > 0;
            EXPECT_NEAR(parameterArea(faces), area, 1e-3 * size.x * size.y);
            nk_db_face_l(&faces);
        }
        // Trimming can keep the line from dividing a face, so only more than half of the faces
        // need to be divided.
        EXPECT_GT(2 * divided, model.faces.size());
    });
}

void expectOneShell(const RealModel& model, bool prepared) {
    // closed is optional: unset, the model is passed over; false, the shell is expected to have
    // open boundaries.
    if (!model.closed) return;
    const double tolerance = paramsFor(model).getTolerance();
    std::vector<skNK::NKSharedHandle<nk_face>> faces;
    for (auto& face : model.looseFaces()) faces.emplace_back(face.release());
    skVek::StitchSurfaces stitcher;
    // The preparations change the stitcher's settings or faces before the initial shell is
    // computed, so they stand ahead of that call.
    if (prepared) {
        stitcher.detachSingleCurveBoundaries();
        stitcher.detachPeriodicSurfaces();
        stitcher.collapseNearPoles(0.1 * tolerance);
        stitcher.cleanupTEdges(0.1 * tolerance);
    }
    stitcher.computeInitialShell(faces);
    stitcher.stitch(tolerance, nullptr);
    stitcher.divideShellByConnectivity();
    ASSERT_EQ(stitcher.getDividedShells().size(), 1u);
    nk_shell* shell = stitcher.getDividedShells().front().get();
    // Preparation may cut faces into more pieces, so the count may then exceed the model's.
    // Without it the count must match exactly.
    EXPECT_TRUE(nk_count(shell) == std::ssize(model.faces) || (prepared && nk_count(shell) > std::ssize(model.faces)));
    EXPECT_TRUE(fixtures::isValid(shell, 2 * tolerance));
    EXPECT_LE(greatestSag(shell, *skVek::tessKelpie(shell, paramsFor(model), false)), tolerance);

    skVek::ShellBoundaries boundaries(shell);
    boundaries.compute();
    EXPECT_EQ(boundaries.getNumBoundaries() == 0, *model.closed);
    if (!*model.closed) return;
    // Even a mesh a hundred times coarser must have no gaps, which shows that neighbouring faces
    // share the points along their common edge at either tolerance.
    EXPECT_TRUE(meshes::isWatertight(*skVek::tessKelpieForSTL(shell, 100 * tolerance, 0)));
    const auto mesh = skVek::tessKelpieForSTL(shell, tolerance, 0);
    EXPECT_TRUE(meshes::isWatertight(*mesh));
    const double volume = std::abs(meshes::volume(*mesh));
    // The absolute value makes the check independent of which way the shell's faces point.
    EXPECT_NEAR(volume, model.volume.value_or(volume), 0.003 * volume);
}

TEST(RealModels, StitchIntoOneWatertightShell) {
    forEachModel([](const RealModel& model) { expectOneShell(model, false); });
}

TEST(RealModels, StitchAsWellAfterEveryPreparation) {
    forEachModel([](const RealModel& model) { expectOneShell(model, true); });
}

}  // namespace
