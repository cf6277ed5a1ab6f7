/*
 * Carries lists across the flat interface in both directions. The caller builds a table of
 * function pointers, fills it through the generated setters, and passes it along with an opaque
 * container. The forwarding functions call straight through that table, while the helpers append
 * references, fill plain buffers and check indices for the rest of the library.
 */
#include "Lists.h"

namespace morphels {

void addRefs(morphels_Container list, morphels_Chain* chain, Kind kind, IndexSpan indices) {
    for (const Index index : indices) addToList(list, morphels_ChainIndexRef{chain, {index, kind}});
}

bool writeBuffer(IndexSpan indices, Index* buffer, std::uint64_t capacity, std::uint64_t* count) {
    *count = indices.size();
    // The count is stored before this test, so a caller whose buffer is too small learns the size
    // to ask for. With 5 indices and a capacity of 3, it gets 5 and false, and the buffer stays
    // untouched.
    if (indices.size() > capacity) return false;
    std::copy(indices.begin(), indices.end(), buffer);
    return true;
}

// An empty list passes.
bool allExist(const Mesh& mesh, Kind kind, IndexSpan indices) {
    return std::all_of(indices.begin(), indices.end(), [&](Index index) { return mesh.exists(kind, index); });
}

}  // namespace morphels

using Table = const morphels_ContCallbacks;

morphels_ContCallbacks* morphels_createContCallbacks() { return new morphels_ContCallbacks; }
void morphels_destroyContCallbacks(morphels_ContCallbacks* table) { delete table; }

#define MORPHELS_DEFINE_SETTER(name, Result, parameters)                                                 \
    void morphels_setContCallbacks_##name(morphels_ContCallbacks* table, Result(*callback) parameters) { \
        table->name = callback;                                                                          \
    }
MORPHELS_CONTAINER_CALLBACKS(MORPHELS_DEFINE_SETTER)

std::size_t morphels_Container_size(Table* table, void* container) { return table->size(container); }
const void* morphels_Container_data(Table* table, void* container) { return table->data(container); }
void* morphels_Container_dataMutable(Table* table, void* container) { return table->dataMutable(container); }
void morphels_Container_resize(Table* table, void* container, std::size_t count) { table->resize(container, count); }
void morphels_Container_add(Table* table, void* container, const void* element) { table->add(container, element); }
void morphels_Container_clear(Table* table, void* container) { table->clear(container); }

void morphels_Container_destroy(Table* table, void* container) {
    // Of these forwarders only this one accepts a null callback, so a table may leave `destroy`
    // unset.
    if (table->destroy) table->destroy(container);
}
