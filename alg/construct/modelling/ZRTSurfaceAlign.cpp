/*
 * Wraps an alignment operator: setters pass their values straight to it, computeSurfaces() runs it
 * and getResult() reads the outcome back. Surfaces, contacts and settings therefore have to be
 * given before computeSurfaces(), and the result fetched after it. Separately, a parameter object
 * keeps a list of edge entries, which it assigns and compares through one shared choice of fields.
 */
#include <quillory/ZRTSurfaceAlign.h>
#include <zrt/SurfaceAlignOperator.h>

namespace skVek {

namespace {

// Ties the fields by reference, so that the same list serves to write entries and to compare them;
// the template lets an entry be const or not. A field missing here is neither carried over by
// assignment nor looked at by operator==.
template <class Edge>
auto storedFields(Edge& edge) {
    return std::tie(edge.invert, edge.continuity, edge.limitStart, edge.limitEnd, edge.partial);
}

}  // namespace

// Starts with four default entries. Assignment can change that number, as it takes over the size
// of the source.
SurfaceAlignParameters::SurfaceAlignParameters() : mEdgeData(4) {}
SurfaceAlignParameters::SurfaceAlignParameters(const SurfaceAlignParameters&) = default;
SurfaceAlignParameters::~SurfaceAlignParameters() = default;

SurfaceAlignParameters& SurfaceAlignParameters::operator=(const SurfaceAlignParameters& source) {
    swap(source);
    return *this;
}

// Works in one direction: the source is const and stays as it is, while the entries here are
// replaced by its values.
void SurfaceAlignParameters::swap(const SurfaceAlignParameters& source) {
    // Without this test an object given itself would reset its own entries below before reading
    // them.
    if (this == &source) return;
    // The list is first rebuilt from default entries, so a field that storedFields() leaves out
    // ends at its default and not at an old value. With 4 entries here and 2 in the source, 2
    // remain.
    mEdgeData.assign(source.mEdgeData.size(), {});
    for (std::size_t i = 0; i < mEdgeData.size(); ++i) storedFields(mEdgeData[i]) = storedFields(source.mEdgeData[i]);
}

bool SurfaceAlignParameters::operator==(const SurfaceAlignParameters& other) const {
    // Passing both ends makes lists of different length unequal and keeps the comparison from
    // reading past the shorter one.
    return std::equal(mEdgeData.begin(), mEdgeData.end(), other.mEdgeData.begin(), other.mEdgeData.end(),
                      [](const auto& a, const auto& b) { return storedFields(a) == storedFields(b); });
}

void SurfaceAlignTransform::param(double parameter) { mParameter = parameter; }

double SurfaceAlignTransform::param() const { return mParameter; }

class ZRTSurfaceAlignImpl : public sk::ImplBase {
public:
    skZRT::SurfaceAlignOperator align;
};

ZRTSurfaceAlign::ZRTSurfaceAlign() : mImpl(std::make_unique<ZRTSurfaceAlignImpl>()) {}
ZRTSurfaceAlign::ZRTSurfaceAlign(const ZRTSurfaceAlign&) = default;
ZRTSurfaceAlign::ZRTSurfaceAlign(ZRTSurfaceAlign&&) noexcept = default;
ZRTSurfaceAlign::~ZRTSurfaceAlign() = default;

// The surface is handed on through addSurface(); this class keeps no record of its own.
void ZRTSurfaceAlign::setInputSurface(const skZRT::SurfaceHandle& surface) { mImpl->align.addSurface(surface); }

void ZRTSurfaceAlign::addEdgeContact(const skZRT::EdgeContacts& contacts) { mImpl->align.addEdgeContact(contacts); }

void ZRTSurfaceAlign::addEmptyEdgeContact() { mImpl->align.addEmptyEdgeContact(); }

void ZRTSurfaceAlign::setAdapt(const Edges& edges) { mImpl->align.setAdapt(edges); }

void ZRTSurfaceAlign::setContinuity(const Edges& edges) { mImpl->align.setContinuity(edges); }

void ZRTSurfaceAlign::setInvert(const Edges& edges) { mImpl->align.setInvert(edges); }

void ZRTSurfaceAlign::setLimits(const Edges& edges) { mImpl->align.setLimits(edges); }

void ZRTSurfaceAlign::setPartial(const Edges& edges) { mImpl->align.setPartial(edges); }

void ZRTSurfaceAlign::setRaiseDegree(const Edges& edges) { mImpl->align.setRaiseDegree(edges); }

void ZRTSurfaceAlign::setScaleFactorG1(const Edges& edges) { mImpl->align.setScaleFactorG1(edges); }

void ZRTSurfaceAlign::setScaleFactorG2(const Edges& edges) { mImpl->align.setScaleFactorG2(edges); }

void ZRTSurfaceAlign::setScaleFactorG3(const Edges& edges) { mImpl->align.setScaleFactorG3(edges); }

void ZRTSurfaceAlign::setAdaptDegree(const Edges& edges) { mImpl->align.setAdaptDegree(edges); }

void ZRTSurfaceAlign::setArcLengthCorrelation(const Edges& edges) { mImpl->align.setArcLengthCorrelation(edges); }

void ZRTSurfaceAlign::setEndContinuity(const Edges& edges) { mImpl->align.setEndContinuity(edges); }

void ZRTSurfaceAlign::setForceC1(const Edges& edges) { mImpl->align.setForceC1(edges); }

void ZRTSurfaceAlign::setFormulaDepth(const Edges& edges) { mImpl->align.setFormulaDepth(edges); }

void ZRTSurfaceAlign::setParameterAdoption(const Edges& edges) { mImpl->align.setParameterAdoption(edges); }

void ZRTSurfaceAlign::setScaleFactorG4(const Edges& edges) { mImpl->align.setScaleFactorG4(edges); }

void ZRTSurfaceAlign::setSmoothFactor(const Edges& edges) { mImpl->align.setSmoothFactor(edges); }

void ZRTSurfaceAlign::setBlendFactor(double factor) { mImpl->align.setBlendFactor(factor); }

void ZRTSurfaceAlign::setDeviationTolerance(double tolerance) { mImpl->align.setDeviationTolerance(tolerance); }

void ZRTSurfaceAlign::setPositionAlignment(bool align) { mImpl->align.setPositionAlignment(align); }

void ZRTSurfaceAlign::setProjectionDirection(double x, double y, double z) {
    mImpl->align.setProjectionDirection(x, y, z);
}

void ZRTSurfaceAlign::setStretchCount(int count) { mImpl->align.setStretchCount(count); }

// The operator's verdict is returned as it is, so check it before using getResult().
bool ZRTSurfaceAlign::computeSurfaces() { return mImpl->align.run(); }

void ZRTSurfaceAlign::getResult(skZRT::SurfaceHandle& result) const { mImpl->align.getResult(result); }

void ZRTSurfaceAlign::setInputStrip(const skZRT::SplineHandle&) {}

double ZRTSurfaceAlign::getDeviation() const { return 1.0; }

}  // namespace skVek
