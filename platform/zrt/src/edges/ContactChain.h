#pragma once

#include <defn/ContactTrace.h>
#include <nk/ArcLength.h>
#include <zrt/types.h>

namespace skZRT {

/// The contacts of one edge in sequence, with the fraction of their length as parameter. A closed edge repeats.
class ContactChain {
public:
    /// Nothing unless they form one chain that has a length.
    static std::optional<ContactChain> of(const EdgeContacts& contacts, double gap);

    double length() const { return mLength; }
    bool closed() const { return mClosed; }
    /// Every contact lies on a surface.
    bool supported() const;
    std::vector<double> joints() const;
    void reverse() { mReversed = !mReversed; }

    /// With derivatives by arc length.
    nk::CurvePoint evaluate(double s) const;
    nk::Vec3 point(double s) const { return evaluate(s).point; }
    double closest(const nk::Vec3& target) const;

    // These need support.

    /// Its sense is that of the surface, so it may jump at a joint.
    nk::Vec3 normal(double s) const;
    /// The curve on the surface that leaves the edge with the tangential parts of the derivatives of `wish`.
    nk::CurvePoint crossing(double s, const nk::CurvePoint& wish) const;

private:
    struct Piece {
        defn::ContactTrace trace;
        nk::ArcLength image;
        bool reversed;
        double lengthBefore;
    };

    std::pair<const Piece*, double> locate(double s) const;

    std::vector<Piece> mPieces;
    double mLength = 0;
    bool mClosed = false, mReversed = false;
};

}  // namespace skZRT
