/*
 * Passes a point through a list of warps in append order, each starting from the previous one's
 * result. Derivative frames are chained along the way, by default from central differences. An
 * empty list leaves the point where it was.
 */
#include <bendry/WarpSequence.h>

#include <algorithm>

namespace skWarp {

using skLinear::AffineMatrix;
using skLinear::Point;

void BaseWarp::evaluateWithFrame(Point& point, AffineMatrix& frame, int thread) const {
    // Far from the origin the step must stay well above the rounding of the coordinates.
    const double step = std::max(1e-4, 1e-8 * skLinear::Vector(point).length());
    frame = AffineMatrix();
    for (int axis = 0; axis < 3; ++axis) {
        Point behind = point;
        Point ahead = point;
        behind[axis] -= step;
        ahead[axis] += step;
        // Taken from the rounded coordinates, so the quotient uses the distance really spanned
        // rather than 2 * step.
        const double run = ahead[axis] - behind[axis];
        evaluate(behind, thread);
        evaluate(ahead, thread);
        ((ahead - behind) / run).copyTo(frame[axis]);
    }
    // Moved last, because the differences need the original point.
    evaluate(point, thread);
}

void WarpSequence::append(sk::Reference<BaseWarp> warp) {
    if (!warp) return;
    // Needed here because setNumThreads reaches only warps already in the list.
    warp->handleSetNumThreads(mNumThreads);
    mWarps.push_back(std::move(warp));
}

void WarpSequence::setNumThreads(int count) {
    mNumThreads = std::max(count, 1);
    for (const auto& warp : mWarps) warp->handleSetNumThreads(mNumThreads);
}

void WarpSequence::evaluate(Point& point, int thread) const {
    for (const auto& warp : mWarps) warp->evaluate(point, thread);
}

void WarpSequence::evaluate(Point& point, AffineMatrix& frame, int thread) const {
    frame = AffineMatrix();
    for (const auto& warp : mWarps) {
        AffineMatrix local;
        warp->evaluateWithFrame(point, local, thread);
        // Later warps multiply on the right, as frame[axis] holds the derivative along that axis.
        frame *= local;
    }
}

void WarpSequence::evaluateDbl(double* point, int thread) const {
    Point image(point);
    evaluate(image, thread);
    image.copyTo(point);
}

}  // namespace skWarp
