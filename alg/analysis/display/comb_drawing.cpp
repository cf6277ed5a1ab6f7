/*
 * Shares comb samples among curves in proportion to their length, and sends point lists to the
 * output as connected lines.
 */
#include "display/comb_drawing.h"

#include <nk/ArcLength.h>

namespace skVek::analysis {

std::vector<int> distributeSamples(const SplineList& curves, double samples) {
    std::vector<double> lengths;
    double total = 0;
    for (const auto& curve : curves) total += lengths.emplace_back(nk_len_bs(curve.get(), 0.0, nullptr));
    std::vector<int> counts;
    for (const double length : lengths) {
        // Rounds to the nearest whole number, so the sum can differ from `samples`: lengths 1 and
        // 3 with 10 samples give 3 and 8. If the total length is zero, the share is NaN, fails the
        // comparison below and becomes 2.
        const double share = std::trunc(samples * (length / total) + 0.5);
        counts.push_back(share > 2 ? static_cast<int>(std::min<double>(share, std::numeric_limits<int>::max())) : 2);
    }
    return counts;
}

void drawPolyline(XSectionVisualOutput& out, XSectionVisualOutput::Mode mode, const std::vector<float>& xyz,
                  skLinear::Plane* plane) {
    out.begin(mode);
    for (std::size_t i = 3; i < xyz.size(); i += 3) out.line(&xyz[i - 3], &xyz[i], plane);
    out.end();
}

}  // namespace skVek::analysis
