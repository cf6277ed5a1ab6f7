#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <cstdint>

class TotDataTree;

namespace skVek {

/// The structure of the surface that a `FitScan` makes, and how its rays find the scan.
class QUILLORY_EXPORT FitScanParameters {
public:
    static constexpr std::int32_t kAlongNormal = 4;

    FitScanParameters();
    FitScanParameters(const FitScanParameters&);
    FitScanParameters& operator=(const FitScanParameters&);
    ~FitScanParameters();
    bool operator==(const FitScanParameters&) const;
    bool operator!=(const FitScanParameters& other) const { return !(other == *this); }

    /// The result has the input's structure; otherwise the degrees, spans and forms below.
    bool mCopyInputSurface = true;
    /// Unless 0, only scan points within this distance along a ray count. Without it a ray runs both ways, and finds
    /// the side of a closed scan that it meets nearest to its start.
    double mClipDistance = 0;
    std::int32_t mUDegree = 5, mVDegree = 5;
    std::int32_t mUSpans = 5, mVSpans = 5;
    std::int32_t mUForm = 0, mVForm = 0;
    /// With any other value than `kAlongNormal`, rays run along `mRayDirection`.
    std::int32_t mRayMode = kAlongNormal;
    skLinear::Normal mRayDirection = skLinear::Normal::z;
};

/// Refits a surface to a scan: rays from samples of the input find scan points, to which the result is fitted by least
/// squares. A copy shares the surfaces.
class QUILLORY_EXPORT FitScan {
public:
    explicit FitScan(const FitScanParameters& parameters);
    FitScan(const FitScan&);
    FitScan& operator=(const FitScan&);
    virtual ~FitScan();

    /// Returns 0, or 1, keeping the previous input, when the handle holds no surface.
    int inputSurface(skNK::NKSharedHandle<nk_surface> surface);
    /// Returns 0, or 1, keeping the previous tree, for null. The tree stays the caller's.
    int setScanPoints(TotDataTree* points);
    /// It has no effect on the fit.
    void setDataSize(double size);

    /// Returns 0 on success, 3 without an input surface, and 1 when there is no scan, the rays find too little of it,
    /// or the result misses a point that they found, along its normal, by more than twice the scan's spacing and a
    /// twentieth of the found points' extent, as when some rays found a far side of the scan through a gap in the
    /// near one.
    int createResultSurface();
    /// It is fitted only after a success.
    skNK::NKSharedHandle<nk_surface> resultSurface() const;

protected:
    /// Makes the unfitted result.
    void buildSurface();
    /// Returns 1 with the scan point that the input's ray at (u, v) finds. Otherwise 0, with the input's own point if
    /// it has one.
    int calculatePoint(double u, double v, skLinear::Point& point) const;
    /// These fit the result to the input surface and to the scan. They return 0 on success.
    int duplicateSurface();
    int fitSurface();

    enum FitOption : std::int32_t {
        kStartFromInput = 1,
        kFirstDifferences = 2,
        kSecondDifferences = 4,
        kThirdDifferences = 8,
        kBending = 16,
    };

    skNK::NKSharedHandle<nk_surface> mInputSurface;
    void* mSpare = nullptr;
    TotDataTree* mScanPoints = nullptr;
    FitScanParameters mParameters;
    std::int32_t mFitOptions = kFirstDifferences | kSecondDifferences | kThirdDifferences | kBending;
    double mDataSize = 0;
    skNK::NKSharedHandle<nk_surface> mResultSurface;
};

}  // namespace skVek
