#pragma once

#include <plinth/Plane.h>
#include <plinth/Range.h>
#include <plinth/containers.h>
#include <quillory/SplineList.h>
#include <quillory/export.h>
#include <strata/Segment.h>

#include <deque>

namespace skVek {

/// Keeps the sections of one object, to show them again or to merge them with those of others.
/// There is a slot for each family of planes. Copies are independent, but share the splines.
class QUILLORY_EXPORT XSectionMem {
public:
    /// The slots and their number.
    static constexpr int X = 0, Y = 1, Z = 2, ARB = 3, NMAPS = 4;
    /// The types.
    static constexpr int NURBS = 1, MESH = 2;

    explicit XSectionMem(int type) : mType(type) {}

    bool isTypeMesh() const { return mType == MESH; }
    bool isTypeNurbs() const { return mType == NURBS; }
    /// Empties all slots and the list of planes.
    void clear();

    /// Replaces the segments of slot `X`, `Y` or `Z`, whose `count` planes lie at start + k * step.
    void meshSetupSegments(int slot, const std::deque<skGeom::Segment>* segments, double start, double step, int count);
    /// Replaces the segments of slot `ARB`. Their ids are positions in `planes`.
    void meshSetupSegmentsArbitrary(const std::deque<skGeom::Segment>* segments,
                                    const std::list<skLinear::Plane>& planes);
    std::deque<skGeom::Segment>* getSegmentsPtr(int slot) { return &mSegments[slot]; }

    /// Adds splines to slot `X`, `Y` or `Z`. `counts` is the count vector of the sweep that made them; splines beyond
    /// it belong to its last plane. With `tessellate` only their points within `tolerance` are kept.
    void nurbsSetupSplines(int slot, const SplineList& splines, double start, double step,
                           const sk::vector<int>& counts, double tolerance, bool tessellate);
    /// The same for slot `ARB`.
    void nurbsSetupSplinesArbitrary(const SplineList& splines, const std::list<skLinear::Plane>& planes,
                                    const sk::vector<int>& counts, double tolerance, bool tessellate);
    /// Appends the splines of a slot; those that were tessellated come back with degree 1.
    void createSplinesFromSections(int slot, SplineList& out) const;

private:
    friend class XSectionMerge;

    /// Holds either points (x, y, z each) or a spline.
    struct PlaneAndSection {
        int plane;
        sk::vector<double> points;
        skNK::NKSharedHandle<nk_spline> spline;
    };

    static void MakeSecAndAddToList(const SplineList& splines, const sk::vector<int>& counts, double tolerance,
                                    std::list<PlaneAndSection>& records, bool tessellate);
    static skNK::NKSharedHandle<nk_spline> createSplineFromSection(const sk::vector<double>& points);
    void setSweep(int slot, double start, double step, int count);

    std::list<PlaneAndSection> mSections[NMAPS];
    std::deque<skGeom::Segment> mSegments[NMAPS];
    double mStart[3] = {};
    double mStep[3] = {};
    int mCount[3] = {};
    std::list<skLinear::Plane> mPlanes;
    int mType;
};

class QUILLORY_EXPORT XSectionGeom {
public:
    /// Snaps a box outward to multiples of the spacing. An axis of spacing 0 stays as it is.
    static void makeCenteredBbox(const skLinear::Range3d& box, const skLinear::Vector& spacing, skLinear::Range3d& out);
};

}  // namespace skVek
