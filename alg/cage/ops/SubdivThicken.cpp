/*
 * Thickens a cage's surface by a distance in one kernel call and commits the result only if that
 * call succeeds.
 */
#include <quillory/SubdivThicken.h>

#include "CageEdit.h"
#include "morphel/FnBuild.h"

namespace skVek {

bool SubdivThicken::thicken(DataCage& cage, double distance, bool creaseRim) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    return edit.commitIf(
        morphel::FnThicken::thickenSurface(edit.surface(), distance, creaseRim, morphel::RefTracker()));
}

}  // namespace skVek
