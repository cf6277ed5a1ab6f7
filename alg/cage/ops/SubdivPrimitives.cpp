/*
 * Builds boxes, cylinders, planes and tori in a cage. Each maker checks its sizes and divisions,
 * fills a kernel record and passes it on with the matching builder, and the edit is committed only
 * if that builder succeeds. The makers return nothing, so a refused argument or a failed build is
 * not reported to the caller.
 */
#include <quillory/SubdivPrimitives.h>

#include <cmath>

#include "CageEdit.h"
#include "morphel/FnBuild.h"

namespace skVek {

using morphel::FnBuild;
using skLinear::Point;

namespace {

// Also refuses negative sizes and NaN, for which the comparison is false.
bool isSize(double size) { return size >= skLinear::epsilonTolFlt; }
// The sign is ignored, so a box or plane may be given a negative extent; one that is nearly zero
// is refused, as is a division count below 1.
bool isExtent(double size, int divisions) { return isSize(std::abs(size)) && divisions >= 1; }

morphels_Point kernelPoint(const Point& p) { return {p[0], p[1], p[2], 1}; }

// An upright frame with its axes along x, y and z. The last value is the plane's offset along z:
// an origin at z = 5 gives -5, so that z - 5 = 0 holds on the plane.
morphels_Plane frameAt(const Point& origin) {
    return {kernelPoint(origin), {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, -origin[2]};
}

template <class Record, class Builder>
void build(DataCage& cage, Builder builder, const Record& record) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    edit.commitIf(builder(edit.surface(), edit.group(), record));
}

template <class Builder>
void buildRevolved(DataCage& cage, Builder builder, const morphels_RevolvedRecord& record) {
    // A ring needs at least three divisions to enclose an area, while one is enough in the other
    // direction. Unlike box extents, both sizes must be positive.
    if (record.divisions[0] >= 3 && record.divisions[1] >= 1 && isSize(record.sizes[0]) && isSize(record.sizes[1]))
        build(cage, builder, record);
}

}  // namespace

void makeBox(DataCage& cage, Point center, skLinear::Vector size, int nx, int ny, int nz, bool mirrorX, bool mirrorY,
             bool mirrorZ) {
    if (!isExtent(size[0], nx) || !isExtent(size[1], ny) || !isExtent(size[2], nz)) return;
    const morphels_BoxRecord box{frameAt({center[0], center[1], 0.5 * center[2]}),
                                 kernelPoint(center - size * 0.5),
                                 kernelPoint(center + size * 0.5),
                                 {nx, ny, nz},
                                 {mirrorX, mirrorY, mirrorZ}};
    build(cage, FnBuild::buildBoxSym, box);
}

void makeCylinder(DataCage& cage, Point center, double radius, double height, bool, int sides, int rows, bool mirrorX,
                  bool mirrorY, bool mirrorZ, bool radial, int radialOrder) {
    // The frame stays at the origin, as the center has its own place in the record.
    buildRevolved(cage, FnBuild::buildCylinderSym,
                  {frameAt({}),
                   kernelPoint(center),
                   {radius, height},
                   {sides, rows},
                   {mirrorX, mirrorY, mirrorZ},
                   radial,
                   radialOrder});
}

void makePlane(DataCage& cage, Point center, skLinear::Vector2 size, int nx, int ny, bool mirrorX, bool mirrorY) {
    if (!isExtent(size[0], nx) || !isExtent(size[1], ny)) return;
    const skLinear::Vector2 half = size * 0.5;
    // The corners are relative to the frame, which already sits at the center. A size of 4 by 2
    // runs from (-2, -1) to (2, 1) wherever the plane lies.
    const morphels_PlaneRecord plane{
        frameAt(center), {-half[0], -half[1], 1}, {half[0], half[1], 1}, {nx, ny}, {mirrorX, mirrorY}};
    build(cage, FnBuild::buildPlaneSym, plane);
}

void makeTorus(DataCage& cage, Point center, double majorRadius, double minorRadius, int sides, int tubeSides,
               bool mirrorX, bool mirrorY, bool mirrorZ, bool radial, int radialOrder) {
    buildRevolved(cage, FnBuild::buildTorusSym,
                  {frameAt({}),
                   kernelPoint(center),
                   {majorRadius, minorRadius},
                   {sides, tubeSides},
                   {mirrorX, mirrorY, mirrorZ},
                   radial,
                   radialOrder});
}

}  // namespace skVek
