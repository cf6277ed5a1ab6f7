#pragma once

#include <nk/records.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>
#include <strata/BoundingBox.h>

#include <list>
#include <set>

namespace skGeom {
class CompactMesh;
class MeshAdjTris;
class Octree;
}  // namespace skGeom

namespace skVek {

/// The host's name for an object. Picks only store and compare the pointers, of which null is one.
struct HitItem;

/// A query in world space that the host feeds its objects to, setting the item and the transform before each.
/// An evaluation returns true when it records a hit; any failure is a miss. Hits accumulate.
class QUILLORY_EXPORT PickBase {
public:
    PickBase(const PickBase&) = default;
    PickBase& operator=(const PickBase&) = default;
    virtual ~PickBase();

    void setItem(HitItem* item) { mItem = item; }
    /// From object space to world space.
    void setTransform(const skLinear::AffineMatrix& transform);

    /// Each kind of pick overrides those that it can test; the others record nothing and return false, as here.
    /// The objects stay the host's.
    virtual bool evalCurve(nk_spline* spline);
    /// `face` trims the surface, and may be null.
    virtual bool evalSurface(nk_surface* surface, nk_face* face);
    virtual bool evalMesh(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                          const skGeom::MeshAdjTris& adjacency);
    virtual bool evalShell(nk_shell* shell);

protected:
    PickBase() = default;

    HitItem* mItem = nullptr;
    skLinear::AffineMatrix mTransform;
    skLinear::AffineMatrix mInverse;
};

/// Records where a ray first meets each surface and mesh.
class QUILLORY_EXPORT RayPick : public PickBase {
public:
    struct HitRecord {
        HitItem* item;
        skLinear::Point point;
    };

    RayPick(const skLinear::Point& origin, const skLinear::Vector& direction)
        : mOrigin(origin), mDirection(direction) {}

    /// Only the nearest hit of the surface counts: where the face has trimmed it away, the ray misses. A ray that
    /// comes within 0.0001 of the surface in object space hits it: where it first crosses it, or, where it passes
    /// within that distance without crossing, near its closest approach.
    bool evalSurface(nk_surface* surface, nk_face* face) override;
    /// The ray reaches as far as the diagonal of the octree's box is long.
    bool evalMesh(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                  const skGeom::MeshAdjTris& adjacency) override;
    /// Always false: the host evaluates a shell's faces.
    bool evalShell(nk_shell* shell) override;

    /// In the order found.
    const std::list<HitRecord>& getHits() const { return mHits; }

private:
    bool hit(const skLinear::Point& inObject);

    skLinear::Point mOrigin;
    skLinear::Vector mDirection;
    std::list<HitRecord> mHits;
};

/// Records the curves, surfaces and meshes whose boxes lie wholly inside a box.
class QUILLORY_EXPORT BoxPick : public PickBase {
public:
    /// Two opposite corners.
    BoxPick(const skLinear::Point& a, const skLinear::Point& b) : mBox(a, b) {}

    bool evalCurve(nk_spline* spline) override;
    bool evalSurface(nk_surface* surface, nk_face* face) override;
    bool evalMesh(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                  const skGeom::MeshAdjTris& adjacency) override;

    const std::set<HitItem*>& getHits() const { return mHits; }

private:
    bool evalBox(skGeom::BoundingBox inObject);
    void hit() { mHits.insert(mItem); }

    skGeom::BoundingBox mBox;
    std::set<HitItem*> mHits;
};

/// Records the point of each curve, surface and mesh that is nearest to a centre, as measured in object space.
class QUILLORY_EXPORT SpherePick : public PickBase {
public:
    /// The point and the distance are in world space.
    struct HitRecord {
        HitItem* item;
        skLinear::Point point;
        double distance;
    };

    /// Only distances below `radius` count; a radius of zero or less sets no limit.
    SpherePick(const skLinear::Point& centre, double radius) : mCentre(centre), mRadius(radius) {}

    bool evalCurve(nk_spline* spline) override;
    bool evalSurface(nk_surface* surface, nk_face* face) override;
    bool evalMesh(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                  const skGeom::MeshAdjTris& adjacency) override;

    /// By distance, and at equal distances by item.
    const std::list<HitRecord>& getHits() const;

private:
    bool evalPoint(const skLinear::Point& inObject);

    skLinear::Point mCentre;
    double mRadius;
    mutable std::list<HitRecord> mHits;
    mutable bool mSorted = false;
};

}  // namespace skVek
