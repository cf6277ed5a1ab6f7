/*
 * Copies chosen elements from one mesh to another under new numbers. `extract` and `appendMesh`
 * share the same two copying steps and differ in the renumbering they pass in: the first closes
 * gaps by rank, the second shifts everything past the target's old ends. Every reference inside a
 * record is renumbered too, so a `Selection` must contain whatever its elements refer to.
 */
#include "store/Copy.h"

namespace morphels {
namespace {

/// `renumber(kind, index)` gives each selected element's index in `target`.
template <class Renumber>
void copyElements(Mesh& target, const Mesh& source, const Selection& selection, Renumber renumber) {
    for (const Index vert : selection.verts) {
        const Index copy = renumber(Kind::Vert, vert);
        target.verts.put(copy, {.alive = true, .creased = source.verts[vert].creased});
        target.points.set(copy, source.points[vert]);
        // The total and the marks repeat what the vertex records say, so all three must be updated
        // together.
        target.creasedVerts += source.verts[vert].creased;
        if (source.verts[vert].creased) target.creasedVertMarks.edit(copy) = true;
    }
    for (const Index face : selection.faces)
        target.faces.put(renumber(Kind::Face, face), {renumber(Kind::Link, source.faces[face].link)});
    for (const Index edge : selection.edges) {
        const Edge record = source.edges[edge];
        target.edges.put(renumber(Kind::Edge, edge), {renumber(Kind::Link, record.link), record.creased});
    }
    for (const Index link : selection.links) {
        const Link record = source.links[link];
        const Index copy = renumber(Kind::Link, link);
        // Of these references only the face may be `kNone`, on a border link. It must bypass
        // `renumber`, which would turn it into an ordinary-looking number.
        target.links.put(copy, {.vert = renumber(Kind::Vert, record.vert),
                                .opp = renumber(Kind::Link, record.opp),
                                .next = renumber(Kind::Link, record.next),
                                .prev = renumber(Kind::Link, record.prev),
                                .face = record.face == kNone ? kNone : renumber(Kind::Face, record.face),
                                .edge = renumber(Kind::Edge, record.edge)});
        target.attach(copy);
    }
    // Left until last, when all links around each vertex are in place.
    for (const Index vert : selection.verts) target.retest(renumber(Kind::Vert, vert));
}

template <class Renumber>
void copyImages(Reflection& target, const Reflection& source, const Selection& selection, Renumber renumber) {
    for (const Kind kind : {Kind::Link, Kind::Vert}) {
        const auto images = kind == Kind::Link ? &Reflection::linkImages : &Reflection::vertImages;
        for (const Index index : selection.of(kind)) {
            // An element without an image gets no entry. Any other image must be in the selection,
            // since it is renumbered like the element itself.
            const Index image = (source.*images)[index].index;
            if (image != kNone) (target.*images).edit(renumber(kind, index)).index = renumber(kind, image);
        }
    }
}

Reflection withoutImages(Reflection reflection) {
    // The tables hold numbers of the old mesh, which mean nothing in the new one; `copyImages`
    // fills them again.
    reflection.linkImages = {};
    reflection.vertImages = {};
    return reflection;
}

}  // namespace

Selection::Selection(const Mesh& mesh, Indices sortedFaces) : faces(std::move(sortedFaces)) {
    // Taking the full lists also brings in elements that no face leads to, which the walk below
    // would not find.
    if (faces.size() == mesh.faces.count) {
        links = mesh.all(Kind::Link);
        edges = mesh.all(Kind::Edge);
        verts = mesh.all(Kind::Vert);
        return;
    }
    for (const Index face : faces) {
        for (const Index link : mesh.faceLinks(face)) {
            links.push_back(link);
            // A border link belongs to no face, so it is reached only from its opposite. Other
            // opposites come with the neighbouring face. Two quads with a common side give 8 + 6 =
            // 14 links and, once duplicates go, 7 edges and 6 vertices.
            if (mesh.isBorderLink(mesh.opp(link))) links.push_back(mesh.opp(link));
            edges.push_back(mesh.edge(link));
            verts.push_back(mesh.from(link));
        }
    }
    for (Indices* list : {&links, &edges, &verts}) sortUnique(*list);
}

const Indices& Selection::of(Kind kind) const {
    return kind == Kind::Face ? faces : kind == Kind::Link ? links : kind == Kind::Edge ? edges : verts;
}

bool hasHoles(const Mesh& mesh) {
    // `count` is the number of living elements and `end` lies one past the highest number in use:
    // faces 0, 1 and 3 have count 3 and end 4, hence a hole.
    return mesh.faces.count < mesh.faces.end || mesh.links.count < mesh.links.end ||
           mesh.edges.count < mesh.edges.end || mesh.verts.count < mesh.verts.end;
}

Mesh extract(const Mesh& mesh, const Selection& selection) {
    const bool whole = selection.faces.size() == mesh.faces.count;
    if (whole && !hasHoles(mesh)) return mesh;
    // The new number is the place in the ascending list: among links 4, 7 and 9, link 7 becomes 1.
    const auto rank = [&](Kind kind, Index index) {
        const Indices& list = selection.of(kind);
        return static_cast<Index>(std::lower_bound(list.begin(), list.end(), index) - list.begin());
    };
    Mesh part;
    part.behaviorVersion = mesh.behaviorVersion;
    copyElements(part, mesh, selection, rank);
    for (const Reflection& reflection : mesh.reflections) {
        const auto staysInside = [&](Index link) {
            return std::binary_search(selection.links.begin(), selection.links.end(),
                                      reflection.linkImages[link].index);
        };
        // A reflection that sends even one selected link outside, or nowhere, is dropped for a
        // part. For the whole mesh no image can fall outside, so one with missing images is kept.
        if (!whole && !std::all_of(selection.links.begin(), selection.links.end(), staysInside)) continue;
        part.reflections.push_back(withoutImages(reflection));
        copyImages(part.reflections.back(), reflection, selection, rank);
    }
    return part;
}

void appendMesh(Mesh& target, Mesh source, bool withReflections) {
    // `shift` needs the ends as they were, while those of `target` grow during the copy. With 8 as
    // the old vertex end, source vertex 3 becomes 11.
    const Mesh before = target;
    const auto shift = [&](Kind kind, Index index) { return index + before.end(kind); };
    const Selection everything(source, source.all(Kind::Face));
    copyElements(target, source, everything, shift);
    // Set outright because the source's last numbers may be holes that no copied element reaches.
    // If its end is 6 but only 0 to 4 live, an old end of 8 must become 14, not 13.
    target.faces.end = shift(Kind::Face, source.faces.end);
    target.links.end = shift(Kind::Link, source.links.end);
    target.edges.end = shift(Kind::Edge, source.edges.end);
    target.verts.end = shift(Kind::Vert, source.verts.end);
    if (!withReflections) return;

    for (const Reflection& reflection : source.reflections) {
        auto same = std::find_if(target.reflections.begin(), target.reflections.end(), [&](const Reflection& own) {
            return own.valid && reflection.valid && own.coincidesWith(reflection);
        });
        if (same == target.reflections.end()) same = target.reflections.insert(same, withoutImages(reflection));
        // The larger tolerance covers both meshes. Images already in `same` stay, and those of the
        // source are added under their shifted numbers.
        same->tolerance = std::max(same->tolerance, reflection.tolerance);
        copyImages(*same, reflection, everything, shift);
    }
}

}  // namespace morphels
