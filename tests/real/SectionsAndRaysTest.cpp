/*
 * Cuts real models with planes and shoots rays at them, then compares section lengths and hit
 * distances with those stored with each model. Every model is tried as read and again after
 * disturbed has moved it. The tolerances follow the model's diagonal or the expected length.
 */
#include "RealModels.h"

#include <nk/ArcLength.h>
#include <nk/intersect_ray.h>
#include <quillory/NurbsSections.h>
#include <quillory/mo_trim_face.h>

using namespace fixtures;

namespace {

/// The distance to the first hit within a face, or -1.
double castRay(const std::vector<nk::Owned<nk_face>>& faces, const RealModel::Ray& ray, double tolerance) {
    double origin[3];
    double direction[3];
    ray.origin.store(origin);
    // With a direction of length 1, the parameter t of a hit is its distance from the origin.
    normalized(ray.direction).store(direction);
    double nearest = -1;
    for (const auto& face : faces) {
        nk_rsxd* hits = nullptr;
        EXPECT_EQ(nk_x_ray_srf_eps(origin, direction, face->surface, 0, tolerance, nullptr, &hits), 0);
        // The ray is intersected with the face's whole surface, so a hit counts only if its
        // parameters lie in the trimmed part. A nearer hit in a trimmed-off part must not hide a
        // farther valid one.
        for (const nk_rsxd* hit : nk::ring(hits))
            if ((nearest < 0 || hit->t < nearest) && TR_f_uv_active(face.get(), hit->uv[0], hit->uv[1]))
                nearest = hit->t;
        nk_db_rsxd(&hits);
    }
    return nearest;
}

/// Each model as it is, and turned and moved far away.
void forEachModel(void (*check)(const RealModel&)) {
    const std::vector<std::string> names = realModelNames();
    if (names.empty()) GTEST_SKIP() << kNoRealModels;
    for (const std::string& name : names) {
        const RealModel model = *readRealModel(name);
        for (const RealModel& variant : {model, disturbed(model)}) {
            SCOPED_TRACE(variant.name);
            check(variant);
        }
    }
}

}  // namespace

TEST(RealModels, HaveTheirSectionLengths) {
    forEachModel([](const RealModel& model) {
        const nk::Owned<nk_shell> shell = model.looseShell();
        // The handle refers to faces that the shell still owns. It has to let go of them at the
        // end, or both would free them.
        skNK::NKSharedHandle<nk_ob> faces(shell->first);
        for (const auto& [normal, at, expected] : model.sections) {
            // The plane passes through normal * at, so for a normal of length 1, at is its
            // distance from the origin.
            const skLinear::Vector direction(normal.x, normal.y, normal.z);
            skUtil::Progress progress;
            skVek::SplineList splines;
            skVek::NurbsArbitrarySections()(progress, faces, {{skLinear::Point(direction * at), direction}},
                                            1e-5 * model.diagonal, 0, splines, nullptr);
            double length = 0;
            for (const auto& spline : splines) length += nk_len_bs(spline.get(), 0, nullptr);
            EXPECT_NEAR(length, expected, 0.002 * expected)
                << "normal (" << normal.x << ", " << normal.y << ", " << normal.z << ") at " << at;
        }
        faces.release();
    });
}

TEST(RealModels, StopRaysAtTheirFaces) {
    forEachModel([](const RealModel& model) {
        const std::vector<nk::Owned<nk_face>> faces = model.looseFaces();
        for (const RealModel::Ray& ray : model.rays)
            EXPECT_NEAR(castRay(faces, ray, 1e-7 * model.diagonal), ray.distance, 1e-4 * model.diagonal);
    });
}
