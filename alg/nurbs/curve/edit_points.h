#pragma once

#include <quillory/mc_edit_point.h>

namespace quillory {

/// A list with points and sections of its own, in no chain; null for null.
MC_Edit_Point_List* copyEditPoints(const MC_Edit_Point_List* list);

}  // namespace quillory
