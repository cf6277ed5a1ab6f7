#include "morphel/Refs.h"

#include <algorithm>
#include <numeric>

#include "morphel/SurfaceLock.h"

namespace morphel {

TopoIndex SurfPosRecord::element() const {
    if (isVert()) return VertIndex(id);
    if (isEdge()) return EdgeIndex(id);
    if (isFace()) return FaceIndex(id);
    return {};
}

std::array<double, 2> SurfPosRecord::parameters() const {
    if (t != kUnset) return {s, t};
    return {s != kUnset ? s : 0, 0};
}

void SurfPos::makeCanonical() {
    if (const SurfaceLock lock(chain); lock.isLocked()) morphels_SurfPos_makeCanonical(&position, lock.surface);
}

void SurfPos::toVert() {
    if (const SurfaceLock lock(chain); lock.isLocked()) morphels_SurfPos_toVert(&position, lock.surface);
}

std::uint32_t IndexedSurfPos::ngonSpoke() const {
    const SurfaceLock lock(pos.chain);
    return lock.isLocked() ? morphels_SurfOrient_ngonSpoke(&pos.position, index, lock.surface) : index;
}

bool precedes(const Surface& a, const Surface& b) {
    if (a == b || !a.exists()) return false;
    return !b.exists() || morphels_ChainRefData_index(a.get()) < morphels_ChainRefData_index(b.get());
}

std::vector<std::size_t> chainOrder(const std::vector<const Surface*>& chains) {
    std::vector<std::size_t> order(chains.size());
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](std::size_t a, std::size_t b) { return precedes(*chains[a], *chains[b]); };
    if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
    return order;
}

}  // namespace morphel
