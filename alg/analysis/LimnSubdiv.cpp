/*
 * Passes calls on to a subdivision evaluator and keeps the surfaces it fills in with the face
 * records of the mesh. Creases are read from the mesh at construction and again in update(). Both
 * methods that fill a caller's list also go through storePatches(), while getNurbs() only returns
 * its list.
 */
#include <defn/SubdivTopo.h>
#include <limnsub/Subdiv.h>
#include <limnsub/UniformTessellation.h>
#include <quillory/LimnSubdiv.h>

namespace skVek {

using skGeom::TopoMeshFace;
using skVom::subdivTopo::getCreases;

namespace {

// Replaces what was stored for the face. A null face, or a mesh that is not a control cage, leaves
// the records untouched.
void storePatches(const skGeom::TopoMesh& mesh, TopoMeshFace face, const std::list<nk_surface*>& surfaces) {
    if (!face || !skVom::subdivTopo::isControlCageMesh(mesh)) return;
    auto& patches = skVom::subdivTopo::faceRecord(face).patches;
    patches.clear();
    patches.reserve(surfaces.size());
    for (nk_surface* surface : surfaces) patches.push_back({surface});
}

}  // namespace

LimnSubdiv::LimnSubdiv(const skGeom::TopoMesh& mesh)
    : mSubdiv(std::make_unique<skLimn::Subdiv>(mesh, getCreases(mesh))) {}

LimnSubdiv::~LimnSubdiv() = default;

bool LimnSubdiv::update() { return mSubdiv->update(getCreases(mSubdiv->mesh())); }

std::list<nk_surface*> LimnSubdiv::getNurbs(TopoMeshFace face) { return mSubdiv->getNurbs(face); }

int LimnSubdiv::getNurbsCount(TopoMeshFace face) { return mSubdiv->getNurbsCount(face); }

int LimnSubdiv::getPatchCount(const TopoMeshFace& face) { return mSubdiv->getPatchCount(face); }

bool LimnSubdiv::updateNurbs(TopoMeshFace face, std::list<nk_surface*>& surfaces) {
    // A failed update keeps the patches stored before.
    if (!mSubdiv->updateNurbs(face, surfaces)) return false;
    storePatches(mSubdiv->mesh(), face, surfaces);
    return true;
}

void LimnSubdiv::updatePatches(TopoMeshFace& face, std::list<nk_surface*>& surfaces) {
    mSubdiv->updatePatches(face, surfaces);
    storePatches(mSubdiv->mesh(), face, surfaces);
}

sk::Reference<skGeom::TopoMesh> uniformTessellation(const skGeom::TopoMesh& mesh, int level) {
    return skLimn::uniformTessellation(mesh, getCreases(mesh), level);
}

}  // namespace skVek
