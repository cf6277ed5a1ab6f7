#pragma once

// Rolling-ball fillets. The ball runs on the normals' side of a floor and a wall, along wall normal x floor normal.
// The rail parameter is the fraction of the length of the curve in which the two meet.

#include <defn/msf_header.h>

/// The shape of the cross sections.
struct qb_msf_section_style {
    /// The continuity at both ends, 1 to 3. Without a form factor, order 1 is the ball's own arc.
    int order = 1;
    int degree = 5;
    /// The radius of curvature in the middle over the ball's radius.
    std::optional<double> formFactor = {};
    /// An arc keeps to one span even where that misses the tolerance.
    bool singleSpan = false;
};

struct qb_msf_fillet {
    qb_msf_objects floor, wall;
    double tolG0 = 0.01, tolG1 = 0.001745;
    qb_msf_value radius{1};
    qb_msf_section_style style = {};
};

/// Copies the inputs into the header. When they are of no use, `qb_msf_cenRail_bld` fails.
DEFN_EXPORT void qb_msf_init(const qb_msf_fillet& fillet, qb_msf_header** header);

/// Rolls the ball, and makes the fillet's surface the header's result: v runs from the floor to the wall, and the
/// normal faces the ball. Non-zero on success.
DEFN_EXPORT int qb_msf_cenRail_bld(qb_msf_header* header);

/// Adds the section at the start of the centre rail, or at its end when `index` is 1. Non-zero on success.
DEFN_EXPORT int qb_msf_xse_add_end_xsect(qb_msf_header* header, int index);
/// Adds the section at `u`. `*section` is null outside the centre rail.
DEFN_EXPORT void qb_msf_xse_calc_u(qb_msf_header* header, double u, qb_msf_xsect** section);
/// 0 when the header has a section at `u`, and 1 when it has none.
DEFN_EXPORT int qb_msf_find_xse(qb_msf_header* header, double u, qb_msf_xsect** found);

/// A new curve, the caller's, in which floor and wall meet; null without a centre rail.
DEFN_EXPORT nk_curve* qb_msf_fillet_theoretical(const qb_msf_header* header);

/// The centre radius that a section of a ball of radius 1 reaches between contacts whose tangents are `angle` radians
/// apart, with continuity `order` (1 or 2), this degree and the form factor as its centre radius, over the form factor.
/// 1 on success, when the section has that shape, and 0 when none has. `option` is ignored. Sections are built to reach
/// their centre radius, so the ratio is 1 up to rounding; a degree below 3 is raised to 3, so it changes nothing.
DEFN_EXPORT int qb_form_factor_centralK_ratio(int order, int option, int degree, double formFactor, double angle,
                                              double* ratio);

/// One line of text for each station of the centre rail: the parameter, the centre and the radius.
/// Without a centre rail nothing is written.
DEFN_EXPORT void qb_msf_write_cenRail_to_file(const char* fileName, const qb_msf_header* header);
