#pragma once

// Hems: sections that follow a fillet's ball from the floor through an angle of their own, for a straight flange to
// continue. Their functions run over [0, 1] for the range of the fillet's centre rail.

#include <defn/primary_fillet.h>

struct qb_msf_hem {
    /// What a shifted hem slides on.
    qb_msf_objects base;
    double tolerance = 0.01;
    qb_msf_section_style style = {};
};

/// How far a hem turns.
struct qb_msf_flange_turn {
    /// In degrees: the turn itself or, with `partingLine`, the angle that the normal at the hem's end makes with the
    /// pull direction, taken on the ball's side of the floor.
    qb_msf_value angle{90};
    bool partingLine = false;
    nk::Vec3 pull{0, 0, 1};
    /// Stands in for `pull`: a spline or curve with its chord, a surface or face with the normal at its middle.
    nk_ob* pullObject = nullptr;
};

struct qb_msf_flange {
    qb_msf_flange_turn turn;
    /// Along the floor, towards the wall.
    qb_msf_value shift = {};
    qb_msf_value length = {};
};

enum class qb_msf_shift_method : std::int32_t {
    TouchEither = 1,  ///< Until any point of the section touches the wall.
    TouchCurve = 2,   ///< Until the section ends on the wall.
    TangentOnly = 3,  ///< Until it is tangent to the wall; a section that turns too little for that stays.
};

/// Copies the inputs into the header. When they are of no use, `qb_msf_update_panelGap_data` fails.
DEFN_EXPORT void qb_msf_init_panelGap(const qb_msf_hem& hem, qb_msf_header** header);

/// Gives the header its panel-gap data, which shares the centre rail of `fillet`, and drops its sections.
/// Returns 0 on success, 1 without a centre rail, 2 when the sections cannot be built, 3 when the header has not been
/// set up with usable inputs, and 4 for an unusable pull direction.
DEFN_EXPORT int qb_msf_update_panelGap_data(qb_msf_header* header, const qb_msf_header* fillet,
                                            const qb_msf_flange& flange);

/// Follows the parting line of a hem that ends on one. Negative when there is a place where the hem cannot reach it.
DEFN_EXPORT int qb_msf_build_partingLineFun(const qb_msf_header* header);

/// Adds the section at `u`. `*section` is null outside the range of the panel-gap data.
DEFN_EXPORT void qb_msf_xse_calc_u_panelGap(qb_msf_header* header, double u, qb_msf_xsect** section);

/// The shift that brings a hem to the wall of `fillet`. Returns 0 with a constant in `*value`, 1 with a new spline
/// that the caller owns in `*function`, and -1 on failure.
DEFN_EXPORT int qb_msf_panelGap_calc_tangent_shift(qb_msf_shift_method method, const qb_msf_header* fillet,
                                                   const qb_msf_hem& hem, const qb_msf_flange_turn& turn, double* value,
                                                   nk_spline** function);
