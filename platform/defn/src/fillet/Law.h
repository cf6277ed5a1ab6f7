#pragma once

#include <defn/msf_header.h>
#include <nk/flatten.h>

namespace defn {

/// A copy of a value along a rail. Beyond 0 and 1 it stays as it is there.
class Law {
public:
    explicit Law(const qb_msf_value& value = {}) : mConstant(value.constant), mFunction(nk::flatten(value.function)) {}

    double at(double fraction) const {
        return mFunction.coefs.empty() ? mConstant : mFunction.point(std::clamp(fraction, 0.0, 1.0)).x;
    }
    /// Holds every value.
    nk::Interval bounds() const {
        if (mFunction.coefs.empty()) return {mConstant, mConstant};
        const nk::Box box = mFunction.box();
        return {box.min.x, box.max.x};
    }

private:
    double mConstant;
    nk::Spline mFunction;
};

}  // namespace defn
