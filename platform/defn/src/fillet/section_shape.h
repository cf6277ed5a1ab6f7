#pragma once

#include <defn/fillet_section.h>
#include <defn/primary_fillet.h>

namespace defn {

/// The section of this style for a ball of this radius. An arc is kept well within `tolerance`.
inline SectionShape shapeOf(const qb_msf_section_style& style, double radius, double tolerance) {
    return {.order = style.order,
            .circular = style.order == 1 && !style.formFactor,
            .degree = style.degree,
            .centreRadius = style.formFactor.value_or(0) * radius,
            .arcTolerance = style.singleSpan ? 0 : tolerance / 4};
}

inline bool isSound(const qb_msf_section_style& style) { return style.formFactor.value_or(1) > 0; }

}  // namespace defn
