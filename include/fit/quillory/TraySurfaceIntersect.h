#pragma once

#include <parlo/vector.h>
#include <quillory/export.h>

#include <iosfwd>
#include <memory>
#include <vector>

class TrayPatchIntersect;
struct MS_BEZ_FOREST;
struct nk_spa_tr;
struct nk_surface;

/// Shoots rays at a snapshot of one surface. An intersector serves one thread at a time; copies are independent.
class QUILLORY_EXPORT TraySurfaceIntersect {
public:
    TraySurfaceIntersect() = default;
    TraySurfaceIntersect(const TraySurfaceIntersect&) = default;
    TraySurfaceIntersect& operator=(const TraySurfaceIntersect&) = default;
    virtual ~TraySurfaceIntersect();

    /// Drops the surface held before. 0 when the new one is null or malformed.
    virtual int setSurface(nk_surface* surface) = 0;

    /// The distance from `origin` to the nearest hit no farther than `limit`, or -1. A negative limit is none.
    /// `uv`, of two entries, receives the hit's parameters. With `side`, hits behind the origin count too: it receives
    /// 0 for those and 1 for one ahead.
    double intersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance, double limit, DoubleVec* uv,
                     int* side);
    double intersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance, DoubleVec* uv, int* side);

protected:
    virtual double realIntersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance, double limit,
                                 DoubleVec* uv, int* side) = 0;
};

/// Finds exact hits with the kernel. Here a limit of 0 is none, too.
class QUILLORY_EXPORT TraySurfaceNK : public TraySurfaceIntersect {
public:
    TraySurfaceNK() = default;
    explicit TraySurfaceNK(nk_surface* surface);
    TraySurfaceNK(const TraySurfaceNK& other);
    TraySurfaceNK& operator=(const TraySurfaceNK& other);
    ~TraySurfaceNK() override;

    int setSurface(nk_surface* surface) override;

protected:
    double realIntersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance, double limit,
                         DoubleVec* uv, int* side) override;
    void cleanUp();

private:
    nk_surface* mSurface = nullptr;
    nk_spa_tr* mTree = nullptr;
};

/// Finds hits by quartering the Bezier patches of the surface (one for each span) until a piece's box is smaller than
/// the tolerance, which must be positive, or the piece has been quartered 19 times, and takes the centre of the
/// nearest such box that the ray meets, with the middle of its piece's parameters. The true hit lies in that box, and
/// the point at those parameters lies at its middle to within the piece's sag: so a hit lies within half the diagonal
/// of its piece's box, each of whose sides is below the larger of the tolerance and about a 2^19th of its patch's.
/// Where the piece lies flat in a plane of the axes its box is flat, and that is 0.71 of a side: 2.1e-5 on a flat patch
/// 16 across and 3.4e-4 on one 256 across, however small the tolerance. A curved or turned piece gives its box depth,
/// and then it is up to 0.87 of a side: on an exact paraboloid patch shot along its normals, hits lie up to 0.82 of
/// their box's longest side off, at sizes 1, 40 and 3000. A ray that slants from the surface's normal also meets the
/// boxes of pieces before its own, so that its hit may lie up to about the tangent of the slant times the piece's side
/// farther off: on the flat patch 16 across, turned about two axes, 1.5e-5 at 30 degrees, 7.1e-5 at 70 and 2.9e-4 at
/// 85, and 4.6e-3 at 85 with the tolerance 1e-3. The pieces of a rational patch whose weights differ much are larger
/// where it is stretched.
class QUILLORY_EXPORT TraySurfaceRecursive : public TraySurfaceIntersect {
public:
    TraySurfaceRecursive();
    explicit TraySurfaceRecursive(nk_surface* surface);
    TraySurfaceRecursive(const TraySurfaceRecursive& other);
    TraySurfaceRecursive& operator=(const TraySurfaceRecursive& other);
    ~TraySurfaceRecursive() override;

    int setSurface(nk_surface* surface) override;

    /// Which subdivisions are kept for later rays: none (the default), those of patches that were hit, or all.
    /// Up to degree 3, the last two both keep all.
    void setNoCache() { mCache = Cache::None; }
    void setHitCache() { mCache = Cache::Hit; }
    void setAllCache() { mCache = Cache::All; }

    void printOn(std::ostream&) const {}

protected:
    double realIntersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance, double limit,
                         DoubleVec* uv, int* side) override;
    double intersectOneWay(const DoubleVec& origin, const DoubleVec& direction, double tolerance, double limit,
                           DoubleVec* uv);
    void cleanUp();

private:
    enum class Cache { None, Hit, All };

    Cache mCache = Cache::None;
    MS_BEZ_FOREST* mForest = nullptr;
    std::vector<std::unique_ptr<TrayPatchIntersect>> mPatches;  ///< Used when there is no forest.
};
