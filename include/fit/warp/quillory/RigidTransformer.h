#pragma once

#include <bendry/RBFCenter.h>
#include <plinth/Matrix.h>
#include <plinth/Reference.h>
#include <quillory/export.h>

namespace skVek {

/// Points that follow a warp as one rigid body: by the rotation and translation that come closest to their images.
class QUILLORY_EXPORT RigidTransformer : public sk::ReferenceCount {
public:
    using Matrix = double[4][4];

    explicit RigidTransformer(skWarp::TargetType type);

    /// An unknown type becomes `kRigid`. A type without the rotation still takes the full fit's translation.
    void setType(skWarp::TargetType type);
    skWarp::TargetType type() const { return mType; }

    void addPoint(const skLinear::Point& point);
    void addPoints(const std::vector<skLinear::Point>& points);
    /// The transform becomes the identity too.
    void eraseAllPoints();

    /// The points as added, and their images under the warp.
    sk::vector<skWarp::RBFCenter>& points() { return mPoints; }
    /// The points as added, and where the rigid motion takes them.
    const sk::vector<skWarp::RBFCenter>& rigidCenters() const { return mRigidCenters; }
    /// For row vectors: the translation is row 3. The identity at first.
    Matrix& rigidTransform() { return mTransform.rows; }

    /// Warps the points, fits the transform and moves the rigid targets by it, on from where they stand.
    void compute(skWarp::WarpSequence& warp, skUtil::Progress& progress);
    /// Fits the transform to `points()`; the identity when there are none or they are not finite. It never mirrors.
    void computeTransform();

private:
    void calculateRigidTargets();

    skWarp::TargetType mType = skWarp::kRigid;
    sk::vector<skWarp::RBFCenter> mPoints;
    sk::vector<skWarp::RBFCenter> mRigidCenters;
    skLinear::AffineMatrix mTransform;
};

/// The rigid groups of a warp. A group is in use while a reference outside the pool holds it. Copies share the groups.
class QUILLORY_EXPORT RigidTransformerPool : public sk::ReferenceCount {
public:
    /// Returns the index of the new group.
    int appendGroup(skWarp::TargetType type);
    /// The index of the first group not in use, emptied and given this type, or else of a new one.
    int getFreeGroup(skWarp::TargetType type);
    /// Empty when there is no such group.
    sk::Reference<RigidTransformer> operator[](int index) const;
    int numGroups() const { return static_cast<int>(mGroups.size()); }

private:
    sk::vector<sk::Reference<RigidTransformer>> mGroups;
};

}  // namespace skVek
