#include "BorderCorners.h"

#include "morphel/SurfaceLock.h"

namespace skVek {

std::vector<morphel::ChainIndexRef> borderCorners(const morphel::Surface& surface, CornerFilter filter) {
    const morphel::SurfaceLock lock(surface);
    std::vector<morphel::ChainIndexRef> corners;
    for (std::uint32_t index : lock.borderVerts()) {
        const morphel::VertRef vert(surface, index);
        if (lock.valence(vert) == 2 && (filter == CornerFilter::kAll || lock.isCreased(vert))) corners.push_back(vert);
    }
    return corners;
}

}  // namespace skVek
