#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivTransformImpl;

/// Moves a whole control cage, with its symmetry planes and axes.
/// A copy is a view that must not outlive its source.
class QUILLORY_EXPORT SubdivTransform {
public:
    SubdivTransform();
    SubdivTransform(const SubdivTransform& other);
    SubdivTransform(SubdivTransform&& other) noexcept;
    ~SubdivTransform();

    /// Multiplies every point, as a row vector, by the matrix and commits. With `fixWinding`, a matrix that mirrors
    /// also turns the faces over, so that they still look outward.
    void transform(skVom::SubdivControlCage& cage, const skLinear::AffineMatrix& matrix, bool fixWinding);
    /// The translation is row 3.
    void transform(skVom::SubdivControlCage& cage, const double matrix[4][4], bool fixWinding);

private:
    sk::Holder<SubdivTransformImpl> mImpl;
};

}  // namespace skVek
