/*
 * Writes geometry and topology to a binary stream as raw ints and doubles. nk_write picks a layout
 * by the object's id; splines and surfaces go out flattened, while curves, faces and shells write
 * their members by calling nk_write again, so one call on a shell writes the whole tree below it.
 * Each count stands ahead of what it counts.
 */
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/write.h>

namespace nk {
namespace {

void putInts(std::FILE* file, std::initializer_list<std::int32_t> values) {
    nk_fwrite_ints(file, values.begin(), static_cast<int>(values.size()));
}

void putDoubles(std::FILE* file, const std::vector<double>& values) {
    putInts(file, {static_cast<std::int32_t>(values.size())});
    // An empty vector leaves just its count of 0 in the stream.
    if (!values.empty()) std::fwrite(values.data(), sizeof(double), values.size(), file);
}

void putBasis(std::FILE* file, const Basis& basis) {
    putInts(file, {basis.degree});
    putDoubles(file, basis.knots);
}

void putSpline(std::FILE* file, const Spline& spline) {
    putInts(file, {NK_ID_SPLINE, spline.dim, spline.rational, spline.form});
    putBasis(file, spline.basis);
    putDoubles(file, spline.coefs);
}

void putSurface(std::FILE* file, const Surface& surface) {
    putInts(file, {NK_ID_SURFACE, surface.dim, surface.rational, surface.formU, surface.formV});
    putBasis(file, surface.u);
    putBasis(file, surface.v);
    putDoubles(file, surface.coefs);
}

void putFace(std::FILE* file, const nk_face& face) {
    putInts(file, {NK_ID_FACE});
    nk_write(file, face.surface);
    putInts(file, {ringSize(face.first)});
    for (const nk_boundary* boundary : ring(face.first)) {
        putInts(file, {ringSize(boundary->first)});
        // Of each edge only the parameter curve goes out; the model curve, the partner and the
        // tolerances are not in the stream.
        for (const nk_tedge* edge : ring(boundary->first)) nk_write(file, edge->pcurve);
    }
}

template <class Owner>
void putMembers(std::FILE* file, const Owner& owner) {
    putInts(file, {owner.id, ringSize(owner.first)});
    for (const nk_ob* member : ring(owner.first)) nk_write(file, member);
}

}  // namespace
}  // namespace nk

void nk_fwrite_ints(std::FILE* file, const std::int32_t* values, int count) {
    if (count > 0) std::fwrite(values, sizeof *values, count, file);
}

void nk_write(std::FILE* file, const nk_ob* object) {
    using namespace nk;
    switch (nk_id_object(object)) {
        case NK_ID_SPLINE:
            return putSpline(file, flatten(static_cast<const nk_spline*>(object)));
        case NK_ID_SURFACE:
            return putSurface(file, flatten(static_cast<const nk_surface*>(object)));
        case NK_ID_CURVE:
            return putMembers(file, *static_cast<const nk_curve*>(object));
        case NK_ID_FACE:
            return putFace(file, *static_cast<const nk_face*>(object));
        case NK_ID_SHELL:
            return putMembers(file, *static_cast<const nk_shell*>(object));
        default:
            // An id that no case handles still leaves one int, so a count of three members is
            // followed by three records whatever they are.
            return putInts(file, {0});
    }
}
