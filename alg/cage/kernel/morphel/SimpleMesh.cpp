#include "morphel/SimpleMesh.h"

#include <morphels/edits.h>

#include "morphel/Containers.h"

namespace morphel {
namespace {

using Indices = std::vector<std::uint32_t>;
using Constructor = morphels_Code (*)(morphels_Surface*, morphels_Container, morphels_Container, morphels_Container);

Outcome construct(Constructor constructor, std::vector<HPoint>& points, Indices& first, Indices& second,
                  const ChainGroup& group, Surface& out, VersionTag version) {
    try {
        UniqueSurface surface(morphels_createMorphelSurface_VersionTag(version.version));
        if (!surface) throw Outcome(Outcome::kNoSurfaceMade);
        const Outcome built(constructor(surface.get(), TypelessContainerRef::fromHPointVector(points),
                                        TypelessContainerRef::fromVectorU32(first),
                                        TypelessContainerRef::fromVectorU32(second)));
        if (built.isFailure()) throw built;
        out = group.createChainFromSurface(surface.release(), false);
        return Outcome(built.code, out);
    } catch (const Outcome& thrown) {
        out = {};
        return thrown;
    }
}

}  // namespace

Outcome SimpleMesh::constructFromFaces(std::vector<HPoint> points, const std::vector<Indices>& faces,
                                       const ChainGroup& group, Surface& out, VersionTag version) {
    if (points.empty() || faces.empty()) return Outcome(Outcome::kNothingDone);
    Indices verts;
    Indices sizes;
    for (const Indices& face : faces) {
        verts.insert(verts.end(), face.begin(), face.end());
        sizes.push_back(static_cast<std::uint32_t>(face.size()));
    }
    return construct(morphels_SimpleMesh_constructMorphel_faces, points, verts, sizes, group, out, version);
}

Outcome SimpleMesh::constructFromLinks(std::vector<HPoint> points, Indices faceLinks,
                                       const std::vector<LinkRecord>& links, const ChainGroup& group, Surface& out,
                                       VersionTag version) {
    if (points.empty() || faceLinks.empty() || links.empty()) return Outcome(Outcome::kNothingDone);
    Indices flat;
    for (const LinkRecord& link : links) flat.insert(flat.end(), link.begin(), link.end());
    return construct(morphels_SimpleMesh_constructMorphel_links, points, faceLinks, flat, group, out, version);
}

}  // namespace morphel
