#pragma once

#include <defn/Contact.h>
#include <defn/edge_records.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skVek {

/// For each side of the surface of a `ZRTSurfaceAlign`, how it is to meet its target there.
class QUILLORY_EXPORT SurfaceAlignParameters {
public:
    SurfaceAlignParameters();
    SurfaceAlignParameters(const SurfaceAlignParameters&);
    /// The same as `swap`.
    SurfaceAlignParameters& operator=(const SurfaceAlignParameters& source);
    ~SurfaceAlignParameters();

    /// Takes `invert`, `continuity`, the limits and `partial` of each of the source's entries, and gives their other
    /// fields the defaults. The source stays as it is.
    void swap(const SurfaceAlignParameters& source);
    /// Compares those same fields.
    bool operator==(const SurfaceAlignParameters& other) const;

    /// One entry for each side.
    sk::vector<skVom::SurfaceAlignEdgeData> mEdgeData;
    /// For the host's use. Only the copy constructor copies them.
    std::int64_t mSpare[2] = {};
};

class QUILLORY_EXPORT SurfaceAlignTransform {
public:
    void param(double parameter);
    double param() const;

private:
    double mParameter = 0;
};

class ZRTSurfaceAlignImpl;

/// Makes the sides of a surface continue curves or other surfaces. The result is a new surface.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTSurfaceAlign {
public:
    using Edges = sk::vector<skVom::SurfaceAlignEdgeData>;

    ZRTSurfaceAlign();
    ZRTSurfaceAlign(const ZRTSurfaceAlign&);
    ZRTSurfaceAlign(ZRTSurfaceAlign&&) noexcept;
    ~ZRTSurfaceAlign();

    void setInputSurface(const skNK::NKSharedHandle<nk_surface>& surface);
    /// The target of the next side, in the order lowest v, highest u, highest v, lowest u.
    void addEdgeContact(const sk::vector<sk::Reference<skVom::Contact>>& contacts);
    /// Leaves the next side free.
    void addEmptyEdgeContact();

    // Each takes its own field from the entry of each side.
    void setAdapt(const Edges& edges);
    void setContinuity(const Edges& edges);
    void setInvert(const Edges& edges);
    void setLimits(const Edges& edges);
    void setPartial(const Edges& edges);
    void setRaiseDegree(const Edges& edges);
    void setScaleFactorG1(const Edges& edges);
    void setScaleFactorG2(const Edges& edges);
    void setScaleFactorG3(const Edges& edges);

    /// From 0 to 1: the share of the inner control points over which the change fades out.
    void setBlendFactor(double factor);
    void setDeviationTolerance(double tolerance);

    // These have no effect.
    void setInputStrip(const skNK::NKSharedHandle<nk_spline>& strip);
    void setAdaptDegree(const Edges& edges);
    void setArcLengthCorrelation(const Edges& edges);
    void setEndContinuity(const Edges& edges);
    void setForceC1(const Edges& edges);
    void setFormulaDepth(const Edges& edges);
    void setParameterAdoption(const Edges& edges);
    void setScaleFactorG4(const Edges& edges);
    void setSmoothFactor(const Edges& edges);
    void setPositionAlignment(bool align);
    void setProjectionDirection(double x, double y, double z);
    void setStretchCount(int count);

    /// False, leaving no result, without a surface or a target, and when a side that may adapt misses its target by
    /// more than the tolerance or its tangent plane by more than a tenth of a degree, as where two targets disagree.
    bool computeSurfaces();
    void getResult(skNK::NKSharedHandle<nk_surface>& result) const;
    /// Always 1.0, whatever was computed.
    double getDeviation() const;

private:
    sk::Holder<ZRTSurfaceAlignImpl> mImpl;
};

}  // namespace skVek
