#pragma once

/// The two ways in which lists cross the flat interface.

#include <morphels/container.h>

#include <cstring>
#include <memory>

#include "store/Mesh.h"

struct morphels_ContCallbacks {
#define MORPHELS_FIELD(name, Result, parameters) Result(*name) parameters = nullptr;
    MORPHELS_CONTAINER_CALLBACKS(MORPHELS_FIELD)
#undef MORPHELS_FIELD
};

namespace morphels {

/// A copy of the caller's list, whose elements must be laid out as `T`. Of a list of lists, all their elements.
template <class T>
std::vector<T> readList(morphels_Container list) {
    const morphels_ContCallbacks& table = *list.table;
    using Iterator = std::unique_ptr<void, void (*)(void*)>;
    std::vector<T> items;
    items.reserve(table.size(list.target));
    void* at = table.iteratorCreate();
    const Iterator atOwner(at, table.iteratorDestroy);
    void* end = table.iteratorCreate();
    const Iterator endOwner(end, table.iteratorDestroy);
    table.iteratorBegin(list.target, &at);
    table.iteratorEnd(list.target, &end);
    for (; table.iteratorNotEqual(at, end); table.iteratorInc(&at))
        if (const void* element = table.iteratorDeref(at)) std::memcpy(&items.emplace_back(), element, sizeof(T));
    return items;
}

template <class T>
void addToList(morphels_Container list, const T& item) {
    list.table->add(list.target, &item);
}

template <class T>
void replaceList(morphels_Container list, std::span<const T> items) {
    list.table->clear(list.target);
    for (const T& item : items) addToList(list, item);
}

/// Adds a `morphels_ChainIndexRef` for each index.
void addRefs(morphels_Container list, morphels_Chain* chain, Kind kind, IndexSpan indices);

/// Answers a `(buffer, capacity, count)` call.
bool writeBuffer(IndexSpan indices, Index* buffer, std::uint64_t capacity, std::uint64_t* count);

/// Whether all the indices name elements of that kind.
bool allExist(const Mesh& mesh, Kind kind, IndexSpan indices);

}  // namespace morphels
