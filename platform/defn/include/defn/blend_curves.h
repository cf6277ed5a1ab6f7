#pragma once

// The engines that make one curve. Inputs stay the caller's, who owns the new spline. It has the domain [0, 1].

#include <defn/ContactTrace.h>

/// What the curve engines return.
enum qb_msf_curve_status : int {
    QB_CURVE_BUILT = 0,
    QB_CURVE_BAD_INPUT = 1,  ///< A curve is missing, or a value is out of its range.
    QB_CURVE_NO_FIT = 2,     ///< The inputs have no such curve.
};

/// What gives a fillet its size.
enum qb_msf_size_code : int {
    QB_SIZE_RADIUS = 0,
    QB_SIZE_CHORD = 4,  ///< The distance between its ends.
    QB_SIZE_DEPTH = 5,  ///< The distance of its middle from the corner.
};

/// Which two of the tangent offset, the centre radius and their ratio, the form factor, are given.
enum qb_msf_parameter_code : int { QB_BOTH_RADII = 0, QB_OFFSET_AND_FORM = 1, QB_CENTRE_AND_FORM = 2 };

/// The `shapeCode` under which the end shapes count.
inline constexpr int QB_SHAPED_ENDS = 3;

/// Rounds the corner between `a` and `b`, from where a circle of radius `tangentOffset` touches the one to where it
/// touches the other. The circle lies across `planeNormal`, or, when that is null, in the plane of the corner.
/// A curve that stops short of the corner is extended.
///
/// `startA` and `startB` are parameters on the sides to keep. The fillet is an arc when `circular`, and otherwise has
/// the continuity `order`, 1 to 3, and in its middle the centre radius. Unless `sizeCode` is the radius, it has the
/// `alternateSize` and the form factor. `option` is ignored.
///
/// On success each trim range receives the two ends of the side to keep, and each contact the parameter at the fillet.
DEFN_EXPORT int qb_msf_fillet_crv(const nk_spline* a, const nk_spline* b, const double* planeNormal, double startA,
                                  double startB, int sizeCode, int order, int shapeCode, int circular, int option,
                                  int degree, int parameterCode, double tangentOffset, double alternateSize,
                                  double centreRadius, double formFactor, double endShapeA, double endShapeB,
                                  nk_spline** result, double* trimRangeA, double* trimRangeB, double* contactA,
                                  double* contactB);

/// The direction in which a blend leaves a contact. It leaves a free curve along it, whatever is asked.
enum qb_msf_end_shape : std::int32_t {
    QB_END_CHORD = 0,  ///< Straight at the other end, as far as the surface allows.
    QB_END_ALONG = 1,
    QB_END_ACROSS = 2,
    QB_END_ALONG_U = 3,
    QB_END_ALONG_V = 4,
};

/// The codes under which a blend's magnitudes and its blend value count.
inline constexpr std::int32_t QB_USE_MAGNITUDES = 3, QB_USE_BLEND_VALUE = 2;

struct qb_msf_blend_data {
    std::int32_t symmetric = 0;                     ///< B takes A's parameter and shape.
    std::int32_t projectB = 0;                      ///< Unless symmetric, B is the point of its contact nearest to A.
    std::int32_t continuityA = 1, continuityB = 1;  ///< 0 to 3.
    std::int32_t reserved1[4] = {};
    qb_msf_end_shape shapeA = QB_END_ALONG, shapeB = QB_END_ALONG;
    std::int32_t reserved2[3] = {};
    std::int32_t magnitudeCode = 0;
    /// The speed at each end, in chords. The blend sets out towards the other end, or away for a negative value.
    double magnitudeA = 1, magnitudeB = 1;
    std::int32_t blendValueCode = 0;
    double blendValue = 1;  ///< One magnitude for both ends.
};
static_assert(sizeof(qb_msf_blend_data) == 88);

/// A Bezier curve from `a` to `b`. The parameters are fractions of each contact's range; `*parameterB` receives the
/// one that was used.
DEFN_EXPORT int qb_msf_freeform_blend_crv(const qb_msf_contact* a, const qb_msf_contact* b, double parameterA,
                                          double* parameterB, const qb_msf_blend_data* data, nk_spline** result);

/// A polynomial arc about the origin in z = 0, between two angles in degrees, anticlockwise from +x. Its ends are
/// exact, and from degree 3 on their tangents too. Null when a value is out of its range.
DEFN_EXPORT nk_spline* qb_msf_approx_circle(int dim, int degree, int spans, double from, double to, double radius);
