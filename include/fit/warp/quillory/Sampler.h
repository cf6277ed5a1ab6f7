#pragma once

#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skNK {
class nkCompactSurface;
}

namespace skVek {

/// Chooses the parameters at which a surface is sampled for a refit. It only reads the surface, which must outlive it.
/// Every call replaces the lists that it is given.
class QUILLORY_EXPORT Sampler {
public:
    explicit Sampler(skNK::nkCompactSurface& surface);

    /// `perSpan` evenly spaced samples in every span that has a length, then the end of the domain unless `form` is
    /// periodic. `knots` are all 2 `degree` + `spans` + 1 of one direction; fewer give no samples.
    void generateSampling(const std::vector<double>& knots, int degree, int form, int spans, int perSpan,
                          std::vector<double>& samples);
    /// The same with the least count that gives each basis function a sample of its own strictly inside its support.
    /// Returns that count; or 0, and no samples, when a knot is repeated so often that a support is empty.
    int generateSampling(const std::vector<double>& knots, int degree, int form, int spans,
                         std::vector<double>& samples);

    /// Both directions with the least counts, which it returns.
    sk::pair<int, int> generateSampling(std::vector<double>& uSamples, std::vector<double>& vSamples);
    void generateSampling(std::vector<double>& uSamples, std::vector<double>& vSamples, int perSpanU, int perSpanV);

    /// The Cartesian product of the two directions' samples.
    void generateSampling(sk::vector<skLinear::Point2>& samples);
    void generateSampling(sk::vector<skLinear::Point2>& samples, int perSpanU, int perSpanV);

    void minSamplesPerSpan(int& perSpanU, int& perSpanV);

    /// Every pair, v running fastest.
    void cartesianProduct(sk::vector<skLinear::Point2>& samples, const std::vector<double>& u,
                          const std::vector<double>& v);

private:
    skNK::nkCompactSurface* mSurface;
    std::vector<double> mUKnots;
    std::vector<double> mVKnots;
};

}  // namespace skVek
