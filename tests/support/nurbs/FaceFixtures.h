#pragma once

// Trimmed faces from values, and the structural invariants of faces and shells.

#include <nk/ring.h>

#include "NurbsFixtures.h"

namespace fixtures {

/// Parameter curves, each running with the loop.
using Loop = std::vector<nk::Spline>;

/// One line for each side of the closed polygon.
Loop polygonLoop(const std::vector<nk::Vec2>& corners);
/// One rational edge, anticlockwise unless it is a `hole`.
Loop circleLoop(nk::Vec2 centre, double radius, bool hole = false);

/// `nk_face_srf` of a new record.
nk::Owned<nk_face> wholeFace(const nk::Surface& surface);
/// The first loop is the outer one. No edge has a partner; each that is no pole has a model curve within `tolerance`.
nk::Owned<nk_face> trimmedFace(const nk::Surface& surface, const std::vector<Loop>& loops, double tolerance = 1e-5);
/// The parallelogram on the unit square with these corners at (0, 0), (1, 0) and (0, 1).
nk::Surface parallelogram(const nk::Vec3& origin, const nk::Vec3& cornerU, const nk::Vec3& cornerV);

/// A shell of these faces, in order, which it does not stitch.
nk::Owned<nk_shell> shellOf(std::vector<nk::Owned<nk_face>> faces);
template <class... Faces>
nk::Owned<nk_shell> shellOf(nk::Owned<nk_face> first, Faces... others) {
    std::vector<nk::Owned<nk_face>> faces;
    faces.push_back(std::move(first));
    (faces.push_back(std::move(others)), ...);
    return shellOf(std::move(faces));
}

/// The edges of all the face's loops, in order.
std::vector<nk_tedge*> edgesOf(const nk_face* face);

/// Checks the ring of `faces`: every link and owner, valid curves, and partners that name each other. Within
/// `tolerance` in model space, each edge starts where the one before ends, and partners run against each other.
/// A face without a surface lies on the plane (u, v, 0).
testing::AssertionResult isValid(const nk_face* faces, double tolerance = 1e-5);
testing::AssertionResult isValid(const nk_shell* shell, double tolerance = 1e-5);
/// Each edge's model curve, own or borrowed, has the edge's ends and middle and runs as `reversed` says.
testing::AssertionResult modelCurvesFit(const nk_face* faces, double tolerance = 1e-4);

}  // namespace fixtures
