/*
 * Finds which vertex and link of a mesh each other one lands on under a mirror or another motion,
 * and keeps that map current after edits. A Matcher marks the given vertices and the links around
 * them as open, then spreads images from link to link through opposite, next and prev, so one
 * matched pair settles a connected part. Parts beside known images are filled from those; the rest
 * are tried with former images and then by position. matchGeometry starts from a motion,
 * matchTopology from one pair of links, and updateReflection reopens what an edit has touched.
 */
#include "store/Matching.h"

namespace morphels {
namespace {

/// In place of an image or a source that is still to be found.
constexpr Index kOpen = kNone - 1;

/// Vertices are sorted along this direction, in which no model is likely to be flat.
constexpr Vec3 kSweep{0.3713906763541037, 0.5570860145311556, 0.7427813527082074};

/// Finds the images of some vertices and of the links at them, among those same links.
class Matcher {
public:
    // `before_` is copied before any vertex is opened, so it keeps the images that opening wipes
    // out. Links are met from both of their ends, hence the removal of duplicates.
    Matcher(const Mesh& mesh, Reflection& reflection, IndexSpan verts, bool checkPoints)
        : mesh_(mesh), reflection_(reflection), before_(reflection), checkPoints_(checkPoints) {
        for (const Index vert : verts) open(vert);
        sortUnique(links_);
    }

    /// False when a part that had images is left without.
    bool matchAll() {
        // Parts that border on mapped links go first, since their image is forced and a conflict
        // there is final. The second pass has a choice, so it may try several images. Each link is
        // tested again because an earlier flood may have filled it.
        for (const Index link : links_) {
            const Index image = isOpen(link) ? imageByNeighbour(link) : kNone;
            if (image != kNone && !flood(link, image)) return false;
        }
        for (const Index link : links_)
            if (isOpen(link) && !matchPart(link) && !abandonPart(link)) return false;
        return true;
    }

    // A link that already has an image ends the spread there but must agree with it. On failure
    // the images given so far stay, so a caller that wants to go on must restore them.
    bool flood(Index seed, Index seedImage) {
        std::vector<std::pair<Index, Index>> stack{{seed, seedImage}};
        while (!stack.empty()) {
            const auto [link, image] = stack.back();
            stack.pop_back();
            if (!isOpen(link)) {
                if (imageOf(link) != image) return false;
                continue;
            }
            if (!assign(link, image)) return false;
            stack.emplace_back(mesh_.opp(link), mesh_.opp(image));
            stack.emplace_back(mesh_.next(link), after(image));
            stack.emplace_back(mesh_.prev(link), before(image));
        }
        return true;
    }

private:
    Index imageOf(Index link) const { return reflection_.linkImages[link].index; }
    bool isOpen(Index link) const { return imageOf(link) == kOpen; }
    /// The images of the links after and before the one whose image is given.
    Index after(Index image) const { return reflection_.isMirror() ? mesh_.prev(image) : mesh_.next(image); }
    // A mirror reverses the way round a face: the image of a link from u to v runs from the image
    // of v to that of u. What follows a link therefore precedes its image.
    Index before(Index image) const { return reflection_.isMirror() ? mesh_.next(image) : mesh_.prev(image); }

    /// Opens the vertex's former images too, since the two halves of an edit may have touched different vertices.
    void open(Index vert) {
        // Follows the former images until it meets an open vertex or none. Under a mirror that is
        // the vertex and its partner; under a rotation by a third it is a cycle of three.
        for (; vert != kNone && reflection_.vertImages[vert].index != kOpen; vert = before_.vertImages[vert].index) {
            reflection_.vertImages.edit(vert).index = kOpen;
            verts_.push_back(vert);
            for (const Index leaving : mesh_.ring(vert)) {
                for (const Index link : {leaving, mesh_.opp(leaving)}) {
                    reflection_.linkImages.edit(link).index = kOpen;
                    sources_.edit(link).index = kOpen;
                    links_.push_back(link);
                }
            }
        }
    }

    bool assign(Index link, Index image) {
        // An image that already serves another link, or was never opened, is refused, which keeps
        // the map one to one. Border links may match only border links.
        if (sources_[image].index != kOpen || mesh_.isBorderLink(link) != mesh_.isBorderLink(image)) return false;
        const Index vert = mesh_.from(link);
        const Index vertImage = reflection_.isMirror() ? mesh_.to(image) : mesh_.from(image);
        const Index known = reflection_.vertImages[vert].index;
        // The first link to reach a vertex fixes its image and has the points compared; later ones
        // just have to name the same image.
        if (known == kOpen) {
            if (checkPoints_ && !reflection_.carries(mesh_.points[vert], mesh_.points[vertImage])) return false;
            reflection_.vertImages.edit(vert).index = vertImage;
        } else if (known != vertImage) {
            return false;
        }
        reflection_.linkImages.edit(link).index = image;
        sources_.edit(image).index = link;
        return true;
    }

    Index imageByNeighbour(Index link) const {
        // Both markers are higher than any real index, so one comparison rules out open and
        // missing images.
        if (const Index image = imageOf(mesh_.prev(link)); image < kOpen) return after(image);
        if (const Index image = imageOf(mesh_.next(link)); image < kOpen) return before(image);
        return kNone;
    }

    bool tryFlood(Index link, Index image) {
        if (sources_[image].index != kOpen) return false;
        // A flood can fail after assigning many links, so both maps are saved and put back
        // together.
        const Reflection savedImages = reflection_;
        const PersistentArray<Mapped> savedSources = sources_;
        if (flood(link, image)) return true;
        reflection_ = savedImages;
        sources_ = savedSources;
        return false;
    }

    /// For a part with no mapped neighbour. Known images come first, since fresh elements may coincide in space.
    bool matchPart(Index link) {
        // A mirror is its own inverse: if another link already maps to this one, that link is the
        // image to try.
        if (reflection_.isMirror() && tryFlood(link, sources_[link].index)) return true;
        if (tryFlood(link, before_.linkImages[link].index)) return true;
        for (const Index vert : vertsAtImageOf(mesh_.points[mesh_.from(link)])) {
            // Under a mirror the image ends at the found vertex instead of leaving it, hence the
            // opposite link.
            for (const Index leaving : mesh_.ring(vert))
                if (tryFlood(link, reflection_.isMirror() ? mesh_.opp(leaving) : leaving)) return true;
        }
        return false;
    }

    // The opened vertices are sorted once by their distance along the sweep direction. Since that
    // has unit length, two points differ along it by no more than their distance, so the window
    // from key - reach to key + reach misses none. With key 5 and reach 0.01 it runs from 4.99 to
    // 5.01, and `carries` then tests the points themselves.
    Indices vertsAtImageOf(const Vec3& point) {
        if (swept_.empty()) {
            for (const Index vert : verts_) swept_.emplace_back(dot(mesh_.points[vert], kSweep), vert);
            std::sort(swept_.begin(), swept_.end());
        }
        const double key = dot(reflection_.mapPoint(point), kSweep);
        const double reach = reflection_.tolerance + 1e-11 * (length(point) + length(reflection_.origin));
        Indices found;
        auto it = std::lower_bound(swept_.begin(), swept_.end(), std::pair(key - reach, Index{0}));
        for (; it != swept_.end() && it->first <= key + reach; ++it)
            if (reflection_.carries(point, mesh_.points[it->second])) found.push_back(it->second);
        return found;
    }

    /// Leaves a part without images. False when it had some, or is the image of another.
    bool abandonPart(Index seed) {
        for (Indices stack{seed}; !stack.empty();) {
            const Index link = stack.back();
            stack.pop_back();
            if (!isOpen(link)) continue;
            const Index vert = mesh_.from(link);
            // New geometry with no counterpart may stay unmatched, but losing a former image, or
            // being the image of another link, means that the symmetry is broken.
            if (before_.vertImages[vert].index != kNone || sources_[link].index != kOpen) return false;
            reflection_.linkImages.edit(link) = {};
            reflection_.vertImages.edit(vert) = {};
            sources_.edit(link) = {};
            stack.insert(stack.end(), {mesh_.opp(link), mesh_.next(link), mesh_.prev(link)});
        }
        return true;
    }

    const Mesh& mesh_;
    Reflection& reflection_;
    const Reflection before_;
    bool checkPoints_;
    Indices verts_;
    Indices links_;
    /// For each open link, the link whose image it is.
    PersistentArray<Mapped> sources_;
    std::vector<std::pair<double, Index>> swept_;
};

}  // namespace

std::optional<Reflection> matchGeometry(const Mesh& mesh, Reflection motion) {
    motion.invalidate();
    motion.valid = true;
    motion.tolerance = symmetryTolerance(mesh);
    const Indices verts = mesh.all(Kind::Vert);
    const auto hasImage = [&](Index vert) { return motion.vertImages[vert].index != kNone; };
    // Parts may be abandoned one by one, so a mesh where all were would pass matchAll; a map
    // without a single image is refused here.
    if (!Matcher(mesh, motion, verts, true).matchAll() || std::none_of(verts.begin(), verts.end(), hasImage)) return {};
    return motion;
}

// Points are not compared, so the shape may differ as long as the links correspond. Whatever the
// flood does not reach is set from open to no image before the map is returned.
std::optional<Reflection> matchTopology(const Mesh& mesh, Reflection::Type type, Index link, Index image) {
    Reflection maps;
    maps.type = type;
    const Indices verts = mesh.all(Kind::Vert);
    if (!Matcher(mesh, maps, verts, false).flood(link, image)) return {};
    for (const Index vert : verts)
        if (maps.vertImages[vert].index == kOpen) maps.vertImages.edit(vert) = {};
    for (const Index other : mesh.all(Kind::Link))
        if (maps.linkImages[other].index == kOpen) maps.linkImages.edit(other) = {};
    return maps;
}

void updateReflection(const Mesh& mesh, Reflection& reflection, IndexSpan touched, IndexSpan moved) {
    if (!reflection.valid) return;
    const auto isInPlace = [&](Index vert) {
        const Index image = mesh.exists(Kind::Vert, vert) ? reflection.vertImages[vert].index : kNone;
        return image == kNone || reflection.carries(mesh.points[vert], mesh.points[image]);
    };
    // Matching comes first, so the moved vertices are tested against the updated images. They need
    // this test of their own because moving a point does not touch its links.
    if (!Matcher(mesh, reflection, touched, true).matchAll() || !std::all_of(moved.begin(), moved.end(), isInPlace))
        reflection.invalidate();
}

}  // namespace morphels
