/*
 * Fits a surface to scanned points by least squares. createResultSurface() builds a surface over
 * the input surface's domain, or copies the input, can first shape it like the input, and then
 * fits it to the points where rays from the input surface meet the scan. The input surface must be
 * set beforehand, and without scan points no ray finds a target, so the fit fails. Both fits go
 * through one helper that collects the targets, solves the system and measures how near the
 * surface comes.
 */
#include <defn/nk_objects.h>
#include <nk/haze.h>
#include <nk/mvls.h>
#include <nk/nk.h>
#include <quillory/FitScan.h>
#include <strata/TotDataTree.h>

#include <algorithm>
#include <array>

namespace skVek {

using skLinear::Point;

namespace {

constexpr int kFailed = 1, kNoInput = 3;

/// A least-squares system over the control points of a surface, whose periodic directions are tied.
struct SurfaceSystem {
    SurfaceSystem(nk_surface* fitted, bool absolute) : surface(fitted), system(nk_mvls_ob(fitted, absolute, &error)) {
        if (system && surface->formU == NK_PERIODIC) nk_mvls_eq_per(system, 0, 0, &error);
        if (system && surface->formV == NK_PERIODIC) nk_mvls_eq_per(system, 0, 1, &error);
        nk_mvls_fix(system, &error);
    }
    // The destructor gives up the system, so a copy would give it up a second time.
    SurfaceSystem(const SurfaceSystem&) = delete;
    SurfaceSystem& operator=(const SurfaceSystem&) = delete;
    ~SurfaceSystem() { nk_mvls_db(&system); }

    /// Fits the corners, the sides and a grid to the points that `findTarget(u, v, point)` gives, and returns the
    /// error.
    template <class FindTarget>
    int solve(int stepsU, int stepsV, FindTarget findTarget) {
        // Catches errors from the constructor and from smoothing terms that the caller added
        // before this call.
        if (error != 0) return error;
        const auto add = [&](double u, double v) {
            const double uv[] = {u, v};
            Point target;
            // A parameter pair without a target is left out of the system, so holes in the scan
            // add no false points.
            if (!findTarget(u, v, target)) return;
            nk_mvls_at_pt_s(system, target.data(), 0, uv, 1.0, &error);
            // Kept next to the system because reaches() and extent() need the points after the
            // solve.
            targets.push_back({{u, v}, target});
        };
        const nk::Rect domain = nk::domainOf(*surface);
        for (const double u : {domain.u.lo, domain.u.hi})
            for (const double v : {domain.v.lo, domain.v.hi}) add(u, v);
        nk_haze samples;
        for (const int kind : {10, -11, -12, -13, -1}) nk_haze_srf_init(surface, stepsU, stepsV, &samples, kind);
        while (nk_haze_srf(&samples)) add(samples.at[0], samples.at[1]);
        // With no target at all there is nothing to fit, so this fails before the solve.
        if (targets.empty()) return kFailed;
        nk_mvls_solve(system, &error);
        return error;
    }

    /// Whether the surface passes within this distance of every target, measured along its normals; at a pole,
    /// from the point of the target's parameters.
    bool reaches(double tolerance) const {
        return std::all_of(targets.begin(), targets.end(), [&](const Target& target) {
            const auto [u, v] = target.uv;
            Point point;
            skLinear::Vector normal;
            // Measuring along the normal ignores sideways drift: a target 3 to the side of its
            // point and 0.1 above passes a tolerance of 0.2.
            if (nk_eval2_0normal(u, v, surface, point.data(), normal.data()) == 0)
                return std::abs(dot(target.point - point, normal)) <= tolerance;
            return nk_eval2_0(u, v, surface, point.data()) == 0 && distance(target.point, point) <= tolerance;
        });
    }
    /// The length of the diagonal of the targets' box.
    double extent() const {
        skLinear::Range3d box;
        for (const Target& target : targets) box.extend(target.point);
        return targets.empty() ? 0 : box.size().length();
    }

    struct Target {
        std::array<double, 2> uv;
        Point point;
    };
    std::vector<Target> targets;
    // Must stay declared before system: members are initialised in this order, and the
    // constructor's call that creates the system writes its error here. Declared later, it would
    // be reset to 0 and that error lost.
    int error = 0;
    nk_surface* surface;
    nk_mvls* system;
};

}  // namespace

FitScanParameters::FitScanParameters() = default;
FitScanParameters::FitScanParameters(const FitScanParameters&) = default;
FitScanParameters& FitScanParameters::operator=(const FitScanParameters&) = default;
FitScanParameters::~FitScanParameters() = default;
bool FitScanParameters::operator==(const FitScanParameters&) const = default;

FitScan::FitScan(const FitScanParameters& parameters) : mParameters(parameters) {}
FitScan::FitScan(const FitScan&) = default;
FitScan& FitScan::operator=(const FitScan&) = default;
FitScan::~FitScan() = default;

int FitScan::inputSurface(skNK::NKSharedHandle<nk_surface> surface) {
    // A rejected surface leaves the one set earlier in place.
    if (!surface || !surface.holder()->isSurface()) return kFailed;
    mInputSurface = std::move(surface);
    return 0;
}

int FitScan::setScanPoints(TotDataTree* points) {
    if (!points) return kFailed;
    mScanPoints = points;
    return 0;
}

void FitScan::setDataSize(double size) { mDataSize = size; }

// May hold a surface even if createResultSurface() returned an error, since the surface is built
// before it is fitted; the returned code tells whether the fit was accepted.
skNK::NKSharedHandle<nk_surface> FitScan::resultSurface() const { return mResultSurface; }

int FitScan::createResultSurface() {
    if (!mInputSurface) return kNoInput;
    buildSurface();
    // Gives the new surface the input's shape first; fitSurface() then sets up its system with
    // absolute off.
    if (mFitOptions & kStartFromInput) duplicateSurface();
    return fitSurface();
}

void FitScan::buildSurface() {
    const FitScanParameters& p = mParameters;
    // A copy keeps the input's own degrees, spans and forms, and those in the parameters are not
    // used.
    if (p.mCopyInputSurface) {
        mResultSurface = skVom::copySurface(mInputSurface.get());
        return;
    }
    mResultSurface.reset(nk_bld_srf(3, 0, p.mUDegree, p.mVDegree, p.mUSpans, p.mVSpans, 0, 0, p.mUForm, p.mVForm));
    double domain[4];
    if (!mResultSurface || nk_domain(mInputSurface.get(), domain) != 0) return;
    nk_set_srf_sim_knu(mResultSurface.get());
    nk_set_srf_sim_knv(mResultSurface.get());
    // The result takes over the input's domain, because calculatePoint() evaluates the input at
    // parameters sampled on the result. The bounds come as low u, low v, high u, high v: {0, 0, 4,
    // 2} means u from 0 to 4 and v from 0 to 2.
    nk_srf_chv_lnu(mResultSurface.get(), domain[0], domain[2]);
    nk_srf_chv_lnv(mResultSurface.get(), domain[1], domain[3]);
}

// Returns 1 only for a ray that hits the scan. On a miss the point is still set to the start on
// the input surface, so callers must go by the return value.
int FitScan::calculatePoint(double u, double v, Point& point) const {
    Point start;
    skLinear::Vector normal;
    if (nk_eval2_0normal(u, v, mInputSurface.get(), start.data(), normal.data()) == -1) return 0;
    point = start;
    if (!mScanPoints) return 0;
    if (mParameters.mRayMode != FitScanParameters::kAlongNormal) normal = mParameters.mRayDirection;
    TclosestToRay ray(skLinear::PointFlt(start).data(), skLinear::VectorFlt(normal).data());
    // The clip reaches equally far to both sides of the surface and its sign does not matter: 5
    // and -5 both search from -5 to 5. Zero leaves the ray unclipped.
    if (const double reach = std::abs(mParameters.mClipDistance); reach != 0) ray.TClip(-reach, reach);
    mScanPoints->findClosest(ray);
    if (ray.hits() == 0) return 0;
    point = Point(ray.closestPoint());
    return 1;
}

int FitScan::duplicateSurface() {
    if (!mInputSurface || mInputSurface->dim != 3) return kFailed;
    SurfaceSystem fit(mResultSurface.get(), true);
    return fit.solve(mParameters.mUDegree + 1, mParameters.mVDegree + 1, [&](double u, double v, Point& point) {
        return nk_eval2_0(u, v, mInputSurface.get(), point.data()) == 0;
    });
}

int FitScan::fitSurface() {
    if (!mResultSurface || !mInputSurface || mInputSurface->dim != 3) return kFailed;
    SurfaceSystem fit(mResultSurface.get(), !(mFitOptions & kStartFromInput));
    // The chosen smoothing terms enter the system before solve() adds the points, and they share
    // fit.error, which solve() checks first.
    if (mFitOptions & kFirstDifferences) nk_mvls_haze_pgon(fit.system, 0, 0.001, 1, 0, &fit.error);
    if (mFitOptions & kSecondDifferences) nk_mvls_haze_pgon(fit.system, 0, 1.0, 2, 0, &fit.error);
    if (mFitOptions & kThirdDifferences) nk_mvls_haze_pgon(fit.system, 0, 1.0, 3, 0, &fit.error);
    if (mFitOptions & kBending) nk_haze_srf_smooth(fit.system, 0, 1e-9, &fit.error);
    // Samples more densely than duplicateSurface(): degree 3 gives 12 steps here against 4 there.
    const int error = fit.solve(4 * mResultSurface->degreeU, 4 * mResultSurface->degreeV,
                                [&](double u, double v, Point& point) { return calculatePoint(u, v, point) == 1; });
    if (error != 0) return error;
    // A fit to points that do not belong together, such as some of a closed scan's far side, passes far from them.
    const double spacing = mScanPoints ? mScanPoints->spacing() : 0;
    // The tolerance is the larger of twice the scan's spacing and a twentieth of the targets'
    // diagonal: spacing 0.5 and diagonal 100 give 5, while spacing 4 gives 8. A single target
    // farther off fails the whole fit.
    return fit.reaches(std::max(2 * spacing, fit.extent() / 20)) ? 0 : kFailed;
}

}  // namespace skVek
