/*
 * Stores, slot by slot, what cutting with planes gives: segments from a mesh, or splines or their
 * points from NURBS. A setup call records the sweep or the list of planes along with the section
 * data, and createSplinesFromSections later turns the NURBS records into splines. Slot ARB goes
 * with an arbitrary list of planes instead of an evenly stepped sweep. The bounding box helper at
 * the end shares no state with the rest.
 */
#include <quillory/XSectionMem.h>

#include "sections/chain_segments.h"

#include <quillory/tessCurve.h>

namespace skVek {

void XSectionMem::clear() {
    for (int slot = 0; slot < NMAPS; ++slot) {
        mSections[slot].clear();
        mSegments[slot].clear();
    }
    mPlanes.clear();
}

void XSectionMem::setSweep(int slot, double start, double step, int count) {
    mStart[slot] = start;
    mStep[slot] = step;
    mCount[slot] = count;
}

void XSectionMem::meshSetupSegments(int slot, const std::deque<skGeom::Segment>* segments, double start, double step,
                                    int count) {
    setSweep(slot, start, step, count);
    mSegments[slot] = *segments;
}

void XSectionMem::meshSetupSegmentsArbitrary(const std::deque<skGeom::Segment>* segments,
                                             const std::list<skLinear::Plane>& planes) {
    mPlanes = planes;
    mSegments[ARB] = *segments;
}

void XSectionMem::nurbsSetupSplines(int slot, const SplineList& splines, double start, double step,
                                    const sk::vector<int>& counts, double tolerance, bool tessellate) {
    setSweep(slot, start, step, static_cast<int>(counts.size()));
    // Records are appended, so a second call for the same slot adds to the first until clear(),
    // whereas the mesh setups replace their segments.
    MakeSecAndAddToList(splines, counts, tolerance, mSections[slot], tessellate);
}

void XSectionMem::nurbsSetupSplinesArbitrary(const SplineList& splines, const std::list<skLinear::Plane>& planes,
                                             const sk::vector<int>& counts, double tolerance, bool tessellate) {
    mPlanes = planes;
    MakeSecAndAddToList(splines, counts, tolerance, mSections[ARB], tessellate);
}

void XSectionMem::MakeSecAndAddToList(const SplineList& splines, const sk::vector<int>& counts, double tolerance,
                                      std::list<PlaneAndSection>& records, bool tessellate) {
    // This is -1 for empty counts, which keeps the loop from reading counts at all; the records
    // then get plane 0.
    const int lastPlane = static_cast<int>(counts.size()) - 1;
    int plane = 0;
    int index = 0;
    for (const auto& spline : splines) {
        while (plane < lastPlane && index > counts[plane]) ++plane;
        // Counts each spline, even one that yields no points and gets no record, so that the place
        // of later ones does not shift.
        ++index;
        if (!tessellate)
            records.push_back({plane, {}, spline});
        else if (sk::vector<double> points; tessCrvToPoints(spline.get(), points, tolerance))
            records.push_back({plane, std::move(points), {}});
    }
}

skNK::NKSharedHandle<nk_spline> XSectionMem::createSplineFromSection(const sk::vector<double>& points) {
    return analysis::polylineSpline(points);
}

void XSectionMem::createSplinesFromSections(int slot, SplineList& out) const {
    for (const PlaneAndSection& record : mSections[slot]) {
        // A record holds either points or a spline, depending on tessellate at setup. The records
        // stay in the slot afterwards.
        if (!record.points.empty())
            out.push_back(createSplineFromSection(record.points));
        else if (record.spline.get())
            out.push_back(record.spline);
    }
}

void XSectionGeom::makeCenteredBbox(const skLinear::Range3d& box, const skLinear::Vector& spacing,
                                    skLinear::Range3d& out) {
    out = box;
    for (int axis = 0; axis < 3; ++axis) {
        const double step = std::abs(spacing[axis]);
        // Also catches NaN. The axis then keeps the bounds of box.
        if (!(step > 0)) continue;
        // Bounds move outwards to multiples of the step: with 0.5, -1.2 becomes floor(-2.4) * 0.5
        // = -1.5 and 3.1 becomes ceil(6.2) * 0.5 = 3.5.
        out.min[axis] = std::floor(out.min[axis] / step) * step;
        out.max[axis] = std::ceil(out.max[axis] / step) * step;
    }
}

}  // namespace skVek
