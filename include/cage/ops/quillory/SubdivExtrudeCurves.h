#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <quillory/export.h>
#include <strata/Polyline.h>

#include <cstdint>
#include <vector>

struct nk_spline;

namespace skVek {

struct SubdivExtrudeCurvesImpl;

/// Adds to a control cage a strip of quads whose limit surface follows a curve, which is only read.
/// The cage must outlive `getExtrudedEdges`. A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivExtrudeCurves {
public:
    /// The number of spans decides the fit, which is by least squares for every method and whatever the tolerance.
    enum class Method : std::int32_t { kOperatorMethod2 = 0, kOperatorMethod1 = 1, kOperatorMethod0 = 2 };

    SubdivExtrudeCurves();
    SubdivExtrudeCurves(const SubdivExtrudeCurves& other);
    SubdivExtrudeCurves(SubdivExtrudeCurves&& other) noexcept;
    ~SubdivExtrudeCurves();

    /// Adds `spans` quads, at least three for a closed curve, between the preview polygon and its copy moved by
    /// `distance` times `direction`, and commits. The strip is a separate part without symmetric images.
    /// False, with the cage as it was, for no curve, no span, or a curve without length.
    bool extrude(skVom::SubdivControlCage& cage, const nk_spline* curve, const skLinear::Vector& direction,
                 double distance, int spans, Method method, double tolerance);
    /// The edges of the moved copy, in the order of the curve.
    std::vector<skGeom::TopoMeshEdge> getExtrudedEdges();
    /// The polygon that `extrude` would start from; a closed one repeats its first point. Empty where that would fail.
    sk::Reference<skGeom::Polyline> getPreview(const nk_spline* curve, int spans, Method method, double tolerance);

private:
    sk::Holder<SubdivExtrudeCurvesImpl> mImpl;
};

}  // namespace skVek
