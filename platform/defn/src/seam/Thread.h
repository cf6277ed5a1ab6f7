#pragma once

#include <nk/Surface.h>

namespace defn {

/// The tube of a stitch, made once and then moved to each place. It follows half an ellipse, so that it enters the
/// material squarely: u runs along it, v round it, and its normal points outwards.
class Thread {
public:
    /// `span` is the distance between the centres of its ends.
    Thread(double span, double diameter, double arch);

    bool valid() const { return mTube.valid(); }
    /// The tube with its ends centred on these points, which rises towards `up`.
    nk::Surface between(const nk::Vec3& from, const nk::Vec3& to, const nk::Vec3& up) const;

private:
    double mSpan;
    nk::Surface mTube;  ///< From the origin along x, rising in z.
};

}  // namespace defn
