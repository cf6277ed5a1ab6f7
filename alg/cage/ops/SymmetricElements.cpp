/*
 * Finds the partner of a face, vertex or edge under one reflection of the cage's symmetry: the
 * kernel lists the element's forward images and the first that differs from the element is taken.
 * Face and vertex ids pass between cage and kernel unchanged, while an edge is translated from
 * link to kernel edge and back.
 */
#include <quillory/SubdivSymmetry.h>

#include "CageEdit.h"
#include "morphel/FnSymmetry.h"

namespace skVek {
namespace {

/// -1 when the element has no image but itself.
int otherImage(const DataCage& cage, morphel::TopoIndex element, int reflection) {
    for (const auto& image : morphel::CFnSymmetry::getForwardComponents({currentSurface(cage), element}, reflection))
        if (image.element != element) return static_cast<int>(image.element.index);
    return -1;
}

}  // namespace

skGeom::TopoMeshFace getSymmetricFace(DataCage& cage, skGeom::TopoMeshFace face, int reflection) {
    return cage.getFace(otherImage(cage, morphel::FaceIndex(DataCage::getId(face)), reflection));
}

skGeom::TopoMeshVertex getSymmetricVert(DataCage& cage, skGeom::TopoMeshVertex vertex, int reflection) {
    return cage.getVert(otherImage(cage, morphel::VertIndex(DataCage::getId(vertex)), reflection));
}

skGeom::TopoMeshEdge getSymmetricEdge(DataCage& cage, skGeom::TopoMeshEdge edge, int reflection) {
    const morphel::SurfaceLock lock(currentSurface(cage));
    const int image = otherImage(cage, lock.edgeOfLink(DataCage::getId(edge)), reflection);
    // Must precede the conversion below, since -1 is no kernel edge whose link could be looked up.
    if (image < 0) return {};
    return skVom::getPreferredEdge(cage.getEdge(static_cast<int>(morphels_Edge_originLink(lock.surface, image))));
}

}  // namespace skVek
