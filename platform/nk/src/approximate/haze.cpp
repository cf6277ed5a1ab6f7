/*
 * Lists parameter values over a spline or surface and hands them out one at a time. An init
 * function fills the state's sample list from even steps over the knot spans; each step call then
 * copies the next sample into `at` and returns 1, or 0 once the list is used up.
 */
#include <nk/flatten.h>
#include <nk/haze.h>

using namespace nk;

namespace {

/// `steps` even steps over each non-empty span.
std::vector<double> stations(const Basis& basis, int steps) {
    if (!basis.valid()) return {};
    steps = std::max(steps, 1);
    std::vector<double> parameters;
    for (const int span : basis.nonEmptySpans())
        for (int i = 0; i < steps; ++i) parameters.push_back(basis.range(span).at(static_cast<double>(i) / steps));
    // The loop leaves out each span's end, which starts the next span, so the last end is added
    // here: 2 spans at 3 steps give 7 values.
    parameters.push_back(basis.domain().hi);
    return parameters;
}

}  // namespace

void nk_haze_bs_init(const nk_spline* spline, int perSpan, nk_haze* state, int density) {
    if (!state) return;
    *state = {};
    const Basis basis = basisOf(spline);
    // A cubic with density 2 gets at least 8 steps per span, even if `perSpan` is 5.
    for (const double t : stations(basis, std::max(perSpan, std::max(density, 1) * (basis.degree + 1))))
        state->samples.push_back({t, 0});
}

void nk_haze_srf_init(const nk_surface* surface, int stepsU, int stepsV, nk_haze* state, int kind) {
    constexpr int kFirstSide = 10;
    if (!state) return;
    // A negative kind picks the same side but appends, so several sides can be gathered in one
    // state.
    if (kind >= 0) *state = {};
    std::vector<double> u = stations(basisOf(surface, Direction::U), stepsU);
    std::vector<double> v = stations(basisOf(surface, Direction::V), stepsV);
    if (u.empty() || v.empty()) return;
    switch (std::abs(kind) - kFirstSide) {
        case NK_SIDE_VMIN:
            v = {v.front()};
            break;
        case NK_SIDE_UMAX:
            u = {u.back()};
            break;
        case NK_SIDE_VMAX:
            v = {v.back()};
            break;
        case NK_SIDE_UMIN:
            u = {u.front()};
            break;
        default:
            break;
    }
    for (const double atV : v)
        for (const double atU : u) state->samples.push_back({atU, atV});
}

int nk_haze_srf(nk_haze* state) {
    if (!state || state->taken >= state->samples.size()) return 0;
    const Vec2 sample = state->samples[state->taken++];
    state->at[0] = sample.x;
    state->at[1] = sample.y;
    return 1;
}

int nk_haze_bs(nk_haze* state) { return nk_haze_srf(state); }
