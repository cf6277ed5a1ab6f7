/*
 * Gives the different kinds of object one set of operations: destroying, cloning, boxing,
 * counting, domains, translation and transformation. Most functions switch on the id stored in the
 * object, cast to the matching record and then hand over to the routine for that kind or recurse
 * into its parts. A null object reads as id 0 and so takes the default branch of those switches.
 * Some kinds carry a stored box with a valid flag, which moving the geometry clears.
 */
#include <nk/NKSharedHandle.h>
#include <nk/nk.h>

#include <unordered_set>

using namespace nk;

namespace {

// The cast is unchecked, so the id has to be tested before it is used.
template <class T>
const T& as(const nk_ob* object) {
    return *static_cast<const T*>(object);
}

// The deleter clears the local `typed`, not the caller's pointer, which dangles afterwards.
template <class T>
void freeAs(nk_ob* object, void (*deleter)(T**)) {
    T* typed = static_cast<T*>(object);
    deleter(&typed);
}

template <class T>
Box boxOfRing(const T* first) {
    Box box;
    for (const T* member : ring(first)) box.add(boxOf(member));
    return box;
}

template <class Record>
Box boxOfCvs(const Record& record, int rationality) {
    Box box;
    forEachCv(record, [&](const double* cv) {
        const Vec3 point = Vec3::load(cv, record.dim);
        // Premultiplied coordinates have the weight multiplied in, so the point is found by
        // dividing: with dim 3, (2, 4, 6, 2) stands for (1, 2, 3). The result bounds the control
        // points and may be larger than the tightest box of the geometry.
        box.add(rationality == NK_PREMULTIPLIED ? point / cv[record.dim] : point);
    });
    return box;
}

/// A face that has lost its surface still has the model curves of its edges.
Box boxOfFace(const nk_face& face) {
    if (face.surface) return boxOf(face.surface);
    Box box;
    for (const nk_boundary* boundary : ring(face.first))
        for (const nk_tedge* edge : ring(boundary->first)) box.add(boxOf(edge));
    return box;
}

// Null for kinds that store no box, such as trim edges and lists, and for a null object.
nk_bounds* storedBox(nk_ob* object) {
    switch (nk_id_object(object)) {
        case NK_ID_SPLINE:
            return &static_cast<nk_spline*>(object)->box;
        case NK_ID_CURVE:
            return &static_cast<nk_curve*>(object)->box;
        case NK_ID_SURFACE:
            return &static_cast<nk_surface*>(object)->box;
        case NK_ID_BOUNDARY:
            return &static_cast<nk_boundary*>(object)->box;
        case NK_ID_FACE:
            return &static_cast<nk_face*>(object)->box;
        case NK_ID_SHELL:
            return &static_cast<nk_shell*>(object)->box;
        default:
            return nullptr;
    }
}

/// Applies `map(double* point, int dim)` to the Cartesian control points of an object's model-space geometry.
template <class Map>
class PointMapper {
public:
    explicit PointMapper(Map map) : mMap(map) {}

    void apply(nk_ob* object) {
        // Recursion comes through here too, so the boxes of the curves, splines, faces and
        // surfaces reached are cleared along with the outer one. Boundary boxes stay, since they
        // are measured on parameter curves, which the map leaves alone.
        nk_boxdel(object);
        switch (nk_id_object(object)) {
            case NK_ID_SPLINE:
                return mapCvs(as<nk_spline>(object), as<nk_spline>(object).rat);
            case NK_ID_CURVE:
                return applyToRing(as<nk_curve>(object).first);
            case NK_ID_SURFACE:
                return mapCvs(as<nk_surface>(object), rationalityOf(as<nk_surface>(object)));
            case NK_ID_FACE:
                return mapFace(as<nk_face>(object));
            case NK_ID_SHELL:
                return applyToRing(as<nk_shell>(object).first);
            default:
                return;
        }
    }

private:
    template <class T>
    void applyToRing(T* first) {
        for (T* member : ring(first)) apply(member);
    }

    template <class Record>
    void mapCvs(const Record& record, int rationality) {
        const int dim = record.dim;
        forEachCv(record, [&](double* cv) {
            // The map works on plain coordinates, so the weight is divided out before and
            // multiplied back after. With dim 2, (4, 6, 2) becomes (2, 3); moved by (1, 0) it is
            // (3, 3), and is stored as (6, 6, 2).
            if (rationality == NK_PREMULTIPLIED) nk_V_aA(1 / cv[dim], cv, cv, dim);
            mMap(cv, dim);
            if (rationality == NK_PREMULTIPLIED) nk_V_aA(cv[dim], cv, cv, dim);
        });
    }

    void mapFace(const nk_face& face) {
        // Faces of a shell may share a surface, and mapping it once per face would move it twice.
        // The set lives as long as the mapper, so it covers the whole `apply` call on a shell.
        if (mSurfacesDone.insert(face.surface).second) apply(face.surface);
        // An edge without a curve of its own passes null, which does nothing; the curve is mapped
        // through the partner that holds it. Parameter curves are left out because they lie in the
        // surface's parameter space.
        for (const nk_boundary* boundary : ring(face.first))
            for (const nk_tedge* edge : ring(boundary->first)) apply(edge->curve);
    }

    Map mMap;
    std::unordered_set<const nk_surface*> mSurfacesDone;
};

}  // namespace

void nk::destroy(nk_ob* object) {
    if (!object) return;
    switch (object->id) {
        case NK_ID_SPLINE:
            return freeAs(object, nk_db_bs);
        case NK_ID_CURVE:
            return freeAs(object, nk_db_crv);
        case NK_ID_CURVE_LIST:
            return freeAs(object, nk_db_crvl);
        case NK_ID_POINT_LIST:
            return freeAs(object, nk_db_cpl);
        case NK_ID_POINT_ARRAY:
            return freeAs(object, nk_db_spa);
        case NK_ID_SURFACE:
            return freeAs(object, nk_db_srf);
        case NK_ID_SURFACE_LIST:
            return freeAs(object, nk_db_srfl);
        case NK_ID_TRIM_EDGE:
            return freeAs(object, nk_db_te);
        case NK_ID_BOUNDARY:
            return freeAs(object, nk_db_bnd);
        case NK_ID_FACE:
            return freeAs(object, nk_db_face);
        case NK_ID_SHELL:
            return freeAs(object, nk_db_sh);
        default:
            // An id not listed above is taken to be an `nk_result`, which brings its own destroy
            // function. A new kind of object therefore needs a case here.
            return as<nk_result>(object).destroy(static_cast<nk_result*>(object));
    }
}

nk_ob* nk::clone(const nk_ob* object) {
    switch (nk_id_object(object)) {
        case NK_ID_SPLINE:
            return nk_bs_copy(&as<nk_spline>(object));
        case NK_ID_CURVE:
            return nk_crv_copy(&as<nk_curve>(object));
        case NK_ID_POINT_LIST:
            return nk_cpl_copy(&as<nk_cp_list>(object));
        case NK_ID_SURFACE:
            return nk_srf_copy(&as<nk_surface>(object));
        case NK_ID_FACE:
            // The cast only satisfies the parameter type; `copyFaces` reads the source faces
            // through const pointers.
            return copyFaces(std::vector{const_cast<nk_face*>(&as<nk_face>(object))}, true);
        case NK_ID_SHELL: {
            const auto& shell = as<nk_shell>(object);
            // The faces are copied in one call so that partner edges on different faces can be
            // paired among the copies. `nk_bld_sh` then sets the shell pointer of each copied
            // face.
            return nk_bld_sh(nullptr, nullptr, shell.type, shell.closed, copyFaces(membersOf(shell.first), true));
        }
        default:
            return nullptr;
    }
}

Box nk::boxOf(const nk_ob* object) {
    switch (nk_id_object(object)) {
        case NK_ID_SPLINE:
            return boxOfCvs(as<nk_spline>(object), as<nk_spline>(object).rat);
        case NK_ID_CURVE:
            return boxOfRing(as<nk_curve>(object).first);
        case NK_ID_SURFACE:
            return boxOfCvs(as<nk_surface>(object), rationalityOf(as<nk_surface>(object)));
        case NK_ID_TRIM_EDGE: {
            const auto& edge = as<nk_tedge>(object);
            // Of two partner edges, one may hold the model curve for both. With no curve on either
            // side the box is empty.
            return boxOf(edge.curve || !edge.partner ? edge.curve : edge.partner->curve);
        }
        case NK_ID_BOUNDARY: {
            Box box;
            // Built from parameter curves, so this box is in the parameter space of the surface,
            // unlike the box of a face or an edge.
            for (const nk_tedge* edge : ring(as<nk_boundary>(object).first)) box.add(boxOf(edge->pcurve));
            return box;
        }
        case NK_ID_FACE:
            return boxOfFace(as<nk_face>(object));
        case NK_ID_SHELL:
            return boxOfRing(as<nk_shell>(object).first);
        default:
            return {};
    }
}

int nk_id_object(const nk_ob* object) { return object ? object->id : 0; }

// Rings are circular, so a loop over this has to stop on meeting its starting object again, and
// also on null.
nk_ob* nk_next(const nk_ob* object) {
    switch (nk_id_object(object)) {
        case NK_ID_SPLINE:
            return as<nk_spline>(object).next;
        case NK_ID_SURFACE:
            return as<nk_surface>(object).next;
        case NK_ID_TRIM_EDGE:
            return as<nk_tedge>(object).next;
        case NK_ID_BOUNDARY:
            return as<nk_boundary>(object).next;
        case NK_ID_FACE:
            return as<nk_face>(object).next;
        case NK_ID_SHELL:
            return as<nk_shell>(object).next;
        default:
            return nullptr;
    }
}

int nk_count(const nk_ob* object) {
    switch (nk_id_object(object)) {
        case NK_ID_CURVE:
            return ringSize(as<nk_curve>(object).first);
        case NK_ID_CURVE_LIST:
            return as<nk_crvs_list>(object).count;
        case NK_ID_POINT_LIST:
            return as<nk_cp_list>(object).count;
        case NK_ID_SURFACE_LIST:
            return as<nk_srfs_list>(object).count;
        case NK_ID_BOUNDARY:
            return ringSize(as<nk_boundary>(object).first);
        case NK_ID_FACE:
            return ringSize(as<nk_face>(object).first);
        case NK_ID_SHELL:
            return ringSize(as<nk_shell>(object).first);
        default:
            return 0;
    }
}

int nk_domain(const nk_ob* object, double* range) {
    if (!range) return -1;
    // The surface range is ordered as both minima, then both maxima: u from 0 to 1 and v from 5 to
    // 9 give 0, 5, 1, 9. The caller must provide four values here, but two suffice for a spline or
    // a curve.
    if (const nk_surface* surface = surfaceOf(object))
        return nk_dom_def_srf(surface, &range[0], &range[2], &range[1], &range[3]);
    const nk_spline* first = nullptr;
    const nk_spline* last = nullptr;
    if (nk_id_object(object) == NK_ID_SPLINE) {
        first = last = &as<nk_spline>(object);
    } else if (nk_id_object(object) == NK_ID_CURVE) {
        // The domain runs from the start of the first spline to the end of the last, so pieces
        // over 0 to 1 and 1 to 3 give 0 to 3. An empty curve fails the node check below.
        first = as<nk_curve>(object).first;
        last = lastInRing(as<nk_curve>(object).first);
    }
    if (!hasNodes(first) || !hasNodes(last)) return -1;
    nk_V_set2(domainOf(*first).lo, domainOf(*last).hi, range);
    return 0;
}

int nk_dom_def_srf(const nk_surface* surface, double* umin, double* umax, double* vmin, double* vmax) {
    if (!hasNodes(surface)) return -1;
    const Rect domain = domainOf(*surface);
    *umin = domain.u.lo;
    *umax = domain.u.hi;
    *vmin = domain.v.lo;
    *vmax = domain.v.hi;
    return 0;
}

const nk_bounds* nk_box(nk_ob* object) {
    nk_bounds* stored = storedBox(object);
    if (!stored) return nullptr;
    // Recomputes the box on each call, replacing numbers given through `nk_box_set`. The returned
    // pointer leads into the object, so it must not outlive it.
    stored->valid = nk_box_get(object, stored->min, stored->max) == 0;
    return stored->valid ? stored : nullptr;
}

void nk_boxdel(nk_ob* object) {
    if (nk_bounds* stored = storedBox(object)) stored->valid = false;
}

// Reads three values from each array, whatever the dimension of the object. A call with a missing
// array leaves the stored box as it was.
void nk_box_set(nk_ob* object, const double* min, const double* max) {
    nk_bounds* stored = storedBox(object);
    if (!stored || !min || !max) return;
    nk_V_copy(min, stored->min, 3);
    nk_V_copy(max, stored->max, 3);
    stored->valid = true;
}

int nk_box_get(const nk_ob* object, double* min, double* max) {
    const Box box = boxOf(object);
    // On failure neither output is written.
    if (box.empty()) return -1;
    box.min.store(min);
    box.max.store(max);
    return 0;
}

void nk_translate(nk_ob* object, const double* offset) {
    if (!offset) return;
    // `offset` must hold as many values as the geometry has dimensions.
    PointMapper([offset](double* point, int dim) { nk_V_peq(point, 1, offset, dim); }).apply(object);
}

void nk_transform(nk_ob* object, const double matrix[4][4]) {
    if (!matrix) return;
    const auto map = [matrix](double* point, int dim) {
        // Points are row vectors: row 3 is the translation and rows 0 to 2 are the images of the
        // axes. With an identity matrix whose row 3 starts 5, 0, 0, the point (1, 2, 3) goes to
        // (6, 2, 3). The image is gathered separately because `point` is still being read.
        Vec3 image = Vec3::load(matrix[3]);
        for (int k = 0; k < std::min(dim, 3); ++k) image += point[k] * Vec3::load(matrix[k]);
        image.store(point, dim);
    };
    PointMapper(map).apply(object);
}

// The handle owns its object, and `destroy` accepts null for an empty handle.
skNK::NKShared::~NKShared() { destroy(mObject); }
