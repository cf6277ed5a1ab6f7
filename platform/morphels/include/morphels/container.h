#pragma once

/// The kernel allocates no list for its caller: it reads and fills the caller's own through a table of callbacks.
/// A list of lists is read as each group's elements followed by a null, and written as a null followed by the elements.

#include <morphels/types.h>

#include <cstddef>

MORPHELS_EXPORT morphels_ContCallbacks* morphels_createContCallbacks();
MORPHELS_EXPORT void morphels_destroyContCallbacks(morphels_ContCallbacks* table);

/// Calls `X(name, result, parameters)` for each callback. An iterator is one pointer; `slot` is where one is kept.
#define MORPHELS_CONTAINER_CALLBACKS(X)                    \
    X(data, const void*, (void* container))                \
    X(dataMutable, void*, (void* container))               \
    X(size, std::size_t, (void* container))                \
    X(reserve, void, (void* container, std::size_t count)) \
    X(resize, void, (void* container, std::size_t count))  \
    X(add, void, (void* container, const void* element))   \
    X(clear, void, (void* container))                      \
    X(iteratorCreate, void*, ())                           \
    X(iteratorBegin, void, (void* container, void** slot)) \
    X(iteratorEnd, void, (void* container, void** slot))   \
    X(iteratorAssign, void, (void** slot, void* iterator)) \
    X(iteratorDeref, const void*, (void* iterator))        \
    X(iteratorInc, void, (void** slot))                    \
    X(iteratorNotEqual, bool, (void* a, void* b))          \
    X(iteratorDestroy, void, (void* iterator))             \
    X(destroy, void, (void* container))

#define MORPHELS_DECLARE_SETTER(name, Result, parameters) \
    MORPHELS_EXPORT void morphels_setContCallbacks_##name(morphels_ContCallbacks* table, Result(*callback) parameters);
MORPHELS_CONTAINER_CALLBACKS(MORPHELS_DECLARE_SETTER)
#undef MORPHELS_DECLARE_SETTER

MORPHELS_EXPORT std::size_t morphels_Container_size(const morphels_ContCallbacks* table, void* container);
MORPHELS_EXPORT const void* morphels_Container_data(const morphels_ContCallbacks* table, void* container);
MORPHELS_EXPORT void* morphels_Container_dataMutable(const morphels_ContCallbacks* table, void* container);
MORPHELS_EXPORT void morphels_Container_resize(const morphels_ContCallbacks* table, void* container, std::size_t count);
MORPHELS_EXPORT void morphels_Container_add(const morphels_ContCallbacks* table, void* container, const void* element);
MORPHELS_EXPORT void morphels_Container_clear(const morphels_ContCallbacks* table, void* container);
/// Does nothing when the table has no `destroy`.
MORPHELS_EXPORT void morphels_Container_destroy(const morphels_ContCallbacks* table, void* container);
