#pragma once

#include <quillory/export.h>

#include <iosfwd>

class TsplineSurface;
class TsurfaceConstraintList;

/// The base of a host's producers of whole constraint lists. Its settings are for the derived class to apply.
class QUILLORY_EXPORT TsurfConstrComp {
public:
    /// Adds the constraints of `surface` to `list`.
    virtual void generate(const TsplineSurface& surface, TsurfaceConstraintList* list) = 0;

    /// A new relative list filled by `generate`, which the caller owns.
    TsurfaceConstraintList* newConstraints(const TsplineSurface& surface);

    int exact() const { return mExact; }
    int& exact() { return mExact; }
    int isAbsolute() const { return mIsAbsolute; }
    double tolerance() const { return mTolerance; }
    double& tolerance() { return mTolerance; }

    void printOn(std::ostream&) const {}

protected:
    TsurfConstrComp(int isAbsolute, int exact, double tolerance);
    TsurfConstrComp(const TsurfConstrComp&) = default;
    TsurfConstrComp& operator=(const TsurfConstrComp&) = default;
    virtual ~TsurfConstrComp();

private:
    int mExact;
    int mIsAbsolute;
    double mTolerance;
};
