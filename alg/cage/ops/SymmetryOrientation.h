#pragma once

#include "CageEdit.h"

namespace skVek {

/// When each cage has just one reflection, and these are mirrors in one plane that face opposite ways, turns `b`'s
/// round in a committed edit of its own and returns true.
bool matchSubdivSymmetryOrientation(DataCage& a, DataCage& b);

}  // namespace skVek
