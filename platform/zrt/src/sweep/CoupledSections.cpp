/*
 * Lets several sections share one parameter by a piecewise linear map for each of them. `coupleAt`
 * cuts [0, 1] at the mean places of the marks and, for each section, at its own; `carried` maps
 * between the two lists of stretches in either direction.
 */
#include "sweep/CoupledSections.h"

namespace skZRT {
namespace {

// Both lists must have equally many stretches. From [0, 0.5], [0.5, 1] to [0, 0.2], [0.2, 1], the
// value 0.75 becomes 0.6.
double carried(double value, std::span<const nk::Interval> from, std::span<const nk::Interval> to) {
    std::size_t i = 0;
    while (i + 1 < from.size() && value > from[i].hi) ++i;
    return to[i].at(from[i].fractionOf(value));
}

}  // namespace

CoupledSections::CoupledSections(std::vector<Section> sections, bool couple)
    : mSections(std::move(sections)), mOwn(mSections.size(), mCommon) {
    if (couple && size() > 1 && !coupleAt(&Section::corners)) coupleAt(&Section::joints);
}

bool CoupledSections::coupleAt(Marks marks) {
    std::vector<double> mean((mSections.front().*marks)().size());
    for (const Section& section : mSections) {
        // Nothing has been changed yet at this point, so the constructor can try other marks.
        if (mean.empty() || (section.*marks)().size() != mean.size()) return false;
        for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += (section.*marks)()[i] / static_cast<double>(size());
    }
    mCommon = cutAt({0, 1}, mean);
    for (std::size_t k = 0; k < size(); ++k) mOwn[k] = cutAt({0, 1}, (mSections[k].*marks)());
    return true;
}

double CoupledSections::fractionOf(std::size_t k, double u) const { return carried(u, mCommon, mOwn[k]); }

std::vector<double> CoupledSections::gather(Marks marks) const {
    std::vector<double> all;
    for (std::size_t k = 0; k < size(); ++k)
        for (const double fraction : (mSections[k].*marks)()) all.push_back(carried(fraction, mOwn[k], mCommon));
    return innerFractions(std::move(all));
}

std::vector<double> CoupledSections::breaks() const {
    std::vector<double> all = gather(&Section::corners);
    // The map changes its speed between stretches, so even a smooth section gets a jump there.
    for (const nk::Interval stretch : mCommon) all.push_back(stretch.lo);
    return innerFractions(std::move(all));
}

bool CoupledSections::periodic() const {
    return std::all_of(mSections.begin(), mSections.end(), [](const Section& section) { return section.periodic(); });
}

}  // namespace skZRT
