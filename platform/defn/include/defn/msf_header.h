#pragma once

// What the wall, fillet, flange and seam engines share: their state, their cross sections and their lists of inputs.

#include <defn/export.h>
#include <nk/NKSharedHandle.h>
#include <nk/Spline.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace defn {
struct FilletSetup;
struct HemSetup;
class CentreRail;
class Hem;
}  // namespace defn

/// Kernel objects that stay the caller's, with one flag each. A flag that is not 0 turns a surface's normal round, and
/// makes a curve run backwards.
struct qb_msf_objects {
    std::vector<nk_ob*> objects;
    std::vector<std::int32_t> flags;

    qb_msf_objects() = default;
    /// From pointers or handles. Flags that are missing are 0.
    template <class Pointer>
    qb_msf_objects(const std::vector<Pointer>& pointers, const std::vector<int>& theirFlags)
        : flags(theirFlags.begin(), theirFlags.end()) {
        for (const Pointer& pointer : pointers) objects.push_back(pointer ? &*pointer : nullptr);
        flags.resize(objects.size());
    }
};

/// A value along a rail: that of `function` over [0, 1], which stays the caller's, or else `constant`.
struct qb_msf_value {
    double constant = 0;
    const nk_spline* function = nullptr;
};

/// A cross section, which its header owns.
struct qb_msf_xsect {
    /// Polynomial, over [0, 1], from the floor on.
    nk::Spline spline;

    int last() const { return spline.count() - 1; }
    nk::Vec3 point(int index) const { return spline.cv(index); }
};

struct qb_msf_panelGap_data {
    nk::Interval range;
    double flangeLength = 0;
    /// Over [0, 1] for the whole `range`. When there is one it stands in for `flangeLength`.
    skNK::NKSharedHandle<nk_spline> flangeLengthFunction;
    std::shared_ptr<const defn::Hem> hem;
};

/// An engine's state. A builder takes the address of the caller's pointer: it makes a header when that is null, and
/// otherwise empties the one that is there. Copies are independent, and share what never changes.
struct qb_msf_header {
    std::vector<skNK::NKSharedHandle<nk_ob>> results;
    /// By rail parameter.
    std::map<double, qb_msf_xsect> sections;
    std::shared_ptr<const defn::FilletSetup> filletSetup;
    std::shared_ptr<const defn::CentreRail> centreRail;
    std::shared_ptr<const defn::HemSetup> hemSetup;
    std::optional<qb_msf_panelGap_data> panelGap;
    /// The outer edge of each side of a seam; not `valid()` for a side without a strip.
    nk::Spline seamEdges[2];
};

/// Frees the header and clears the pointer, which may be null.
DEFN_EXPORT void qb_msf_header_dbl(qb_msf_header** header);
DEFN_EXPORT void qb_msf_cenRail_dbl(qb_msf_header* header);
DEFN_EXPORT void qb_msf_xsections_dbl(qb_msf_header* header);
DEFN_EXPORT void qb_msf_panelGap_data_dbl(qb_msf_header* header);

/// A new spline that the caller owns; null without a header or a section.
DEFN_EXPORT nk_spline* qb_msf_bs_from_xse(const qb_msf_header* header, const qb_msf_xsect* section);

/// The tolerances of position and of angle to work to: those given, or the usual ones where they make no sense.
DEFN_EXPORT void qb_msf_verify_tolerances(double tolG0, double tolG1, double* usedG0, double* usedG1);

/// Non-zero while the user's request to stop stands. Any thread may make the request, or withdraw it.
DEFN_EXPORT int qb_msf_check_abort();
DEFN_EXPORT void qb_msf_set_abort(bool requested);
