#include "BorderCorners.h"

#include "morphel/SurfaceLock.h"

namespace skVek {

std::vector<morphel::ChainIndexRef> borderCorners(const morphel::Surface& surface, CornerFilter filter) {
    const morphel::SurfaceLock lock(surface);
    std::vector<morphel::ChainIndexRef> corners;
    // Creased vertices are few, and listing them costs their number, whereas the border may follow the surface.
    for (std::uint32_t index : filter == CornerFilter::kAll ? lock.borderVerts() : lock.creasedVerts()) {
        const morphel::VertRef vert(surface, index);
        // A border raises the functional valence by one.
        if (lock.valence(vert) == 2 && lock.functionalValence(vert) == 3) corners.push_back(vert);
    }
    return corners;
}

}  // namespace skVek
