/*
 * Maps each centre's source into its target as thread 0, whatever its constraint; four centres
 * report 0, 0.25, 0.5, 0.75, then 1.
 */
#include <bendry/RBFCenter.h>
#include <bendry/WarpSequence.h>
#include <plinth/Progress.h>

namespace skWarp {

void apply(const WarpSequence& warp, sk::vector<RBFCenter>& centers, skUtil::Progress& progress) {
    for (std::size_t i = 0; i < centers.size(); ++i) {
        progress.set(static_cast<double>(i) / centers.size());
        centers[i].target = centers[i].source;
        warp.evaluate(centers[i].target, 0);
    }
    progress.set(1);
}

}  // namespace skWarp
