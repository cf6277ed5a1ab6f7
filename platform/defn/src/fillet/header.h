#pragma once

#include <defn/msf_header.h>

namespace defn {

/// The builder's header, new or emptied.
qb_msf_header& startAfresh(qb_msf_header** header);

/// The header's section at `u`, which `make` gives when it has none yet; null when that is not `valid()`.
template <class Make>
qb_msf_xsect* keptSection(qb_msf_header& header, double u, const Make& make) {
    if (!std::isfinite(u)) return nullptr;
    if (const auto known = header.sections.find(u); known != header.sections.end()) return &known->second;
    nk::Spline spline = make();
    return spline.valid() ? &(header.sections[u] = {std::move(spline)}) : nullptr;
}

}  // namespace defn
