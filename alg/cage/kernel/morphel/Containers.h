#pragma once

#include <morphels/container.h>

#include <cstddef>
#include <vector>

#include "morphel/Geometry.h"
#include "morphel/Handles.h"
#include "morphel/SortedRefView.h"

namespace morphel {

using ContCallbacks = UniqueHandle<morphels_ContCallbacks, morphels_destroyContCallbacks>;

/// Sets `size`, `clear` and the iterator callbacks for a `std::vector<T>`. An iterator is an element's address.
template <class T>
void setVectorIterCallbacks(morphels_ContCallbacks* table) {
    using List = std::vector<T>;
    morphels_setContCallbacks_size(table, [](void* c) { return static_cast<List*>(c)->size(); });
    morphels_setContCallbacks_clear(table, [](void* c) { static_cast<List*>(c)->clear(); });
    morphels_setContCallbacks_iteratorCreate(table, []() -> void* { return nullptr; });
    morphels_setContCallbacks_iteratorBegin(table, [](void* c, void** slot) { *slot = static_cast<List*>(c)->data(); });
    morphels_setContCallbacks_iteratorEnd(
        table, [](void* c, void** slot) { *slot = static_cast<List*>(c)->data() + static_cast<List*>(c)->size(); });
    morphels_setContCallbacks_iteratorAssign(table, [](void** slot, void* it) { *slot = it; });
    morphels_setContCallbacks_iteratorDestroy(table, [](void*) {});
    morphels_setContCallbacks_iteratorDeref(table, [](void* it) -> const void* { return it; });
    morphels_setContCallbacks_iteratorInc(table, [](void** slot) { *slot = static_cast<T*>(*slot) + 1; });
    morphels_setContCallbacks_iteratorNotEqual(table, [](void* a, void* b) { return a != b; });
}
void setVertIndexVectorIterCallbacks(morphels_ContCallbacks* table);
void setEdgeIndexVectorIterCallbacks(morphels_ContCallbacks* table);
void setHPointVectorIterCallbacks(morphels_ContCallbacks* table);
void setRefVectorIterCallbacks(morphels_ContCallbacks* table);
void setSurfPosVectorIterCallbacks(morphels_ContCallbacks* table);

/// The process's one table for a `std::vector<T>`; with `kOwned`, destroying the container deletes the vector.
template <class T, bool kOwned>
const morphels_ContCallbacks* vectorCallbacks() {
    using List = std::vector<T>;
    static const ContCallbacks callbacks = [] {
        ContCallbacks made(morphels_createContCallbacks());
        morphels_ContCallbacks* table = made.get();
        setVectorIterCallbacks<T>(table);
        morphels_setContCallbacks_data(table, [](void* c) -> const void* { return static_cast<List*>(c)->data(); });
        morphels_setContCallbacks_dataMutable(table, [](void* c) -> void* { return static_cast<List*>(c)->data(); });
        morphels_setContCallbacks_reserve(table, [](void* c, std::size_t n) { static_cast<List*>(c)->reserve(n); });
        morphels_setContCallbacks_resize(table, [](void* c, std::size_t n) { static_cast<List*>(c)->resize(n); });
        morphels_setContCallbacks_add(
            table, [](void* c, const void* e) { static_cast<List*>(c)->push_back(*static_cast<const T*>(e)); });
        if (kOwned) morphels_setContCallbacks_destroy(table, [](void* c) { delete static_cast<List*>(c); });
        return made;
    }();
    return callbacks.get();
}

/// Tables for lists of lists.
ContCallbacks createU32VectorVectorContCallbacks();
ContCallbacks createRefVectorVectorContCallbacks();

/// A vector lent to the kernel; it converts to the `morphels_Container` that kernel functions take.
/// A copy shares the vector and never releases it.
class TypelessContainerRef {
public:
    TypelessContainerRef(const TypelessContainerRef& other) : table(other.table), target(other.target) {}
    TypelessContainerRef(TypelessContainerRef&& other) noexcept
        : release(std::exchange(other.release, false)), table(other.table), target(other.target) {}
    ~TypelessContainerRef() {
        if (release) morphels_Container_destroy(table, target);
    }

    /// Over the caller's vector, which must outlive the reference.
    template <class T>
    static TypelessContainerRef lend(std::vector<T>& list) {
        return {vectorCallbacks<T, false>(), &list};
    }
    /// Over a vector that the reference owns.
    template <class T>
    static TypelessContainerRef own(std::vector<T> list) {
        return {vectorCallbacks<T, true>(), new std::vector<T>(std::move(list))};
    }

    static TypelessContainerRef fromVectorU32(std::vector<std::uint32_t>& list);
    static TypelessContainerRef fromHPointVector(std::vector<HPoint>& list);
    static TypelessContainerRef fromSurfPosVector(std::vector<SurfPos>& list);
    static TypelessContainerRef fromChainIndexRefVector(std::vector<ChainIndexRef>& list);
    static TypelessContainerRef fromSurfacePtrVector(std::vector<morphels_Surface*>& list);
    static TypelessContainerRef fromU32VectorVector(std::vector<std::vector<std::uint32_t>>& groups);
    static TypelessContainerRef fromRefVectorVector(std::vector<std::vector<ChainIndexRef>>& groups);

    /// Owned lists of the edges, the vertices, the faces, or all {index, type} pairs of the run that starts at `run`.
    static TypelessContainerRef fromRefIndices(ChainRun run);
    static TypelessContainerRef fromRefVertIndices(ChainRun run);
    static TypelessContainerRef fromFaceRefView(ChainRun run);
    static TypelessContainerRef fromChainRunIndexPairs(ChainRun run);
    /// An owned list of the run's positions that match the iterator's mode, without their chain.
    static TypelessContainerRef fromSurfPosRun(SortedRefView<SurfPos>::FilteredIterator run);

    operator morphels_Container() const { return {table, target}; }
    std::size_t size() const { return morphels_Container_size(table, target); }
    void clear() const { morphels_Container_clear(table, target); }
    /// `T` must be the type of the vector's elements.
    template <class T>
    std::span<T> elements() const {
        return {static_cast<T*>(morphels_Container_dataMutable(table, target)), size()};
    }

    bool release = false;
    const morphels_ContCallbacks* table;
    void* target;

private:
    TypelessContainerRef(const morphels_ContCallbacks* callbacks, void* container)
        : release(true), table(callbacks), target(container) {}
};

}  // namespace morphel
