/*
 * Works out pairs of points that tie a surface to data or to another surface. One kind shoots a
 * ray from a given point at the evaluated surface itself. Another starts on that surface and goes
 * along a given direction or the normal, either to a working surface or by a set offset. The last
 * one takes the surface's present value as its own target. In each case a result of 0 means that
 * no pair was found.
 */
#include <quillory/TsurfConstrSingle.h>

#include <quillory/TsplineSurface.h>

#include <nk/objects.h>

TsurfConstrSingle::~TsurfConstrSingle() = default;

int TsurfConstrSingle::setSurface(const TsplineSurface& surface) { return mEvaluator.setSurface(surface); }

int TsurfConstrSingle::setSurface(nk_surface* surface) { return mEvaluator.setSurface(surface); }

int TsurfConstrSingle::doScaling() const { return 0; }

TsurfConstrSingle::Direction TsurfConstrSingle::Direction::unit(const DoubleVec& vector) {
    DoubleVec unit = vector;
    unit.resize(3);
    unit.normalise();
    return {unit[0], unit[1], unit[2]};
}

TsurfConstrSingle::Direction TsurfConstrSingle::Direction::unit(double x, double y, double z) {
    // A direction of all zeros becomes (0, 0, 1), so that there is a length to divide by.
    return unit(DoubleVec{x, y, x == 0 && y == 0 && z == 0 ? 1 : z});
}

int TsCSDDirection::setSurface(const TsplineSurface& surface) {
    const int result = TsurfConstrSingle::setSurface(surface);
    // Must follow the base call, since the ray search uses the surface that the evaluator has just
    // received.
    mIntersector.setSurface(mEvaluator.nkSurface());
    return result;
}

int TsCSDDirection::setSurface(nk_surface* surface) {
    const int result = TsurfConstrSingle::setSurface(surface);
    mIntersector.setSurface(mEvaluator.nkSurface());
    return result;
}

// Stored reversed, because the search runs from the point back to the surface. With (0, 0, 1) set,
// a point above the surface is sent down along (0, 0, -1).
void TsCSDDirection::setDirection(const DoubleVec& direction) { mDirection = Direction::unit(-direction); }

void TsCSDDirection::setDirection(double x, double y, double z) { setDirection(Direction::unit(x, y, z).vector()); }

int TsCSDDirection::getSingle(DoubleVec& point, DoubleVec& uv, DoubleVec& surfacePoint) {
    const DoubleVec direction = mDirection.vector();
    const double distance = mIntersector.intersect(point, direction, mTolerance, mMaximumDistance, &uv, nullptr);
    // The second test catches a miss, reported as -1, when the minimum distance is itself
    // negative.
    if (distance < mMinimumDistance || distance < 0) return 0;
    surfacePoint = mEvaluator.evaluate(uv[0], uv[1]);
    if (surfacePoint.length() != direction.length()) return 0;
    // The hit is only as exact as the tolerance, so the point is set anew on the line through the
    // evaluated surface point. With direction (0, 0, -1), distance 5 and surface point (1, 2, 0)
    // it becomes (1, 2, 5).
    point = surfacePoint - distance * direction;
    return 1;
}

TsCSTDirection::TsCSTDirection(int twoSided) : mTwoSided(twoSided) {}

int TsCSTDirection::setOffset(double offset) {
    mOffset = offset;
    // From here on getSingle uses the offset and sends no ray, until setWorking clears the mode.
    // The later of the two calls decides.
    mOffsetMode = 1;
    return 1;
}

int TsCSTDirection::setWorking(nk_surface* surface, double tolerance) {
    mTolerance = tolerance;
    mOffsetMode = 0;
    return mIntersector.setSurface(surface);
}

int TsCSTDirection::setWorking(const TsplineSurface& surface, double tolerance) {
    // The surface made here is freed at the end of this statement, so the intersector has to hold
    // its own copy.
    return setWorking(nk::Owned<nk_surface>(surface.makeNKSurface()).get(), tolerance);
}

int TsCSTDirection::getSingle(double u, double v, int, int, DoubleVec& start, DoubleVec& target) {
    DoubleVec direction(3);
    if (!getStartAndDir(u, v, start, direction) || start.length() != direction.length()) return 0;
    double along = mOffset;
    if (!mOffsetMode) {
        DoubleVec uv(2);
        // Stays 1 in a one-sided search, where the distance then counts forwards. In a two-sided
        // one, a hit 2 behind the start gives along = -2.
        int side = 1;
        const double distance =
            mIntersector.intersect(start, direction, mTolerance, mMaximumDistance, &uv, mTwoSided ? &side : nullptr);
        if (distance < mMinimumDistance || distance < 0) return 0;
        along = side ? distance : -distance;
    }
    target = start + along * direction;
    return 1;
}

TsCSTDGiven::TsCSTDGiven() : TsCSTDirection(0) {}

void TsCSTDGiven::setDirection(const DoubleVec& direction) { mDirection = Direction::unit(direction); }

void TsCSTDGiven::setDirection(double x, double y, double z) { mDirection = Direction::unit(x, y, z); }

int TsCSTDGiven::getStartAndDir(double u, double v, DoubleVec& start, DoubleVec& direction) {
    start = mEvaluator.evaluate(u, v);
    direction = mDirection.vector();
    return !start.empty();
}

TsCSTDNormal::TsCSTDNormal() : TsCSTDirection(1) {}

int TsCSTDNormal::getStartAndDir(double u, double v, DoubleVec& start, DoubleVec& direction) {
    // A zero normal, as at a collapsed edge, has no direction and yields no pair.
    return mEvaluator.normalAndEval(u, v, start, direction) && direction.normalise().vecLen() > 0;
}

int TsCSTFixed::doScaling() const { return 1; }

int TsCSTFixed::getSingle(double u, double v, int du, int dv, DoubleVec& start, DoubleVec& target) {
    const auto currentValue = [&]() -> DoubleVec {
        DoubleVec point = mEvaluator.evaluate(u, v);
        if (du == 0 && dv == 0) return point;
        // First derivatives come from the joint evaluation of point, su and sv; other orders are
        // asked for directly.
        if (!(du == 1 && dv == 0) && !(du == 0 && dv == 1)) return mEvaluator.evaluate(u, v, du, dv);
        DoubleVec su(point.length());
        DoubleVec sv(point.length());
        if (!mEvaluator.evaluate0and1(u, v, point, su, sv)) return {};
        return du == 1 ? su : sv;
    };
    const DoubleVec value = currentValue();
    // If evaluation fails, start keeps what the caller passed in, and target is still set to it.
    if (!value.empty()) start = value;
    target = start;
    return !value.empty();
}
