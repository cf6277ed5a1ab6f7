/*
 * Creates, empties and frees the header that the builders fill, and holds one abort flag for the
 * whole process.
 */
#include "fillet/header.h"

#include <nk/flatten.h>

#include <atomic>

namespace {

std::atomic<bool> abortRequested{false};

}  // namespace

qb_msf_header& defn::startAfresh(qb_msf_header** header) {
    // The object is reused, so the caller's pointer stays good, but pointers to its old sections
    // do not.
    if (*header) return **header = {};
    *header = new qb_msf_header;
    return **header;
}

void qb_msf_header_dbl(qb_msf_header** header) { delete std::exchange(*header, nullptr); }
void qb_msf_cenRail_dbl(qb_msf_header* header) { header->centreRail.reset(); }
void qb_msf_xsections_dbl(qb_msf_header* header) { header->sections.clear(); }
void qb_msf_panelGap_data_dbl(qb_msf_header* header) { header->panelGap.reset(); }

nk_spline* qb_msf_bs_from_xse(const qb_msf_header* header, const qb_msf_xsect* section) {
    return header && section ? nk::toRecord(section->spline) : nullptr;
}

void qb_msf_verify_tolerances(double tolG0, double tolG1, double* usedG0, double* usedG1) {
    *usedG0 = tolG0 > 0 && std::isfinite(tolG0) ? tolG0 : 0.01;
    *usedG1 = tolG1 > 0 && std::isfinite(tolG1) ? tolG1 : 0.001745;
}

// The flag is atomic, so one thread may request the abort that another polls for.
int qb_msf_check_abort() { return abortRequested; }
void qb_msf_set_abort(bool requested) { abortRequested = requested; }
