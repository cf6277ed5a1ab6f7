/*
 * Refits surfaces to a mesh or to other objects through one skZRT::RefitSurfacesOperator held in
 * mImpl. Settings and inputs collect in that operator until run is called, and getResults then
 * reads from the same operator, so the setters have to come before run.
 */
#include <quillory/ZRTRefitSurfaces.h>
#include <zrt/RefitSurfacesOperator.h>

namespace skVek {

class ZRTRefitSurfacesImpl : public sk::ImplBase {
public:
    skZRT::RefitSurfacesOperator refit;
};

ZRTRefitSurfaces::ZRTRefitSurfaces() : mImpl(std::make_unique<ZRTRefitSurfacesImpl>()) {}
ZRTRefitSurfaces::ZRTRefitSurfaces(const ZRTRefitSurfaces&) = default;
ZRTRefitSurfaces::ZRTRefitSurfaces(ZRTRefitSurfaces&&) noexcept = default;
ZRTRefitSurfaces::~ZRTRefitSurfaces() = default;

void ZRTRefitSurfaces::setParameters(int minDegree, bool smooth, double smoothFactor) {
    mImpl->refit.setMinDegree(minDegree);
    mImpl->refit.setSmooth(smooth);
    // Passed on even when smoothing is off, so the operator holds the flag and the factor from the
    // same call.
    mImpl->refit.setSmoothFactor(smoothFactor);
}

void ZRTRefitSurfaces::setProjection(bool project, const skLinear::Vector& direction) {
    mImpl->refit.setProjection(project);
    // The direction is handed over whatever the flag says, so callers need to supply one even
    // without projection.
    mImpl->refit.setProjectionDirection(direction);
}

void ZRTRefitSurfaces::setDifferenceApproximation(bool difference) {
    mImpl->refit.setDifferenceApproximation(difference);
}

void ZRTRefitSurfaces::setInputMesh(skGeom::CompactMesh& mesh, skGeom::MeshCache& cache) {
    mImpl->refit.setInputMesh(mesh, cache);
}

void ZRTRefitSurfaces::setInputObjects(const Objects& objects) { mImpl->refit.setInputObjects(objects); }

bool ZRTRefitSurfaces::run() { return mImpl->refit.run(); }

void ZRTRefitSurfaces::getResults(Objects& results) const { mImpl->refit.getResults(results); }

}  // namespace skVek
