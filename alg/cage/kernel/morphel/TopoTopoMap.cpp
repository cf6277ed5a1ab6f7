/*
 * Fills index lists from the kernel and walks the grouped ones pair by pair. The assign methods go
 * through `listOf`, which checks the element against the lock before `read` calls the kernel. A
 * history's list is read the same way, then stepped through by the iterator.
 */
#include "morphel/TopoTopoMap.h"

#include "morphel/SurfaceLock.h"

namespace morphel {
namespace {

template <class Function>
TopoTopoMap listOf(const SurfaceLock& lock, TopoIndex element, Function function) {
    return lock.exists(element) ? TopoTopoMap::read(function, lock.surface, element.index) : TopoTopoMap();
}

}  // namespace

// The group's type stands one slot before its first pair, so at a group's start the pair is read
// from `at_ + 1`. Both indices get that type.
std::pair<TopoIndex, TopoIndex> TopoTopoMap::const_iterator::operator*() const {
    const bool atGroupStart = type_ == TopoType::None;
    const TopoType type = atGroupStart ? static_cast<TopoType>(*at_) : type_;
    const std::uint32_t* pair = at_ + atGroupStart;
    return {{pair[0], type}, {pair[1], type}};
}

// A group needs at least one pair and a closing `kNone`, because the slot after each pair is read
// unchecked. In [type, a, b, c, d, none] the steps go from 0 to 3, then past the none to 6, which
// equals `pairsEnd()`.
TopoTopoMap::const_iterator& TopoTopoMap::const_iterator::operator++() {
    if (type_ == TopoType::None) type_ = static_cast<TopoType>(*at_++);
    at_ += 2;
    if (*at_ == kNone) *this = const_iterator(at_ + 1);
    return *this;
}

TopoTopoMap::TopoTopoMap(const morphels_FnHistory* history) {
    if (history) *this = read(morphels_FnHistory_getTopoTopoMap, history);
}

void TopoTopoMap::assignFaceLinks(const SurfaceLock& lock, std::uint32_t face) {
    *this = listOf(lock, FaceIndex(face), morphels_getFaceLinks);
}

void TopoTopoMap::assignFaceVerts(const SurfaceLock& lock, std::uint32_t face) {
    *this = listOf(lock, FaceIndex(face), morphels_getFaceVerts);
}

void TopoTopoMap::assignFaceEdges(const SurfaceLock& lock, std::uint32_t face) {
    *this = listOf(lock, FaceIndex(face), morphels_getFaceEdges);
}

void TopoTopoMap::assignVertLinks(const SurfaceLock& lock, std::uint32_t vert) {
    *this = listOf(lock, VertIndex(vert), morphels_getVertLinks);
}

void TopoTopoMap::assignVertEdges(const SurfaceLock& lock, std::uint32_t vert) {
    *this = listOf(lock, VertIndex(vert), morphels_getVertEdges);
}

void TopoTopoMap::assignEdgeLinks(const SurfaceLock& lock, std::uint32_t edge) {
    *this = listOf(lock, EdgeIndex(edge), morphels_getEdgeLinks);
}

void TopoTopoMap::assignEdgeVerts(const SurfaceLock& lock, std::uint32_t edge) {
    *this = listOf(lock, EdgeIndex(edge), morphels_getEdgeVerts);
}

}  // namespace morphel
