/*
 * Builds one face from a list of points and appends it to the cage within a single edit, whose
 * `finish` supplies the outcome. The face gets as many corners as there are points.
 */
#include <quillory/SubdivAppendQuad.h>

#include "CageEdit.h"
#include "morphel/FnBuild.h"

namespace skVek {

struct SubdivAppendQuadImpl : sk::ImplBase {};

SubdivAppendQuad::SubdivAppendQuad() : mImpl(std::make_unique<SubdivAppendQuadImpl>()) {}
SubdivAppendQuad::SubdivAppendQuad(const SubdivAppendQuad&) = default;
SubdivAppendQuad::SubdivAppendQuad(SubdivAppendQuad&&) noexcept = default;
SubdivAppendQuad::~SubdivAppendQuad() = default;

skOutcome SubdivAppendQuad::appendQuad(DataCage& cage, const std::vector<skLinear::Point>& points) {
    constexpr double kWeldTolerance = 0.001;
    CageEdit edit(cage, SubdivTopoManip::Finish);
    std::vector<morphel::HPoint> corners;
    // A weight of 1 makes each corner a position in homogeneous coordinates; 0 would make it a
    // direction.
    for (const skLinear::Point& point : points) corners.emplace_back(point[0], point[1], point[2], 1);
    morphel::appendBuiltFace(corners, edit.group(), edit.surface(), {edit.surface()}, kWeldTolerance,
                             morphel::RefTracker(), morphel::VersionTag::current());
    return edit.finish();
}

}  // namespace skVek
