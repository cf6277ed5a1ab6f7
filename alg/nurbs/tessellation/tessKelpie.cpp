/*
 * Tessellates NK surfaces, faces and shells with the facetry library into polygons, mesh
 * placements or one merged mesh. tessKelpie turns its parameters into tessellation properties,
 * picks a route by the object's kind and wraps the resulting pieces with polygonOf.
 * tessKelpieForRP makes one placement for each face's mesh, and tessKelpieForSTL merges those
 * placements. While tessKelpie runs, the rational flags of the caller's surfaces may be changed,
 * so those surfaces must not be read elsewhere meanwhile.
 */
#include <facetry/TesselateShell.h>
#include <facetry/TesselateSurface.h>
#include <nk/nkCompactSurface.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <plinth/Progress.h>
#include <quillory/tessKelpie.h>

#include "pieces.h"

namespace skVek {
namespace {

/// Clears the rational flags of surfaces whose weights are all about 1, for as long as it lives.
class NonRationalGuard {
public:
    NonRationalGuard() = default;
    // A copy would hold the same surfaces and set their flags back as soon as it died, while the
    // first guard was still in use.
    NonRationalGuard(const NonRationalGuard&) = delete;
    ~NonRationalGuard() {
        // The old flags need no saving, because markSurface records only surfaces that were
        // rational in both directions.
        for (nk_surface* surface : mCleared) surface->ratU = surface->ratV = NK_RATIONAL;
    }

    void mark(nk_ob* object) {
        const int kind = nk_id_object(object);
        if (kind == NK_ID_SURFACE) markSurface(static_cast<nk_surface*>(object));
        if (kind == NK_ID_FACE) markSurface(static_cast<nk_face*>(object)->surface);
        if (kind == NK_ID_SHELL)
            for (nk_face* face : nk::ring(static_cast<nk_shell*>(object)->first)) markSurface(face->surface);
    }

private:
    void markSurface(nk_surface* surface) {
        // A surface shared by several faces is recorded once: after the first visit its flags are
        // no longer NK_RATIONAL, so the second visit stops here. The dimension must be 3 because
        // the weight is read from cv[3].
        if (!surface || surface->ratU != NK_RATIONAL || surface->ratV != NK_RATIONAL || surface->dim != 3) return;
        bool unitWeights = true;
        nk::forEachCv(*surface, [&](const double* cv) { unitWeights = unitWeights && std::abs(cv[3] - 1) < 1e-5; });
        if (!unitWeights) return;
        // Recorded before the flags change, so an exception from push_back cannot leave a surface
        // cleared and forgotten.
        mCleared.push_back(surface);
        surface->ratU = surface->ratV = NK_POLYNOMIAL;
    }

    std::vector<nk_surface*> mCleared;
};

skTess::TessellationProperties adaptiveProperties(double deviation, double normalTolerance, double maxChordLength) {
    skTess::TessellationProperties properties(skTess::kTriangleTessellation);
    properties.setSampleType(skTess::kAdaptiveSurfaceSampling);
    properties.setAdaptive(true);
    properties.setChordalDeviation(deviation);
    properties.setNormalTolerance(normalTolerance);
    properties.setMaxChordLength(maxChordLength);
    return properties;
}

skTess::TessellationProperties propertiesOf(const KPVTessParams& params, bool fixedSampling) {
    // A tolerance of zero, below zero or under the machine epsilon counts as not given and becomes
    // 0.005; one of 0.01 is used as it is.
    const bool hasTolerance = params.getTolerance() >= std::numeric_limits<double>::epsilon();
    auto properties = adaptiveProperties(hasTolerance ? params.getTolerance() : 0.005, params.getNormalTolerance(),
                                         params.getMaxEdgeLength());
    // Fixed sampling ignores the subdivision limits of the parameters and uses 1 and 5. The
    // deviation, normal tolerance and edge length set above stay in the properties either way.
    properties.setMinSubdivisions(fixedSampling ? 1 : params.getMinSubdivisions());
    properties.setMaxSpanSubdivisions(fixedSampling ? 5 : params.getMaxSpanSubdivisions());
    if (fixedSampling) {
        properties.setAdaptive(false);
        properties.setSampleType(skTess::kFixedSpanSampling);
    }
    return properties;
}

std::vector<Piece> tessKelpieSurface(const nk_surface* surface, const skTess::TessellationProperties& properties) {
    const skNK::nkCompactSurface compact(surface);
    skTess::TesselateSurface tessellator(compact, properties);
    std::vector<Piece> pieces;
    if (tessellator.compute())
        pieces.push_back(std::make_unique<KPVPolygonData>(new skGeom::CompactMesh(tessellator.getMesh()), true));
    return pieces;
}

std::vector<Piece> tessKelpieShell(const nk_shell* shell, const skTess::TessellationProperties& properties,
                                   bool separate, bool failOnAny) {
    skTess::TesselateShell tessellator(shell, properties);
    if (!tessellator.compute()) return {};
    const std::vector<nk_face*> faces = nk::membersOf(shell->first);
    std::vector<skGeom::CompactMesh*> filled;
    for (int face = 0; face < std::ssize(faces); ++face)
        if (skGeom::CompactMesh* mesh = tessellator.getMesh(face); mesh->getNumVertices() > 0) filled.push_back(mesh);
    // With 5 faces of which 4 have vertices, failOnAny gives no pieces at all; without it the 4 go
    // on.
    if (filled.empty() || (failOnAny && filled.size() < faces.size())) return {};

    std::vector<Piece> pieces;
    // A lone face takes the loop below even when separate is false, as there is nothing to
    // concatenate.
    if (!separate && faces.size() > 1) {
        pieces.push_back(concatenatedPiece(filled, shell->first));
        return pieces;
    }
    // A face with an empty mesh still gets its entry here, so piece k belongs to face k.
    for (int face = 0; face < std::ssize(faces); ++face) {
        skGeom::CompactMesh* mesh = tessellator.getMesh(face);
        if (mesh->getNumVertices() > 0) setMeshUVRange(faces[face], mesh);
        pieces.push_back(pieceFrom(*mesh));
    }
    return pieces;
}

}  // namespace

sk::Reference<KPVPolygon> tessKelpie(nk_ob* object, const KPVTessParams& params, bool fixedSampling) {
    // Lives until the return value has been built, so the flags stay cleared for the whole
    // tessellation and are restored on every way out.
    NonRationalGuard guard;
    if (params.getNonRationalGeometry()) guard.mark(object);
    const skTess::TessellationProperties properties = propertiesOf(params, fixedSampling);
    switch (nk_id_object(object)) {
        case NK_ID_SURFACE:
            return polygonOf(tessKelpieSurface(static_cast<nk_surface*>(object), properties));
        case NK_ID_FACE: {
            nk_shell borrower;
            // The temporary shell borrows the face together with the ring it is linked into, so
            // any siblings are tessellated too and end up in the same piece.
            borrower.first = static_cast<nk_face*>(object);
            return polygonOf(tessKelpieShell(&borrower, properties, false, params.getFailOnAny()));
        }
        case NK_ID_SHELL:
            return polygonOf(tessKelpieShell(static_cast<nk_shell*>(object), properties, true, params.getFailOnAny()));
        default:
            return {};
    }
}

void tessKelpieForRP(nk_shell* shell, sk::list<skGeom::MeshPlacement>& placements, double chordalDeviation,
                     double maxChordLength) {
    skTess::TesselateShell tessellator(shell, adaptiveProperties(chordalDeviation, 15.0, maxChordLength));
    tessellator.compute();
    for (int face = 0; skGeom::CompactMesh* mesh = tessellator.getMesh(face); ++face) {
        skGeom::MeshPlacement& placement = placements.emplace_back();
        // The placement was added before this test, so an empty face keeps its place in the list
        // and placement k stays with face k.
        if (mesh->getNumVertices() == 0) continue;
        placement.mesh = new skGeom::CompactMesh;
        // Swapping hands the vertex data over without copying it and leaves the tessellator's mesh
        // with the contents of the new one.
        skGeom::meshSwap(*placement.mesh, *mesh);
    }
}

sk::Reference<skGeom::CompactMesh> tessKelpieForSTL(nk_shell* shell, double chordalDeviation, double maxChordLength) {
    sk::list<skGeom::MeshPlacement> placements;
    tessKelpieForRP(shell, placements, chordalDeviation, maxChordLength);
    if (placements.empty()) return {};
    std::vector<sk::Reference<skGeom::CompactMesh>> parts;
    // These references hold the meshes allocated in tessKelpieForRP until the function returns,
    // which is after meshConcatenate has read them through the placements.
    for (const skGeom::MeshPlacement& placement : placements) parts.emplace_back(placement.mesh);

    sk::Reference<skGeom::CompactMesh> mesh = new skGeom::CompactMesh;
    skGeom::meshConcatenate(placements, *mesh);
    // Normals and (u, v) go before the compaction, so meshCompact works on a mesh without them.
    mesh->deleteNormals();
    mesh->deleteUVs();
    skUtil::Progress progress;
    skGeom::meshCompact(*mesh, progress);
    return mesh;
}

}  // namespace skVek
