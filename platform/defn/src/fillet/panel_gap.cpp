/*
 * Connects the panel gap functions to `Hem`. `qb_msf_init_panelGap` stores the setup, and
 * `qb_msf_update_panelGap_data` joins it to the centre rail of a fillet's header, which must have
 * been built before. Sections are then made on request and kept in the header by parameter. The
 * tangent shift is found apart from this, with a hem of its own.
 */
#include <defn/panel_gap.h>

#include "fillet/Hem.h"
#include "fillet/header.h"
#include "fillet/section_shape.h"
#include "tools/LaidRail.h"

#include <nk/fitter.h>
#include <nk/objects.h>

using namespace defn;

namespace {

// Null when the base or the style is refused; the update then answers 3.
std::shared_ptr<const HemSetup> setupOf(const qb_msf_hem& hem) {
    const auto base = sheetOf(hem.base);
    if (!base || !isSound(hem.style)) return nullptr;
    return std::make_shared<HemSetup>(HemSetup{*base, hem.tolerance, hem.style});
}

}  // namespace

void qb_msf_init_panelGap(const qb_msf_hem& hem, qb_msf_header** header) {
    startAfresh(header).hemSetup = setupOf(hem);
}

int qb_msf_update_panelGap_data(qb_msf_header* header, const qb_msf_header* fillet, const qb_msf_flange& flange) {
    if (!fillet || !fillet->centreRail) return 1;
    if (!header || !header->hemSetup) return 3;
    const auto hem = std::make_shared<Hem>(*header->hemSetup, fillet->centreRail, flange.turn, Law(flange.shift));
    if (hem->lacksPull()) return 4;
    // A hem that ends on a parting line may be incomplete here; `qb_msf_build_partingLineFun`
    // reports that with -1.
    if (!hem->endsOnPartingLine() && !hem->isComplete()) return 2;
    // Kept sections are looked up by `u` alone, so those of the previous hem would otherwise be
    // returned for the new one.
    header->sections.clear();
    header->panelGap = {fillet->centreRail->range(), flange.length.constant,
                        skNK::NKSharedHandle<nk_spline>(nk_copy(flange.length.function)), hem};
    return 0;
}

int qb_msf_build_partingLineFun(const qb_msf_header* header) {
    if (!header || !header->panelGap) return -1;
    const Hem& hem = *header->panelGap->hem;
    return !hem.endsOnPartingLine() || hem.isComplete() ? 0 : -1;
}

void qb_msf_xse_calc_u_panelGap(qb_msf_header* header, double u, qb_msf_xsect** section) {
    *section =
        keptSection(*header, u, [&] { return header->panelGap ? header->panelGap->hem->section(u) : nk::Spline{}; });
}

int qb_msf_panelGap_calc_tangent_shift(qb_msf_shift_method method, const qb_msf_header* fillet,
                                       const qb_msf_hem& inputs, const qb_msf_flange_turn& turn, double* value,
                                       nk_spline** function) {
    const auto setup = setupOf(inputs);
    if (!setup || !fillet || !fillet->centreRail) return -1;
    if (method < qb_msf_shift_method::TouchEither || method > qb_msf_shift_method::TangentOnly) return -1;
    const Hem hem(*setup, fillet->centreRail, turn, Law());
    const auto shiftAt = [&](double fraction, double* shift) {
        const auto found = hem.shiftToWall(fillet->centreRail->range().at(fraction), method);
        *shift = found.value_or(0);
        return found.has_value();
    };
    const double close = inputs.tolerance / 4;
    const auto fit = nk::fitCurve(1, shiftAt, {{.spans = 4, .maxSpans = 512}, close});
    if (!fit || fit->error > inputs.tolerance) return -1;

    const nk::Box shifts = fit->spline.box();
    // With a tolerance of 0.01, shifts that vary by no more than 0.0025 count as one value, and a
    // value no larger than that becomes 0. Just one output is written: `function` with the answer
    // 1, `value` with 0.
    if (shifts.diagonal() > close) {
        *function = toRecord(fit->spline);
        return 1;
    }
    *value = std::abs(shifts.centre().x) > close ? shifts.centre().x : 0;
    return 0;
}
