/*
 * Moves single grips, all points or the stored symmetries of a mesh. Matrices are read row by row
 * and applied to column vectors, with the translation in the last column. Points and reflections
 * are transformed by separate calls.
 */
#include <morphels/edits.h>

#include "Handles.h"
#include "store/Matching.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

using Matrix = const double (*)[4];

double rowTimes(const double row[4], const Vec3& v, double w) {
    return row[0] * v.x + row[1] * v.y + row[2] * v.z + row[3] * w;
}

// w is 1 for a position and 0 for a direction, which a translation must not affect: the row 1 0 0
// 5 takes x = 2 to 7 or to 2.
Vec3 times(Matrix m, const Vec3& v, double w) {
    return {rowTimes(m[0], v, w), rowTimes(m[1], v, w), rowTimes(m[2], v, w)};
}

/// Moves no point unless all stay finite.
void transformPoints(Editor& editor, Matrix matrix, bool projective) {
    const Indices verts = editor.mesh().all(Kind::Vert);
    std::vector<Vec3> points;
    for (const Index vert : verts) {
        const Vec3 p = editor.mesh().points[vert];
        points.push_back(times(matrix, p, 1) / (projective ? rowTimes(matrix[3], p, 1) : 1));
    }
    if (!std::all_of(points.begin(), points.end(), isFinite)) return;
    for (std::size_t i = 0; i < verts.size(); ++i) editor.setPoint(verts[i], points[i]);
}

}  // namespace

bool morphels_FnGrip_moveGripSym(morphels_Op* op, Index grip, const morphels_Point* point) {
    if (!op->mesh().exists(Kind::Grip, grip) || !isFinite(cartesian(*point))) return false;
    moveWithImages(*op, grip, cartesian(*point));
    return true;
}

void morphels_FnGrip_transform(morphels_Op* op, const double matrix[4][4]) { transformPoints(*op, matrix, false); }
void morphels_FnGrip_transform2(morphels_Op* op, const double matrix[4][4]) { transformPoints(*op, matrix, true); }

void morphels_FnSymmetry_transform(morphels_Op* op, const double matrix[4][4]) {
    // The probe multiplies each entry of the first three rows by one, so an infinite or undefined
    // entry shows up in the result.
    if (op->mesh().reflections.empty() || !isFinite(times(matrix, {1, 1, 1}, 1))) return;
    const double tolerance = symmetryTolerance(op->mesh());
    for (Reflection& reflection : op->editReflections()) {
        // Two directions in the plane are moved and crossed, because a moved axis need not stay at
        // right angles to it. Under the shear x' = x + y, the plane x = 0 gets a normal along (1,
        // -1, 0), while the axis would stay (1, 0, 0).
        const Vec3 u = perpendicular(reflection.axis);
        // The normal of the moved plane. A mirroring matrix turns it round, as it does the sense of a rotation.
        Vec3 normal = unit(cross(times(matrix, u, 0), times(matrix, cross(reflection.axis, u), 0)));
        if (reflection.isMirror() && dot(normal, times(matrix, reflection.axis, 0)) < 0) normal = normal * -1;
        reflection.origin = times(matrix, reflection.origin, 1);
        reflection.tolerance = tolerance;
        // The matrix has flattened the plane to a line or a point, so no normal is left.
        if (normal == Vec3{}) {
            reflection.invalidate();
            continue;
        }
        reflection.axis = normal;
        updateReflection(op->mesh(), reflection, {}, op->mesh().all(Kind::Vert));
    }
}
