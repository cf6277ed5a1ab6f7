/*
 * Answers queries for normals and for tangent frames (u, v, normal) at faces, edges and vertices.
 * Normals are computed from the mesh at each call. A hull also remembers a selection with one
 * common direction, so that u agrees across the selected elements as far as their normals allow;
 * other elements take u from their own links.
 */
#include <morphels/queries.h>

#include <set>

#include "Handles.h"
#include "Lists.h"

using namespace morphels;

struct morphels_FnHull {
    Vec3 normal(Kind kind, Index index) const {
        return kind == Kind::Face   ? mesh.faceNormal(index)
               : kind == Kind::Edge ? mesh.edgeNormal(index)
                                    : mesh.vertNormal(index);
    }

    /// The first of the selection's direction and the element's own links that is not along the normal.
    Vec3 u(Kind kind, Index index) const {
        const Vec3 n = normal(kind, index);
        std::vector<Vec3> candidates;
        if (selection.count({kind, index})) candidates.push_back(selectionU);
        const Indices links = kind == Kind::Face   ? mesh.faceLinks(index)
                              : kind == Kind::Edge ? Indices{mesh.originLink(index)}
                                                   : mesh.ring(index);
        for (const Index link : links) candidates.push_back(unit(mesh.linkVector(link)));
        // For unit candidates the length is the sine of the angle to the normal, so the limit
        // rejects those within about 0.06 degrees of it. If none is left, any direction at right
        // angles to the normal serves.
        for (const Vec3& candidate : candidates)
            if (const Vec3 tangent = across(candidate, n); length(tangent) > 1e-3) return unit(tangent);
        return perpendicular(n);
    }

    // Held by reference, so the surface must outlive the hull.
    const Mesh& mesh;
    std::set<std::pair<Kind, Index>> selection;
    Vec3 selectionU;
};

void morphels_FnHull_getFaceNormal(const morphels_Surface* surface, Index face, morphels_Point* normal) {
    *normal = asDirection(surface->mesh.faceNormal(face));
}

void morphels_FnHull_getEdgeNormal(const morphels_Surface* surface, Index edge, morphels_Point* normal) {
    *normal = asDirection(surface->mesh.edgeNormal(edge));
}

void morphels_FnHull_getVertNormal(const morphels_Surface* surface, Index vert, morphels_Point* normal) {
    *normal = asDirection(surface->mesh.vertNormal(vert));
}

morphels_FnHull* morphels_createFnHull(const morphels_Surface* surface) {
    return new morphels_FnHull{surface->mesh, {}, {}};
}
void morphels_destroyFnHull(morphels_FnHull* hull) { delete hull; }

void morphels_FnHull_getFaceU(const morphels_FnHull* hull, Index face, morphels_Point* u) {
    *u = asDirection(hull->u(Kind::Face, face));
}

void morphels_FnHull_getEdgeU(const morphels_FnHull* hull, Index edge, morphels_Point* u) {
    *u = asDirection(hull->u(Kind::Edge, edge));
}

void morphels_FnHull_getVertU(const morphels_FnHull* hull, Index vert, morphels_Point* u) {
    *u = asDirection(hull->u(Kind::Vert, vert));
}

// The normal crossed with u completes a right-handed frame.
void morphels_FnHull_getVertV(const morphels_FnHull* hull, Index vert, morphels_Point* v) {
    *v = asDirection(cross(hull->normal(Kind::Vert, vert), hull->u(Kind::Vert, vert)));
}

morphels_Code morphels_FnHull_setSelectionUVNFrameUI(morphels_FnHull* hull, morphels_Container elements) {
    std::vector<std::pair<Kind, Index>> selection;
    for (const auto& [index, type] : readList<morphels_TopoIndex>(elements)) {
        if (type == Kind::Link || !hull->mesh.exists(type, index)) return morphels_kMissingElement;
        // Grips are filed as vertices, since the vertex queries look them up under that kind.
        selection.emplace_back(type == Kind::Grip ? Kind::Vert : type, index);
    }
    if (selection.empty()) return morphels_kNothingDone;
    // The old selection must go before u is called. Otherwise an element that was already selected
    // would return the old common direction instead of one from its own links. The new elements
    // are entered only afterwards, and a refused or empty list leaves the old selection in place.
    hull->selection.clear();
    hull->selectionU = hull->u(selection.front().first, selection.front().second);
    hull->selection.insert(selection.begin(), selection.end());
    return morphels_kSuccess;
}
