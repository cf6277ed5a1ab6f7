#pragma once

#include <bendry/export.h>
#include <plinth/Matrix.h>
#include <plinth/Reference.h>

#include <vector>

namespace skWarp {

/// A map of space to itself. A host supplies its own by deriving from this.
class BENDRY_EXPORT BaseWarp : public sk::ReferenceCount {
public:
    /// Replaces `point` by its image. Calls that overlap in time have different values of `thread`.
    virtual void evaluate(skLinear::Point& point, int thread) const = 0;
    /// The same, and sets `frame` to the Jacobian at the point: `tangent * frame` is the image of a tangent.
    /// Unless overridden it takes central differences, with a step that suits features no finer than 0.01.
    virtual void evaluateWithFrame(skLinear::Point& point, skLinear::AffineMatrix& frame, int thread) const;
    /// Announces that `thread` will be below `count`, for a warp that keeps work space for each.
    virtual void handleSetNumThreads(int /*count*/) {}
};

/// Warps that act one after the other. An empty sequence is the identity. Copies share the warps.
class BENDRY_EXPORT WarpSequence {
public:
    /// Null is ignored.
    void append(sk::Reference<BaseWarp> warp);

    /// At least 1. Not safe while evaluations run.
    void setNumThreads(int count);
    int numThreads() const { return mNumThreads; }

    /// Replaces `point` by its image. Each thread passes an index of its own, below `numThreads()`.
    void evaluate(skLinear::Point& point, int thread) const;
    /// The same, with the Jacobian of the whole sequence for row vectors.
    void evaluate(skLinear::Point& point, skLinear::AffineMatrix& frame, int thread) const;
    /// The same for three coordinates.
    void evaluateDbl(double* point, int thread) const;

private:
    std::vector<sk::Reference<BaseWarp>> mWarps;
    int mNumThreads = 1;
};

}  // namespace skWarp
