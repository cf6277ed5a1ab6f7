#pragma once

// Sewn seams. Each side has a strip that runs along the rail, and a shell with one arched tube for each stitch.
// Side A is that on which its objects lie, or else the rail's left, seen from the side of their normals.

#include <defn/msf_header.h>

/// What is made on one side.
enum class qb_stitch_parts : std::int32_t {
    Strip = 0,
    StripAndStitches = 1,
    /// The stitches lie on the side's objects. With one such side, neither has a strip.
    StitchesAlone = 2,
};

struct qb_stitch_side {
    /// Side B may have none, and then lies on those of side A.
    qb_msf_objects objects;
    qb_stitch_parts parts = qb_stitch_parts::Strip;
    /// The radius with which the strip turns down at the rail.
    double foldRadius = 0;
    /// How far the groove under the stitches reaches to each side of them; it is a quarter as deep.
    double groove = 0;
};

struct qb_stitch_seam {
    qb_stitch_side sides[2];
    qb_msf_objects rail;
    double tolerance = 0.001;
    /// In fractions of the rail's length. Beyond 0 and 1 an open rail goes straight on.
    nk::Interval range{0, 1};

    double rowDistance = 1;  ///< From the rail to the stitches, over the surface.
    double height = 0;       ///< Of a strip above the surface, out to the stitches.
    double width = 1;        ///< Beyond the stitches, over which a strip sinks to the surface.
    double gap = 0;          ///< Between the two strips.

    double threadDiameter = 0.1;
    double stitchLength = 1;  ///< Overall.
    double spacing = 0;       ///< Clear, between one stitch and the next.
    double slant = 0;         ///< The turn of each stitch about the normal, in degrees, mirrored on side B.
    double arch = 0;          ///< How much higher than need be a stitch rises, in quarters of its span.
    double phase = 0;         ///< Moves the stitches along the rail, in pitches.
};

/// New objects that the caller owns; null for what was not asked for, or for a seam too short for a stitch.
struct qb_stitch_results {
    nk_surface* seams[2] = {};
    nk_shell* stitches[2] = {};
};

// Each returns 1 on success, -1 for an unusable rail or range, -2 for unusable sides, and -3 when the sizes make no
// sense or do not fit the rail. A strip has u along the rail and its normal on the side of the objects'.

/// A row of stitches on each side.
DEFN_EXPORT int qb_auto_stitch_french_seam(const qb_stitch_seam& seam, qb_stitch_results* results,
                                           qb_msf_header** header);
/// Slanted stitches that run from each side's row across the rail, in turn.
DEFN_EXPORT int qb_auto_stitch_baseball_seam(const qb_stitch_seam& seam, qb_stitch_results* results,
                                             qb_msf_header** header);
/// Side A alone; with `otherSide` it lies across the rail from where it would.
DEFN_EXPORT int qb_auto_stitch_deck(const qb_stitch_seam& seam, bool otherSide, qb_stitch_results* results,
                                    qb_msf_header** header);

/// A new face, the caller's, on a copy of the strip, with a hole wherever a tube enters it. Holes that would touch its
/// rim or the hole before are left out. Null without a strip.
DEFN_EXPORT nk_face* qb_auto_stitch_trim_seam_surface(const nk_surface* seam, const nk_shell* stitches);

/// New lists, the caller's, with the outer edge of each side's strip; null for a side without one.
DEFN_EXPORT void qb_auto_stitch_french_seam_fit_trim_crvs(const qb_msf_header* header, nk_crvs_list** sideA,
                                                          nk_crvs_list** sideB);
