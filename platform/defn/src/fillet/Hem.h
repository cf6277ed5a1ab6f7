#pragma once

#include "fillet/CentreRail.h"

#include <defn/panel_gap.h>

namespace defn {

struct HemSetup {
    SurfaceSet base;
    double tolerance;
    qb_msf_section_style style;
};

/// The sections of a hem, at the parameters of its centre rail.
class Hem {
public:
    Hem(HemSetup setup, std::shared_ptr<const CentreRail> rail, const qb_msf_flange_turn& turn, Law shift);

    bool endsOnPartingLine() const { return mPartingLine; }
    bool lacksPull() const { return mPartingLine && !(norm(mPull) > 0); }
    /// There is a section at every station of the centre rail.
    bool isComplete() const;

    /// Not `valid()` where there is none.
    nk::Spline section(double u) const;
    /// The shift at which the section meets the wall, whatever shift the hem has.
    std::optional<double> shiftToWall(double u, qb_msf_shift_method method) const;

private:
    std::optional<double> turnAt(double u, const nk::Vec3& normal, const nk::Vec3& forwards) const;
    nk::Spline section(double u, const Ball& ball, double shift) const;

    HemSetup mSetup;
    std::shared_ptr<const CentreRail> mRail;
    Law mAngle, mShift;
    bool mPartingLine;
    nk::Vec3 mPull;
};

}  // namespace defn
