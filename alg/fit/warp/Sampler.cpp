/*
 * Chooses the parameter values at which a surface is sampled for a fit, separately in u and in v.
 * Each nonzero knot span is divided evenly, either by a count that the caller gives or by the
 * least count whose samples can determine the control points. The search for that count
 * regenerates the samples with one more per span until they cover the supports of the basis
 * functions. Overloads that return points combine the two lists into a grid.
 */
#include <nk/nkCompactSurface.h>
#include <quillory/Sampler.h>

namespace skVek {
namespace {

// The highest knot read here is the end of the last function's support, at index 2 * degree +
// spans, so one knot more than that must exist. A cubic with 2 spans needs 9 knots.
bool isComplete(const std::vector<double>& knots, int degree, int spans) {
    return degree >= 0 && spans >= 0 && knots.size() > 2 * static_cast<std::size_t>(degree) + spans;
}

/// The Schoenberg-Whitney condition for the basis functions from `first` up to `end`.
bool coversSupports(const std::vector<double>& samples, const std::vector<double>& knots, int degree, int first,
                    int end) {
    // Greedy matching: `samples` must ascend, and each one serves at most one function. A sample
    // at or past the end of the current support ends the search, since later ones lie further
    // still. Both comparisons are strict because a sample on the edge of a support does not count,
    // so the end samples of a clamped direction match nothing.
    int function = first;
    for (const double sample : samples) {
        if (function == end || sample >= knots[function + degree + 1]) break;
        if (sample > knots[function]) ++function;
    }
    return function == end;
}

}  // namespace

Sampler::Sampler(skNK::nkCompactSurface& surface)
    : mSurface(&surface),
      mUKnots(surface.basis(nk::Direction::U).knots),
      mVKnots(surface.basis(nk::Direction::V).knots) {}

// Expects ascending knots. With a `perSpan` of zero or less, only the closing sample of a
// direction that is not periodic remains.
void Sampler::generateSampling(const std::vector<double>& knots, int degree, int form, int spans, int perSpan,
                               std::vector<double>& samples) {
    samples.clear();
    if (!isComplete(knots, degree, spans)) return;
    for (int span = degree; span < degree + spans; ++span) {
        // A span between equal knots is skipped, as it would yield the same parameter `perSpan`
        // times.
        const double length = knots[span + 1] - knots[span];
        for (int j = 0; length != 0 && j < perSpan; ++j) samples.push_back(j * length / perSpan + knots[span]);
    }
    // Each span omits its own end, which the next one supplies, so the last needs this extra
    // sample. A periodic direction has it already, as its start.
    if (form != NK_PERIODIC) samples.push_back(knots[degree + spans]);
}

int Sampler::generateSampling(const std::vector<double>& knots, int degree, int form, int spans,
                              std::vector<double>& samples) {
    samples.clear();
    if (!isComplete(knots, degree, spans)) return 0;
    int first = 0;
    int end = degree + spans;
    if (form == NK_PERIODIC) {
        // A multiple seam knot leaves the first functions outside the domain; their repetitions stand in for them.
        while (first < degree && knots[first + degree + 1] <= knots[degree]) ++first;
        end = first + spans;
    }
    // This many serve a span that has all its functions to itself, so more can only be asked by an empty support.
    const int enough = degree + 2;
    // Counting upwards makes the first success the least count. One clamped cubic span has 4
    // functions: 4 per span gives only 3 interior samples, and 5 gives the 4 needed.
    for (int perSpan = 1; perSpan <= enough; ++perSpan) {
        generateSampling(knots, degree, form, spans, perSpan, samples);
        if (coversSupports(samples, knots, degree, first, end)) return perSpan;
    }
    samples.clear();
    return 0;
}

// A direction that cannot be covered gets a count of 0 and an empty list, whatever becomes of the
// other.
sk::pair<int, int> Sampler::generateSampling(std::vector<double>& uSamples, std::vector<double>& vSamples) {
    return {generateSampling(mUKnots, mSurface->m_degu, mSurface->m_formu, mSurface->m_spanu, uSamples),
            generateSampling(mVKnots, mSurface->m_degv, mSurface->m_formv, mSurface->m_spanv, vSamples)};
}

void Sampler::generateSampling(std::vector<double>& uSamples, std::vector<double>& vSamples, int perSpanU,
                               int perSpanV) {
    generateSampling(mUKnots, mSurface->m_degu, mSurface->m_formu, mSurface->m_spanu, perSpanU, uSamples);
    generateSampling(mVKnots, mSurface->m_degv, mSurface->m_formv, mSurface->m_spanv, perSpanV, vSamples);
}

void Sampler::generateSampling(sk::vector<skLinear::Point2>& samples) {
    std::vector<double> u, v;
    generateSampling(u, v);
    cartesianProduct(samples, u, v);
}

void Sampler::generateSampling(sk::vector<skLinear::Point2>& samples, int perSpanU, int perSpanV) {
    std::vector<double> u, v;
    generateSampling(u, v, perSpanU, perSpanV);
    cartesianProduct(samples, u, v);
}

void Sampler::minSamplesPerSpan(int& perSpanU, int& perSpanV) {
    std::vector<double> u, v;
    const auto counts = generateSampling(u, v);
    perSpanU = counts.first;
    perSpanV = counts.second;
}

// The v parameter varies fastest, so the pair (i, j) is at i * v.size() + j. If either list is
// empty, so is the grid.
void Sampler::cartesianProduct(sk::vector<skLinear::Point2>& samples, const std::vector<double>& u,
                               const std::vector<double>& v) {
    samples.clear();
    samples.reserve(u.size() * v.size());
    for (const double a : u)
        for (const double b : v) samples.emplace_back(a, b);
}

}  // namespace skVek
