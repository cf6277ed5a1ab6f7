#pragma once

#include "tools/Chain.h"

namespace skZRT {

/// Sections under one parameter over [0, 1].
class CoupledSections {
public:
    /// With `couple`, sections that have equally many corners, or else joints, reach them at the same parameters.
    CoupledSections(std::vector<Section> sections, bool couple);

    std::size_t size() const { return mSections.size(); }
    const Section& operator[](std::size_t k) const { return mSections[k]; }
    nk::Vec3 point(std::size_t k, double u) const { return mSections[k].point(fractionOf(k, u)); }
    nk::Vec3 tangent(std::size_t k, double u) const { return mSections[k].tangent(fractionOf(k, u)); }

    bool periodic() const;
    /// Where the derivative of some section jumps.
    std::vector<double> breaks() const;
    std::vector<double> joints() const { return gather(&Section::joints); }

private:
    using Marks = const std::vector<double>& (Section::*)() const;

    bool coupleAt(Marks marks);
    double fractionOf(std::size_t k, double u) const;
    std::vector<double> gather(Marks marks) const;

    std::vector<Section> mSections;
    /// The stretches between the coupled places: in the common parameter, and in that of each section.
    std::vector<nk::Interval> mCommon{{0, 1}};
    std::vector<std::vector<nk::Interval>> mOwn;
};

}  // namespace skZRT
