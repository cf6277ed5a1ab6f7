/*
 * Sets or clears the crease of the given edges or vertices and of those that closure adds. One
 * missing element turns down the whole list before anything is changed.
 */
#include <morphels/edits.h>

#include "Handles.h"
#include "Lists.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

morphels_Code setCreases(Editor& editor, Kind kind, morphels_Container list, bool crease) {
    const Indices given = readList<Index>(list);
    if (!allExist(editor.mesh(), kind, given)) return morphels_kMissingElement;
    // Both setters take an index and a flag, so one member pointer lets edges and vertices share
    // the loop.
    const auto set = kind == Kind::Edge ? &Editor::setEdgeCrease : &Editor::setVertCrease;
    for (const Index index : closure(editor.mesh(), kind, given)) (editor.*set)(index, crease);
    return morphels_kSuccess;
}

}  // namespace

morphels_Code morphels_FnCrease_creaseSym_EdgeSet(morphels_Op* op, morphels_Container edges, bool crease) {
    return setCreases(*op, Kind::Edge, edges, crease);
}

morphels_Code morphels_FnCrease_creaseSym_VertSet(morphels_Op* op, morphels_Container verts, bool crease) {
    return setCreases(*op, Kind::Vert, verts, crease);
}
