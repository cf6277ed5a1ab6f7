/*
 * Applies a matrix to a whole cage. Both overloads turn their form of the matrix into a
 * KernelMatrix and share one routine.
 */
#include <quillory/SubdivTransform.h>

#include "CageEdit.h"
#include "KernelMatrix.h"
#include "morphel/Edits.h"

namespace skVek {

struct SubdivTransformImpl : sk::ImplBase {};

namespace {

void transformCage(DataCage& cage, const KernelMatrix& matrix, bool fixWinding) {
    CageEdit edit(cage, SubdivTopoManip::Finish);
    morphel::FnGrip::transform(edit.surface(), matrix.rows, edit.scope(), false);
    // A negative determinant means that the matrix mirrors, which turns the faces inside out.
    // Scaling by (-1, 1, 1) gives -1 and inverts the winding if asked; (-1, -1, 1) gives 1 and is
    // a plain rotation.
    if (fixWinding && GM_matrix_det3(matrix.rows) < 0) morphel::FnRepair::invertWinding(edit.surface(), edit.scope());
}

}  // namespace

SubdivTransform::SubdivTransform() : mImpl(std::make_unique<SubdivTransformImpl>()) {}
SubdivTransform::SubdivTransform(const SubdivTransform&) = default;
SubdivTransform::SubdivTransform(SubdivTransform&&) noexcept = default;
SubdivTransform::~SubdivTransform() = default;

void SubdivTransform::transform(DataCage& cage, const skLinear::AffineMatrix& matrix, bool fixWinding) {
    transformCage(cage, KernelMatrix(matrix), fixWinding);
}

void SubdivTransform::transform(DataCage& cage, const double matrix[4][4], bool fixWinding) {
    transformCage(cage, KernelMatrix(matrix), fixWinding);
}

}  // namespace skVek
