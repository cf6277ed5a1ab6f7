/*
 * Wraps the ray and curve intersectors in C-style functions that hand their hits back as rings of
 * heap records. The ray function can keep its prepared surface between calls through the caller's
 * tree pointer. The curve function works on a header that is built first, then searched any number
 * of times, and that owns the ring of hits.
 */
#include <nk/flatten.h>
#include <nk/intersect_curve_surface.h>
#include <nk/intersect_ray.h>
#include <nk/objects.h>
#include <nk/ring.h>

struct nk_spa_tr {
    explicit nk_spa_tr(const nk_surface* surface) : source(surface), intersector(nk::flatten(surface)) {}

    const nk_surface* source;
    nk::SurfaceIntersector intersector;
};

namespace {

constexpr int kCurveSurfaceHeaderId = 43;

template <class Record>
void deleteRing(Record** first) {
    if (!first) return;
    // The caller's pointer is cleared before anything is deleted, so a second call finds an empty
    // ring.
    for (Record* record : nk::membersOf(std::exchange(*first, nullptr))) delete record;
}

bool isSearchable(const nk::Spline& spline) {
    for (int i = 0; i < spline.count(); ++i)
        if (!(spline.weight(i) > 0) || !isFinite(spline.cv(i))) return false;
    return true;
}

}  // namespace

int nk_x_ray_srf_eps(const double* origin, const double* direction, const nk_surface* surface, int bothWays,
                     double tolerance, nk_spa_tr** tree, nk_rsxd** hits) {
    if (hits) *hits = nullptr;
    if (!origin || !direction || !surface || !hits) return -1;
    const nk::Vec3 start = nk::Vec3::load(origin);
    const nk::Vec3 along = nk::Vec3::load(direction);
    if (!isFinite(start) || !isFinite(along) || along == nk::Vec3{}) return -1;
    // Takes the tree over from the caller. If the surface then proves invalid, the tree is
    // destroyed and the caller's pointer stays null, whereas the argument checks above leave it
    // alone.
    std::unique_ptr<nk_spa_tr> prepared(tree ? std::exchange(*tree, nullptr) : nullptr);
    // A tree is matched by the surface's address alone, so the caller has to delete it after
    // changing that surface in place.
    if (!prepared || prepared->source != surface) prepared = std::make_unique<nk_spa_tr>(surface);
    if (!prepared->intersector.valid()) return -1;

    const nk::Interval range{bothWays ? -nk::kInfinity : 0, nk::kInfinity};
    for (const nk::SurfaceHit& hit : prepared->intersector.intersect(start, along, range, tolerance))
        nk::appendRing(*hits, new nk_rsxd{nullptr, nullptr, hit.t, {hit.uv.x, hit.uv.y}});
    // Without a place to keep it, the tree dies with this call.
    if (tree) *tree = prepared.release();
    return 0;
}

void nk_spa_tr_del(nk_spa_tr** tree) {
    if (tree) delete std::exchange(*tree, nullptr);
}

void nk_db_rsxd(nk_rsxd** hits) { deleteRing(hits); }

nk_csxh* nk_bld_csxh_eps(const nk_curve* curve, const nk_surface* surface, double tolerance, nk_csxd* found) {
    if (!curve || !surface) return nullptr;
    const auto destroy = [](nk_result* result) {
        auto* header = static_cast<nk_csxh*>(result);
        nk_db_csxd_eps(&header->first);
        delete header;
    };
    // Only stores the pointers, so curve and surface must outlive the searches. Hits passed in
    // belong to the header from now on.
    return new nk_csxh{{{kCurveSurfaceHeaderId}, destroy}, curve, surface, tolerance, found};
}

int nk_x_crv_srf_eps(nk_csxh* header, int* error) {
    // Failure is assumed until the end, which tells a count of 0 after an error from a search
    // without hits.
    if (error) *error = 1;
    if (!header) return 0;
    // Drops the hits of an earlier run, which new ones would otherwise be appended to.
    nk_db_csxd_eps(&header->first);
    const std::vector<nk::Spline> curve = nk::flatten(header->curve);
    const nk::SurfaceIntersector intersector(nk::flatten(header->surface));
    if (curve.empty() || !std::all_of(curve.begin(), curve.end(), isSearchable) || !intersector.valid()) return 0;
    for (const nk::SurfaceHit& hit : intersector.intersect(curve, header->tolerance))
        nk::appendRing(header->first, new nk_csxd{hit});
    if (error) *error = 0;
    return nk::ringSize(header->first);
}

void nk_db_csxd_eps(nk_csxd** first) { deleteRing(first); }

void nk_db_csxh_eps(nk_csxh** header) { nk_delete(header); }
