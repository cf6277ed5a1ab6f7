/*
 * Lets a warp move a group of points freely, fits one rigid motion to the result and applies the
 * parts that the target type allows to a second list of centers. That list takes its points from
 * the same calls as the first, but only the first is handed to the warp. A pool owns the groups by
 * reference count and hands out again those that nobody else holds.
 */
#include <parlo/factorisations.h>
#include <quillory/RigidTransformer.h>

#include <optional>

namespace skVek {

using skLinear::AffineMatrix;
using skLinear::Point;
using skLinear::Vector;
using skWarp::RBFCenter;

namespace {

struct Components {
    bool rotation;
    bool translation[3];
};

/// By target type, from `kRigid` on.
constexpr Components kComponents[] = {
    {true, {true, true, true}},    {false, {true, true, true}},   {true, {false, false, false}},
    {false, {true, false, false}}, {false, {false, true, false}}, {false, {false, false, true}},
    {false, {true, true, false}},  {false, {true, false, true}},  {false, {false, true, true}}};

// The list must not be empty, since the sum is divided by its size; the fit checks this before it
// asks for a mean.
Point meanOf(const sk::vector<RBFCenter>& centers, Point RBFCenter::*end) {
    Vector sum;
    for (const RBFCenter& center : centers) sum += Vector(center.*end);
    return Point(sum / static_cast<double>(centers.size()));
}

AffineMatrix linearMap(const DoubleGenMat& entries) {
    AffineMatrix map;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) map[i][j] = entries(i, j);
    return map;
}

/// The Kabsch fit of the sources to the targets.
std::optional<AffineMatrix> bestRigidMotion(const sk::vector<RBFCenter>& centers) {
    if (centers.empty()) return std::nullopt;
    const Point sourceMean = meanOf(centers, &RBFCenter::source);
    const Point targetMean = meanOf(centers, &RBFCenter::target);
    DoubleGenMat covariance(3, 3);
    // Rows stand for target axes and columns for source axes. Taking both relative to their means
    // leaves the translation out of the search for the rotation.
    for (const RBFCenter& center : centers)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                covariance(i, j) += (center.target[i] - targetMean[i]) * (center.source[j] - sourceMean[j]);

    const DoubleSVDecomp svd(covariance, true, true);
    if (svd.fail()) return std::nullopt;
    DoubleGenMat right = svd.rightVectors().copy();
    // A negative determinant means that the best orthogonal map is a reflection, as when the
    // targets mirror the sources. Negating one right vector turns the determinant from -1 to 1 and
    // makes it a rotation.
    if (linearMap(transProduct(right, svd.leftVectors())).determinant() < 0) right.col(2) *= -1.0;
    AffineMatrix motion = linearMap(transProduct(right, svd.leftVectors()));
    (targetMean - sourceMean * motion).copyTo(motion[3]);
    return motion;
}

}  // namespace

RigidTransformer::RigidTransformer(skWarp::TargetType type) { setType(type); }

void RigidTransformer::setType(skWarp::TargetType type) {
    // The type later serves as an index into the table of components, counted from `kRigid`, so a
    // type outside the range becomes `kRigid` here.
    mType = type >= skWarp::kRigid && type <= skWarp::kTranslateYZ ? type : skWarp::kRigid;
}

void RigidTransformer::addPoint(const Point& point) {
    // Copied first, because the point may be one of our own.
    const RBFCenter center(point, point, skWarp::kFree);
    mPoints.push_back(center);
    // The target starts out equal to the source, so the center stays in place until a transform is
    // applied to it.
    mRigidCenters.emplace_back(center.source, center.source, skWarp::kFixed);
}

void RigidTransformer::addPoints(const std::vector<Point>& points) {
    for (const Point& point : points) addPoint(point);
}

void RigidTransformer::eraseAllPoints() {
    mPoints.clear();
    mRigidCenters.clear();
    mTransform = AffineMatrix();
}

// The order matters: the fit reads the targets that the warp has just given the free points, and
// the rigid targets need the finished transform.
void RigidTransformer::compute(skWarp::WarpSequence& warp, skUtil::Progress& progress) {
    skWarp::apply(warp, mPoints, progress);
    computeTransform();
    calculateRigidTargets();
}

void RigidTransformer::computeTransform() {
    // Without points, or when the decomposition fails, the default matrix stands in for the
    // motion.
    const AffineMatrix motion = bestRigidMotion(mPoints).value_or(AffineMatrix());
    const Components& applied = kComponents[mType - skWarp::kRigid];
    mTransform = applied.rotation ? motion.vectorMatrix() : AffineMatrix();
    for (int axis = 0; axis < 3; ++axis)
        if (applied.translation[axis]) mTransform[3][axis] = motion[3][axis];
}

void RigidTransformer::calculateRigidTargets() {
    for (RBFCenter& center : mRigidCenters) center.target = center.target * mTransform;
}

int RigidTransformerPool::appendGroup(skWarp::TargetType type) {
    mGroups.push_back(new RigidTransformer(type));
    return numGroups() - 1;
}

int RigidTransformerPool::getFreeGroup(skWarp::TargetType type) {
    for (int index = 0; index < numGroups(); ++index) {
        RigidTransformer& group = *mGroups[index];
        // The pool itself holds one reference, so a count of 1 means that the group is unused. It
        // keeps its index but loses its old type, points and transform.
        if (group.referenceCount() > 1) continue;
        group.setType(type);
        group.eraseAllPoints();
        return index;
    }
    return appendGroup(type);
}

// An index out of range gives a null reference, which the caller has to check for.
sk::Reference<RigidTransformer> RigidTransformerPool::operator[](int index) const {
    return index >= 0 && index < numGroups() ? mGroups[index] : nullptr;
}

}  // namespace skVek
