/*
 * Keeps the settings for building constraints and has generate() fill a new list, which
 * newConstraints() hands to the caller to own.
 */
#include <quillory/TsurfConstrComp.h>

#include <quillory/TsurfaceConstraintList.h>

#include <memory>

TsurfConstrComp::TsurfConstrComp(int isAbsolute, int exact, double tolerance)
    : mExact(exact), mIsAbsolute(isAbsolute), mTolerance(tolerance) {}

TsurfConstrComp::~TsurfConstrComp() = default;

TsurfaceConstraintList* TsurfConstrComp::newConstraints(const TsplineSurface& surface) {
    auto list = std::make_unique<TsurfaceConstraintList>(0);
    generate(surface, list.get());
    return list.release();
}
