/*
 * Runs a corner blend of three surfaces and a top object as a fixed sequence of steps that hand
 * their results on through members. inputSurfaces() supplies the geometry that doBlend() works on,
 * and the first status that is not recovered from ends the run.
 */
#include <quillory/CornerBlend.h>

namespace skVek {

CornerBlendParameters::CornerBlendParameters() = default;
bool CornerBlendParameters::operator==(const CornerBlendParameters&) const = default;

BlendGeometry::BlendGeometry() = default;
CornerBlend::CornerBlend() = default;

void CornerBlend::inputSurfaces(skNK::NKSharedHandle<nk_surface> s0, skNK::NKSharedHandle<nk_surface> s1,
                                skNK::NKSharedHandle<nk_surface> s2, skNK::NKSharedHandle<nk_ob> top) {
    mGeometry[0].mSurface = std::move(s0);
    mGeometry[1].mSurface = std::move(s1);
    mGeometry[2].mSurface = std::move(s2);
    mTop = std::move(top);
    // Trimmed faces belong to the former surfaces, so the pointer and its owner are dropped
    // together.
    for (BlendGeometry& geometry : mGeometry) {
        geometry.mTrimmedFace = nullptr;
        geometry.mTrimmedFaceOwner.reset();
    }
}

CornerBlend::Status CornerBlend::doBlend(const CornerBlendParameters& parameters) {
    mParameters = parameters;
    if (const Status status = extractEdges(); status != kSuccess) return status;
    // A blend may touch the top along two edges, so the count of contacts decides nothing.
    findTopContacts();
    if (const Status status = determineCornerPoints(); status != kSuccess) return status;
    orient();
    // The order matters: sideSurfaces() reads the ends of the top fillet, and
    // intersectSideSurfaces() cuts with the surfaces it leaves.
    for (const auto step :
         {&CornerBlend::buildTopFillet, &CornerBlend::fitTopFilletToSurface, &CornerBlend::projectTopFilletOntoSurface,
          &CornerBlend::sideSurfaces, &CornerBlend::intersectSideSurfaces})
        if (const Status status = (this->*step)(); status != kSuccess) return status;
    // The second method runs only when the first fails, and then its status alone counts.
    if (needCentralTrim() && createBottomTrimCurveFFB(mParameters.mContinuity) != kSuccess)
        if (const Status status = createBottomTrimCurveNK(mParameters.mContinuity); status != kSuccess) return status;
    if (const Status status = trimConvertBlendSurfaces(); status != kSuccess) return status;
    return projectTrimConvertEdges();
}

}  // namespace skVek
