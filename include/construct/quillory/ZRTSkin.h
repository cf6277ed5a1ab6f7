#pragma once

#include <defn/FlowOption.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skVek {

/// How `ZRTSkin::computeSurfaces` lays a skin over its sections.
class QUILLORY_EXPORT ZRTSkinParameters {
public:
    ZRTSkinParameters();
    ZRTSkinParameters(const ZRTSkinParameters&);
    ZRTSkinParameters(ZRTSkinParameters&&) noexcept;
    ZRTSkinParameters& operator=(const ZRTSkinParameters&);
    ZRTSkinParameters& operator=(ZRTSkinParameters&&) noexcept;
    ~ZRTSkinParameters();

    /// For two sections: 1 raises the middle by a share of their distance, and 2 by a length; 0 leaves it straight.
    std::int32_t mCrownMode = 0;
    double mProportionalCrown = 0;
    double mAbsoluteCrown = 0;
    bool mInvertCrown = false;
    /// No effect.
    double mCrownFullness = 1.0;
    /// The fraction of the way across at which the crown is raised.
    double mCrownPosition = 0.5;
    /// 2 gives a surface for each stretch between the joints of the sections' curves; 1 always gives one surface.
    std::int32_t mSplitMode = 2;
    /// There is a surface between each two sections, and an explicit parameterization passes through them all.
    bool mSectionMode = false;

    /// The next six members count. u runs along the sections and v across.
    bool mExplicitParameterization = false;
    std::int32_t mDegreeU = 3, mDegreeV = 3;
    /// 0 gives `mSpansU` spans; 1 as many as the tolerance needs, up to `mMaxSpansU`.
    std::int32_t mSpanModeU = 1;
    std::int32_t mMaxSpansU = 1;
    std::int32_t mSpansU = 1, mSpansV = 1;
    /// Sections correspond by length where their knots differ. Otherwise they keep their own parameters.
    bool mKeepCreatorParameterization = true;

    /// No effect.
    double mRelativeLengthTolerance = 0.02;
    double mDeviationTolerance = 0.01;
    /// No surface is split off that would be narrower than this.
    double mShortEdgeTolerance = 0.001;
    /// The skin fails when this many spans in u do not meet the tolerance; 0 means the platform's limit.
    std::int32_t mSegmentLimit = 0;
    /// 1 closes the skin from the last section to the first.
    std::int32_t mTopologyMode = 2;
    /// No effect.
    Tmsf::FlowOption mFirstFlow = Tmsf::kFlowConnect, mSecondFlow = Tmsf::kFlowConnect;
    /// The part that is used of each curve of `computeCurves`, in fractions of its domain. Each section needs an entry.
    std::vector<double> mRangeStarts, mRangeEnds;
    /// For the host's use.
    bool mHostFlag = false;
};

class ZRTSkinImpl;

/// Skins a sequence of sections. The inputs stay as they are.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTSkin {
public:
    using Curves = std::list<skNK::NKSharedHandle<nk_spline>>;
    using Surfaces = std::list<skNK::NKSharedHandle<nk_surface>>;

    ZRTSkin();
    ZRTSkin(const ZRTSkin&);
    ZRTSkin(ZRTSkin&&) noexcept;
    ~ZRTSkin();

    /// Section i is the chain of the curves of entry i of `inSpace` and of `onSurfaces`. The latter lie in the (u, v)
    /// of the surfaces of entry i of `surfaces`, may run on over their seams, and are followed within `fitTolerance`.
    /// Curves chain over `gapTolerance`.
    void setInputs(const std::list<Curves>& inSpace, const std::list<Curves>& onSurfaces,
                   const std::list<Surfaces>& surfaces, double fitTolerance, double gapTolerance);

    /// Replaces the list by the sections as they will be skinned: each one curve, and all running one way.
    /// On failure, as for fewer than two sections, those that there are are appended instead.
    bool computeCurves(Tmsf::FlowOption first, Tmsf::FlowOption second, Curves& curves);
    /// False, keeping the last results, for fewer than two sections, neighbours that coincide, ranges that are not one
    /// finite pair for each section, or a tolerance that is out of reach.
    bool computeSurfaces(const ZRTSkinParameters& parameters);

    const Surfaces& getResults() const;
    /// The largest distance of a section from the results, and where it is.
    double getMaxDeviation(skLinear::Point& onSection, skLinear::Point& onSkin) const;

private:
    sk::Holder<ZRTSkinImpl> mImpl;
};

}  // namespace skVek
