/*
 * Finds the nearest meeting of a ray with one rational Bezier patch by quartering the patch until
 * its bounding box is smaller than the tolerance. The search descends a tree whose nodes are
 * patches of this same class, built on demand from the parent's control values. The whole descent
 * shares the caller's distance and parameters, so each hit narrows what later branches may report.
 * The tree either stays for the next ray or is dropped as the recursion returns.
 */
#include <quillory/TrayPatchIntersect.h>

#include "surface/directions.h"

// Refers to the caller's variables, so it lives only for one call of intersect. A negative best
// means that there is no limit yet.
struct TrayPatchIntersect::Query {
    const DoubleVec& origin;
    const DoubleVec& direction;
    double& best;
    double tolerance;
    DoubleVec& uv;
    bool keep;
};

namespace {

constexpr int kDeepestRefinedLevel = 18;

/// De Casteljau's scheme at one half down each column. Run in place, it leaves the upper half behind.
void halveColumns(DoubleGenMat low, DoubleGenMat high) {
    const int count = high.rows();
    const std::ptrdiff_t step = high.rowStride();
    for (int j = 0; count > 0 && j < high.cols(); ++j) {
        double* work = &high(0, j);
        for (int round = 0; round < count; ++round) {
            low(round, j) = work[0];
            // Each round shortens the column by one. For 0, 4, 0 the work column becomes 2, 2, 0,
            // and low collects 0, 2, 2; both halves share the middle value 2.
            for (int i = 0; i < count - 1 - round; ++i) work[i * step] = (work[i * step] + work[(i + 1) * step]) * 0.5;
        }
    }
}

bool startHalves(const DoubleGenMat& m, DoubleGenMat* low, DoubleGenMat* high) {
    if (!low || !high) return false;
    *high = m;
    // The views that refine passes already fit and are filled where they are.
    if (!low->hasShapeOf(*high)) low->resize(high->rows(), high->cols());
    return true;
}

double middle(const TboundingBox& box, int axis) { return (box.low(axis) + box.high(axis)) / 2; }

}  // namespace

TrayPatchIntersect::TrayPatchIntersect(int rows, int columns) : mCvs(4, rows, columns) {}

TrayPatchIntersect::TrayPatchIntersect(nk_surface* bezier) {
    if (!nk::hasNodes(bezier)) return;
    mCvs.reference(TtupleMatrix(quillory::cvWidth(*bezier), bezier->degreeU + 1, bezier->degreeV + 1));
    if (bezier->spansU != 1 || bezier->spansV != 1 || !bezier->ratU || !bezier->ratV || bezier->dim != 3) return;
    const bool premultiplied = nk::rationalityOf(*bezier) == NK_PREMULTIPLIED;
    double* next = mCvs.flat().data();
    nk::forEachCv(*bezier, [&](const double* cv) {
        // Halving must average weighted coordinates, so a plain point is multiplied by its weight:
        // (2, 4, 6) with weight 0.5 is stored as 1, 2, 3, 0.5. With a weight near zero the
        // coordinates stay as given.
        const double factor = premultiplied || std::abs(cv[3]) <= 1e-9 ? 1 : cv[3];
        for (const double value : {factor * cv[0], factor * cv[1], factor * cv[2], cv[3]}) *next++ = value;
    });
    const nk::Rect domain = nk::domainOf(*bezier);
    mParameters.setRange(0, domain.u.lo, domain.u.hi);
    mParameters.setRange(1, domain.v.lo, domain.v.hi);
    mBox.set(mCvs, 1);
}

TrayPatchIntersect::TrayPatchIntersect(const TrayPatchIntersect& other) { *this = other; }

TrayPatchIntersect& TrayPatchIntersect::operator=(const TrayPatchIntersect& other) {
    // The control values get storage of their own. The children are not copied; refine builds them
    // again when needed.
    mCvs.reference(other.mCvs.copy());
    mBox = other.mBox;
    mParameters = other.mParameters;
    freeBelow();
    return *this;
}

TrayPatchIntersect::~TrayPatchIntersect() = default;

int TrayPatchIntersect::intersect(const DoubleVec& origin, const DoubleVec& direction, double* best, double tolerance,
                                  DoubleVec* uv, int keep) {
    if (!best || !uv || uv->length() < 2 || origin.length() < 3 || direction.length() < 3) return 0;
    return intersectRec({origin, direction, *best, tolerance, *uv, keep != 0}, 0);
}

int TrayPatchIntersect::intersectRec(const Query& query, int level) {
    int hit = 0;
    if (mBox.intersect(query.origin, query.direction, query.best)) {
        if (level <= kDeepestRefinedLevel && mBox.maxSize() >= query.tolerance) {
            refine();
            // All four are searched even after a hit, since a later one may hold a nearer point.
            for (const auto& child : mChildren) hit |= child->intersectRec(query, level + 1);
        } else {
            // The distance runs from the origin to the box centre, so it does not depend on the
            // length of the direction.
            const auto toCentre = [&](int axis) { return middle(mBox, axis) - query.origin[axis]; };
            const double distance = std::hypot(toCentre(0), toCentre(1), toCentre(2));
            hit = query.best < 0 || distance < query.best;
            if (hit) {
                query.best = distance;
                query.uv[0] = middle(mParameters, 0);
                query.uv[1] = middle(mParameters, 1);
            }
        }
    }
    if (!query.keep) freeBelow();
    return hit;
}

void TrayPatchIntersect::refine() {
    // The last child is made last, so its presence means that all four exist.
    if (mChildren.back()) return;
    for (auto& child : mChildren) child = std::make_unique<TrayPatchIntersect>(mCvs.rows(), mCvs.cols());
    for (int k = 0; k < 4; ++k) {
        const auto quarter = [&](int i) { return mChildren[i]->mCvs.component(k); };
        DoubleGenMat quarters[] = {quarter(0), quarter(1), quarter(2), quarter(3)};
        // The U step puts the low half into quarter 1 and the high half into quarter 3. The V
        // steps then split these in place, moving the low V halves to 0 and 2.
        splitBezierInHalfU(mCvs.component(k), &quarters[1], &quarters[3]);
        halveColumns(quarters[0].transposedView(), quarters[1].transposedView());
        halveColumns(quarters[2].transposedView(), quarters[3].transposedView());
    }
    for (int i = 0; i < 4; ++i) {
        // Follows the order of the split above: child 1 has u = 0 and v = 0.5, the low half in U
        // and the high half in V.
        const double u = i < 2 ? 0 : 0.5;
        const double v = i % 2 == 0 ? 0 : 0.5;
        mChildren[i]->mBox.set(mChildren[i]->mCvs, 1);
        mChildren[i]->mParameters = mParameters.cut(0, u, u + 0.5).cut(1, v, v + 0.5);
    }
}

void TrayPatchIntersect::freeBelow() { mChildren = {}; }

void TrayPatchIntersect::splitBezierInHalfU(const DoubleGenMat& m, DoubleGenMat* low, DoubleGenMat* high) {
    if (startHalves(m, low, high)) halveColumns(*low, *high);
}

void TrayPatchIntersect::splitBezierInHalfV(const DoubleGenMat& m, DoubleGenMat* low, DoubleGenMat* high) {
    if (startHalves(m, low, high)) halveColumns(low->transposedView(), high->transposedView());
}
