/*
 * Builds boxes, planes, cylinders and tori out of quads and puts them in place of the editor's
 * content. Each builder checks its division counts, fills a QuadMesh with points and faces, and
 * ends in buildInto, which makes the mesh, swaps it in and then adds the requested reflections.
 * Cylinder and torus differ only in the profile that revolve turns round the third axis. Points
 * are laid out symmetrically round a centre, which is also the origin of the reflections.
 */
#include <morphels/primitives.h>

#include <numbers>
#include <unordered_map>

#include "Handles.h"
#include "store/Symmetry.h"
#include "store/Tables.h"

using namespace morphels;

namespace {

using Axes = std::array<Vec3, 3>;

// The order matters: mirror `i` uses axis `i`, and the normal, at index 2, is the axis of
// revolution and of radial symmetry.
Axes axesOf(const morphels_Plane& frame) {
    return {cartesian(frame.axisU), cartesian(frame.axisV), cartesian(frame.normal)};
}

/// Where division `i` of `count` lies on a side of that size round 0. Opposite divisions agree to the last digit.
double centred(Index i, Index count, double size) { return (2.0 * i - count) / count * std::abs(size) / 2; }

// The product is taken in double, since 100000 by 100000 would overflow 32 bits. The sixth part of
// the limit leaves room for the six sides of a box, which are checked a pair of axes at a time.
bool isGrid(std::int32_t columns, std::int32_t rows) {
    return columns >= 1 && rows >= 1 && static_cast<double>(columns) * rows <= kMaxFaces / 6;
}

// Collects points and faces before any mesh exists. Each run of four entries in `corners` is one
// face.
struct QuadMesh {
    Vec3 centre;
    Axes axes;
    std::vector<morphels_Point> points = {};
    Indices corners = {};

    // Coordinates are measured from the centre along the axes. Indices follow the order of the
    // calls, which the index formulas given to addGrid rely on.
    Index addPoint(double x, double y, double z) {
        points.push_back(asPoint(centre + (axes[0] * x + axes[1] * y + axes[2] * z)));
        return static_cast<Index>(points.size() - 1);
    }

    // `at` is asked for i up to and including `columns` and j up to and including `rows`, so it
    // must either have points there or wrap round. Faces wind from the direction of i towards that
    // of j.
    template <class VertexAt>
    void addGrid(Index columns, Index rows, VertexAt at) {
        for (Index j = 0; j < rows; ++j)
            for (Index i = 0; i < columns; ++i)
                corners.insert(corners.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }

    morphels_Code buildInto(Editor& editor, std::span<const bool> mirrors, Index radialOrder = 1) const {
        std::optional<Mesh> mesh = meshFromPolygons(points, corners, Indices(corners.size() / 4, 4));
        if (!mesh) return morphels_kInvalidArgument;
        // Has to be read before replaceContent, while the editor still holds the old content.
        mesh->behaviorVersion = editor.mesh().behaviorVersion;
        editor.replaceContent(*mesh);
        const auto add = [&](Reflection::Type type, const Vec3& axis, Index order) {
            Reflection motion;
            motion.type = type;
            motion.origin = centre;
            motion.axis = axis;
            motion.order = order;
            return addReflection(editor, motion) >= 0;
        };
        // Reflections are added to the mesh already in place, so the content must be replaced
        // first.
        for (std::size_t i = 0; i < mirrors.size(); ++i)
            if (mirrors[i] && !add(Reflection::Type::Axial, axes[i], 2)) return morphels_kInvalidArgument;
        if (radialOrder > 1 && !add(Reflection::Type::Radial, axes[2], radialOrder)) return morphels_kInvalidArgument;
        return morphels_kSuccess;
    }
};

struct ProfilePoint {
    double radius;
    double height;
};

/// The profile is closed when it has no more points than divisions.
morphels_Code revolve(Editor& editor, const morphels_RevolvedRecord& record, std::span<const ProfilePoint> profile) {
    const std::int32_t order = record.radial ? record.radialOrder : 1;
    // The sides must divide evenly among the sectors, so that a turn by one sector takes corners
    // to corners: 12 sides allow order 4, a step of 3 sides, but not order 5.
    if (record.divisions[0] < 3 || order < 1 || record.divisions[0] % order != 0) return morphels_kInvalidArgument;
    const auto sides = static_cast<Index>(record.divisions[0]);
    // An odd polygon mirrors only across an axis that passes through a corner.
    const double start = sides % 2 == 1 && record.mirrors[0] ? std::numbers::pi / 2 : 0;
    QuadMesh quads{cartesian(record.centre), axesOf(record.frame)};
    for (const ProfilePoint& point : profile) {
        // Points are stored ring by ring, which puts side `i` of ring `j` at index j * sides + i.
        for (Index i = 0; i < sides; ++i) {
            const double angle = start + 2 * std::numbers::pi * i / sides;
            quads.addPoint(point.radius * std::cos(angle), point.radius * std::sin(angle), point.height);
        }
    }
    const auto rings = static_cast<Index>(profile.size());
    // The last side always joins the first. Rings wrap only for a closed profile: with 8 points
    // and 8 divisions j = 8 returns to ring 0, whereas a cylinder has one ring more than divisions
    // and j never gets that far.
    quads.addGrid(sides, record.divisions[1], [&](Index i, Index j) { return j % rings * sides + i % sides; });
    return quads.buildInto(editor, record.mirrors, order);
}

}  // namespace

morphels_Code morphels_FnBuild_buildBoxSym(morphels_Op* op, const morphels_BoxRecord* box) {
    const std::int32_t* counts = box->divisions;
    for (int axis = 0; axis < 3; ++axis)
        if (!isGrid(counts[axis], counts[(axis + 1) % 3])) return morphels_kInvalidArgument;
    QuadMesh quads{lerp(cartesian(box->lower), cartesian(box->upper), 0.5), axesOf(box->frame)};
    // Its projection on each axis of the frame gives the size of the box along that axis; centred
    // drops the sign, so swapped corners do no harm.
    const Vec3 diagonal = cartesian(box->upper) - cartesian(box->lower);

    std::unordered_map<std::uint64_t, Index> verts;
    const auto vertexAt = [&](const std::array<Index, 3>& at) {
        const auto along = [&](int axis) { return centred(at[axis], counts[axis], dot(diagonal, quads.axes[axis])); };
        // Numbers the lattice positions without collisions, as each coordinate stays below its
        // factor. With counts 2, 3, 4 the position (1, 2, 3) gives (3 * 4 + 2) * 3 + 1 = 43.
        const std::uint64_t key = (std::uint64_t{at[2]} * (counts[1] + 1) + at[1]) * (counts[0] + 1) + at[0];
        // Sides share the vertices along their common edges, so a point is made only the first
        // time its position comes up. Without this the sides would not be joined.
        const auto [entry, isNew] = verts.emplace(key, kNone);
        if (isNew) entry->second = quads.addPoint(along(0), along(1), along(2));
        return entry->second;
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (const bool upper : {false, true}) {
            // Swapping `u` and `v` between the two sides of an axis turns the winding, so that
            // both face outwards in a right-handed frame. For axis 0 the upper side uses 1 and 2,
            // the lower 2 and 1; `v` is what remains of 0 + 1 + 2.
            const int u = (axis + (upper ? 1 : 2)) % 3;
            const int v = 3 - axis - u;
            quads.addGrid(counts[u], counts[v], [&](Index i, Index j) {
                std::array<Index, 3> at{};
                at[axis] = upper ? counts[axis] : 0;
                at[u] = i;
                at[v] = j;
                return vertexAt(at);
            });
        }
    }
    return quads.buildInto(*op, box->mirrors);
}

morphels_Code morphels_FnBuild_buildPlaneSym(morphels_Op* op, const morphels_PlaneRecord* plane) {
    if (!isGrid(plane->divisions[0], plane->divisions[1])) return morphels_kInvalidArgument;
    const auto columns = static_cast<Index>(plane->divisions[0]);
    const auto rows = static_cast<Index>(plane->divisions[1]);
    // Corners lie in the plane of the frame, so z is 0 and their third number becomes the fourth
    // component of the point.
    const Vec3 lower = cartesian({plane->lower[0], plane->lower[1], 0, plane->lower[2]});
    const Vec3 upper = cartesian({plane->upper[0], plane->upper[1], 0, plane->upper[2]});
    const Vec3 middle = lerp(lower, upper, 0.5);
    const Axes axes = axesOf(plane->frame);
    // The centre moves from the frame's origin to the middle of the rectangle, so the mirrors pass
    // through that middle.
    QuadMesh quads{cartesian(plane->frame.origin) + axes[0] * middle.x + axes[1] * middle.y, axes};
    for (Index j = 0; j <= rows; ++j)
        for (Index i = 0; i <= columns; ++i)
            quads.addPoint(centred(i, columns, upper.x - lower.x), centred(j, rows, upper.y - lower.y), 0);
    // A row holds one point more than it has columns: with 2 columns, row 1 starts at index 3.
    quads.addGrid(columns, rows, [&](Index i, Index j) { return j * (columns + 1) + i; });
    return quads.buildInto(*op, plane->mirrors);
}

morphels_Code morphels_FnBuild_buildCylinderSym(morphels_Op* op, const morphels_RevolvedRecord* cylinder) {
    const std::int32_t rows = cylinder->divisions[1];
    if (!isGrid(cylinder->divisions[0], rows)) return morphels_kInvalidArgument;
    std::vector<ProfilePoint> profile;
    // One point more than rows keeps the profile open, and no faces are added to cap the ends.
    for (std::int32_t j = 0; j <= rows; ++j)
        profile.push_back({cylinder->sizes[0], centred(j, rows, cylinder->sizes[1])});
    return revolve(*op, *cylinder, profile);
}

morphels_Code morphels_FnBuild_buildTorusSym(morphels_Op* op, const morphels_RevolvedRecord* torus) {
    const std::int32_t rows = torus->divisions[1];
    // The tube's own section is a polygon too and needs three corners. Its profile has exactly
    // `rows` points, which makes revolve close it.
    if (rows < 3 || !isGrid(torus->divisions[0], rows)) return morphels_kInvalidArgument;
    std::vector<ProfilePoint> profile;
    for (std::int32_t j = 0; j < rows; ++j) {
        const double angle = 2 * std::numbers::pi * j / rows;
        profile.push_back({torus->sizes[0] + torus->sizes[1] * std::cos(angle), torus->sizes[1] * std::sin(angle)});
    }
    return revolve(*op, *torus, profile);
}
