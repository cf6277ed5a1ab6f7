/*
 * Adds derived vertex attributes, chordal UVs and unit tangents, to a tessellated mesh that
 * already has UVs. Both computations return early if their attribute exists, the UVs are missing
 * or the surface is invalid; otherwise they evaluate the surface, fill the new attributes and
 * announce the change. The overloads that take an `nk_surface` ignore null and build the compact
 * form first.
 */
#include <facetry/TesselateSurface.h>
#include <quillory/tessAttributes.h>
#include <strata/GridMesh.h>
#include <strata/MeshOps.h>

namespace skVek {
namespace {

using skLinear::Vector;

skLinear::Range2d domainOf(const skNK::nkCompactSurface& surface) {
    skLinear::Range2d domain;
    surface.getUDomain(domain.min[0], domain.max[0]);
    surface.getVDomain(domain.min[1], domain.max[1]);
    return domain;
}

void announce(const KPVPolygonData& data, std::initializer_list<const char*> attributes) {
    skGeom::MeshModification modification(data.getMesh(), skGeom::MeshModification::kAttributes);
    for (const char* name : attributes) modification.vertexAttribsModified(name);
    data.sendMeshModified(modification);
}

/// At a pole a derivative is rounding noise rather than zero, so it is judged beside the other one.
std::pair<Vector, Vector> tangentsOf(const Vector& su, const Vector& sv, const Vector& normal) {
    // With sv = (0, 2, 0) and su of length 1e-12 the bound is 2e-9, so su is dropped. For the
    // normal (0, 0, 1) the first tangent then becomes v x normal = (1, 0, 0).
    const double noise = 1e-9 * (su.length() + sv.length());
    const bool hasU = su.length() > noise;
    const bool hasV = sv.length() > noise;
    // Past this line at least one derivative is usable, so a replacement is never built from
    // another missing one.
    if (!hasU && !hasV) return {{1, 0, 0}, {0, 1, 0}};
    const Vector u = su.normalized();
    const Vector v = sv.normalized();
    return {hasU ? u : cross(v, normal), hasV ? v : cross(normal, u)};
}

}  // namespace

void computeChordalUVs(KPVPolygonData& data, const skNK::nkCompactSurface& surface,
                       const skLinear::AffineMatrix& transform) {
    constexpr int kCellsPerSpan = 8;
    if (data.getChordalUVs() || !data.getUVs() || !surface.valid()) return;
    const skLinear::Range2d domain = domainOf(surface);
    // Chords are measured on a separate regular grid, not on the mesh's own vertices, so the
    // tessellation does not affect them. A surface of 3 by 2 spans gets 24 by 16 cells.
    skGeom::GridMesh grid(kCellsPerSpan * surface.m_spanu, kCellsPerSpan * surface.m_spanv);
    skGeom::createUniformParameterization(grid, skGeom::PointMesh::UVsName, domain);
    skTess::sampleSurface(surface, grid, skGeom::PointMesh::UVsName);
    // The transform has to come before the measuring, since scaling or shear changes chord
    // lengths.
    skGeom::meshTransform(grid, skLinear::AffineMatrixFlt(transform));

    skGeom::ChordLengthParameterization parameterization;
    parameterization.measureChordLengths(grid, domain);
    // Reads the mesh's UVs and fills the attribute that is created in the same call.
    parameterization.createChordLengthMapping(*data.getUVs(), *data.createChordalUVs(), data.numVertices());
    announce(data, {skRen::MeshAttrChordalUVs});
}

void computeChordalUVs(KPVPolygonData& data, const nk_surface* surface, const skLinear::AffineMatrix& transform) {
    if (surface && data.numVertices() > 0) computeChordalUVs(data, skNK::nkCompactSurface(surface), transform);
}

void computeUVTangents(KPVPolygonData& data, const skNK::nkCompactSurface& surface) {
    if (data.getUTangents() || !data.getUVs() || !surface.valid()) return;
    const skLinear::Range2d domain = domainOf(surface);
    // A float cannot name a side of the domain exactly, and beside a pole the side itself is meant.
    const auto parameter = [&](float value, int axis) -> double {
        // A domain ending at 0.1 shows the need: the nearest float is about 0.1000000015, just
        // outside, and is turned back into the double 0.1.
        if (value == static_cast<float>(domain.min[axis])) return domain.min[axis];
        return value == static_cast<float>(domain.max[axis]) ? domain.max[axis] : value;
    };
    const float* uvs = data.getUVs()->asFloat();
    const float* normals = data.getMesh()->getNormals();
    float* uTangents = data.createUTangents()->asFloat();
    float* vTangents = data.createVTangents()->asFloat();
    for (int vertex = 0; vertex < data.numVertices(); ++vertex) {
        double point[3], su[3], sv[3];
        surface.eval(parameter(uvs[2 * vertex], 0), parameter(uvs[2 * vertex + 1], 1), point, su, sv);
        // Without mesh normals the zero vector is used, so a tangent that has to be rebuilt at a
        // pole comes out as zero.
        const Vector normal = normals ? skGeom::vectorAt(normals, vertex).normalized() : Vector(0, 0, 0);
        // Scaling by the domain size makes the two lengths comparable whatever the parameter
        // ranges: a derivative of 0.01 over a range of 100 counts as 1. The directions do not
        // change, as the results are normalized.
        const auto [u, v] = tangentsOf(Vector(su) * domain.size()[0], Vector(sv) * domain.size()[1], normal);
        skGeom::storeAt(uTangents, vertex, u);
        skGeom::storeAt(vTangents, vertex, v);
    }
    announce(data, {skRen::MeshAttrUTangents, skRen::MeshAttrVTangents});
}

void computeUVTangents(KPVPolygonData& data, const nk_surface* surface) {
    if (surface) computeUVTangents(data, skNK::nkCompactSurface(surface));
}

}  // namespace skVek
