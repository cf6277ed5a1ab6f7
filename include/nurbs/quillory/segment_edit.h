#pragma once

// Direct editing of one segment of a rational B-spline curve.
//
// Choose a parameter, one derivative to edit there and up to two to hold; then translate, scale or rotate the edited
// derivative. The caller's control points move in place, by the least amount that has the requested effect.
//
// Every function but `smCreate` returns 0 for success or one of these codes:
//
//    1  null or invalid handle, or a missing array    7  derivative order out of range
//    2  no curve set yet                              8  more than two held derivatives
//    3  knots null or decreasing                      9  scaling a position
//    4  segment no longer than 1e-9                  10  axis other than 0, 1, 2
//    5  parameter outside the segment                11  rotating a position
//    6  control points null
//
// Handles are independent of one another; each serves one thread at a time.

#include <quillory/export.h>

#include <cstdint>

extern "C" {

typedef struct SmSegment* SmHandle;

/// A handle for segments of order k = `degree` + 1 that edits the position; null unless 1 <= `degree` <= 31.
QUILLORY_EXPORT SmHandle smCreate(std::int16_t degree);
QUILLORY_EXPORT std::int32_t smDestroy(SmHandle handle);

/// Sets the segment [`knots[k-1]`, `knots[k]`] of 2k knots, and the parameter to edit at. Each of the k `points` is
/// Cartesian (x, y, z, weight) and must stay at its address while the handle is used; weights are read now.
QUILLORY_EXPORT std::int32_t smCurve(SmHandle handle, const double* knots, double* const* points, double t);

/// Edits the derivative of `order` and holds each other derivative whose bit is set in `heldMask`.
QUILLORY_EXPORT std::int32_t smConstraints(SmHandle handle, std::int16_t order, std::int32_t heldMask);

/// Lets only `count` more control points move than there are constraints, from the next preparation on. Those with
/// the least influence are frozen.
QUILLORY_EXPORT std::int32_t smExtraCVs(SmHandle handle, std::int16_t count);

/// Prepares the handle for moves, unless it is prepared. `smCurve` and `smConstraints` undo the preparation, and the
/// moves redo it when needed. Constraints that cannot be met are no error: the control points then stay put.
QUILLORY_EXPORT std::int32_t smPreprocess(SmHandle handle);

/// The same, with `count` control points `frozen`. Indices that name no control point are ignored.
QUILLORY_EXPORT std::int32_t smPreprocessAlternate(SmHandle handle, std::int16_t count, const std::int16_t* frozen);

/// `smCurve`, `smConstraints` holding every derivative below `order`, and the preparation, in one call.
QUILLORY_EXPORT std::int32_t smInitialize(SmHandle handle, const double* knots, double* const* points, double t,
                                          std::int16_t order);
QUILLORY_EXPORT std::int32_t smInitializeAlternate(SmHandle handle, const double* knots, double* const* points,
                                                   double t, std::int16_t order, std::int16_t count,
                                                   const std::int16_t* frozen);

/// The derivative of `order` at the parameter, from the control points as they are now; zero above the degree.
QUILLORY_EXPORT std::int32_t smDerivative(SmHandle handle, std::int16_t order, double out[3]);

/// Adds (dx, dy, dz) to the edited derivative.
QUILLORY_EXPORT std::int32_t smTranslate(SmHandle handle, double dx, double dy, double dz);
/// Multiplies each coordinate of the edited derivative by its factor; not for a position (code 9).
QUILLORY_EXPORT std::int32_t smScale(SmHandle handle, double sx, double sy, double sz);

/// Turns y towards z (axis 0), x towards z (axis 1) or x towards y (axis 2).
QUILLORY_EXPORT std::int32_t smRotate(SmHandle handle, std::int32_t axis, double degrees);
}
