#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Point.h>
#include <quillory/export.h>

namespace skVek {

/// One cross section of a fillet, from the floor on, with the straight flange that continues it.
class QUILLORY_EXPORT CrossSectionGeometry {
public:
    skNK::NKSharedHandle<nk_spline> mSection;
    skLinear::Point mInnerPoint;  ///< The section's second control point.
    skLinear::Point mMidPoint;    ///< The section at the middle of its parameters.
    skLinear::Point mEndPoint;
    skLinear::Point mStartPoint;
    skLinear::Normal mPlaneNormal;
    skNK::NKSharedHandle<nk_spline> mFlangeLine;
    double mFlangeLength = 0.0;
    skLinear::Normal mFlangeDirection;
    skLinear::Point mFlangeStart;
    skLinear::Point mFlangeEnd;
};

}  // namespace skVek
