#pragma once

#include <defn/Contact.h>
#include <defn/edge_records.h>
#include <zrt/types.h>

#include <array>

namespace skZRT {

/// Moves the outer lines of control points of a surface so that its sides continue their targets.
class ZRT_EXPORT SurfaceAlignOperator {
public:
    using Edge = skVom::SurfaceAlignEdgeData;
    using Edges = sk::vector<Edge>;

    /// Replaces the surface.
    void addSurface(const SurfaceHandle& surface) { mSurface = surface; }
    /// The target of the next side, in the order of `nk_side`. Without contacts the side is free.
    void addEdgeContact(const EdgeContacts& contacts) { mTargets.push_back(contacts); }
    void addEmptyEdgeContact() { mTargets.emplace_back(); }

    // Each takes its own field from the entry of each side.
    void setAdapt(const Edges& edges) { take(edges, &Edge::adapt); }
    void setContinuity(const Edges& edges) { take(edges, &Edge::continuity); }
    void setInvert(const Edges& edges) { take(edges, &Edge::invert); }
    void setLimits(const Edges& edges) {
        take(edges, &Edge::limitStart);
        take(edges, &Edge::limitEnd);
    }
    void setPartial(const Edges& edges) { take(edges, &Edge::partial); }
    void setRaiseDegree(const Edges& edges) { take(edges, &Edge::raiseDegree); }
    void setScaleFactorG1(const Edges& edges) { take(edges, &Edge::scaleFactorG1); }
    void setScaleFactorG2(const Edges& edges) { take(edges, &Edge::scaleFactorG2); }
    void setScaleFactorG3(const Edges& edges) { take(edges, &Edge::scaleFactorG3); }

    /// From 0 to 1: the share of the inner control points over which the change fades out.
    void setBlendFactor(double factor) { mBlendFactor = factor; }
    void setDeviationTolerance(double tolerance) { mTolerance = toleranceOr(tolerance); }

    // These have no effect. A side always goes onto its target, and corresponds to it by length.
    void setAdaptDegree(const Edges&) {}
    void setArcLengthCorrelation(const Edges&) {}
    void setEndContinuity(const Edges&) {}
    void setForceC1(const Edges&) {}
    void setFormulaDepth(const Edges&) {}
    void setParameterAdoption(const Edges&) {}
    void setScaleFactorG4(const Edges&) {}
    void setSmoothFactor(const Edges&) {}
    void setPositionAlignment(bool) {}
    void setProjectionDirection(double, double, double) {}
    void setStretchCount(int) {}

    /// False, leaving no result, without a surface or a target, and when a side that may adapt misses its target by
    /// more than the tolerance or its tangent plane by more than a tenth of a degree, as where two targets disagree.
    bool run();
    void getResult(SurfaceHandle& result) const { result = mResult; }

private:
    template <class Field>
    void take(const Edges& edges, Field Edge::*field) {
        for (std::size_t side = 0; side < std::min(edges.size(), mEdges.size()); ++side)
            mEdges[side].*field = edges[side].*field;
    }

    SurfaceHandle mSurface, mResult;
    std::vector<EdgeContacts> mTargets;
    std::array<Edge, 4> mEdges;
    double mBlendFactor = 0, mTolerance = kDefaultTolerance;
};

}  // namespace skZRT
