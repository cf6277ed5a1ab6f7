/*
 * Presents vectors and runs of references to the kernel as containers driven through callback
 * tables. A plain vector is lent with the header's shared table, so the kernel works directly on
 * the caller's storage. A list of lists gets its own kind of table, whose iteration reports the
 * end of each group as a null element. The functions that take a run instead copy the matching
 * items into a new vector, which the returned reference owns.
 */
#include "morphel/Containers.h"

namespace morphel {
namespace {

/// Stands at an element, or at the end of a group.
template <class T>
struct GroupCursor {
    // Not owned. A new cursor has no groups until the begin, end or assign callback fills it, so
    // it must not be dereferenced or advanced before that.
    const std::vector<std::vector<T>>* groups = nullptr;
    std::size_t group = 0;
    std::size_t element = 0;

    // The kernel holds an iterator as an untyped pointer to a heap cursor. The callbacks change
    // the cursor behind that pointer and leave the pointer itself alone.
    static GroupCursor& at(void* iterator) { return *static_cast<GroupCursor*>(iterator); }
    // Needs a valid group, so it must not be asked of the end cursor, whose group is one past the
    // last.
    bool atGroupEnd() const { return element == (*groups)[group].size(); }
    bool operator==(const GroupCursor&) const = default;
};

// Flattens the groups into one sequence with a null after each: {{4, 7}, {9}} is walked as 4, 7,
// null, 9, null. An empty group yields just its null.
template <class T>
ContCallbacks createGroupedCallbacks() {
    using Groups = std::vector<std::vector<T>>;
    using Cursor = GroupCursor<T>;
    ContCallbacks made(morphels_createContCallbacks());
    morphels_ContCallbacks* table = made.get();
    // Counts groups, not steps of the iteration: {{4, 7}, {9}} has size 2 but takes five steps.
    morphels_setContCallbacks_size(table, [](void* c) { return static_cast<Groups*>(c)->size(); });
    morphels_setContCallbacks_clear(table, [](void* c) { static_cast<Groups*>(c)->clear(); });
    morphels_setContCallbacks_iteratorCreate(table, []() -> void* { return new Cursor; });
    morphels_setContCallbacks_iteratorDestroy(table, [](void* it) { delete &Cursor::at(it); });
    morphels_setContCallbacks_iteratorBegin(
        table, [](void* c, void** slot) { Cursor::at(*slot) = {static_cast<Groups*>(c)}; });
    // The end is element 0 of the group after the last, which is where stepping off the last
    // group's null lands. For an empty list it equals the begin cursor.
    morphels_setContCallbacks_iteratorEnd(table, [](void* c, void** slot) {
        Cursor::at(*slot) = {static_cast<Groups*>(c), static_cast<Groups*>(c)->size()};
    });
    // Copies the cursor, not its address, so the two iterators advance independently and each is
    // deleted once.
    morphels_setContCallbacks_iteratorAssign(table, [](void** slot, void* it) { Cursor::at(*slot) = Cursor::at(it); });
    morphels_setContCallbacks_iteratorNotEqual(table, [](void* a, void* b) { return Cursor::at(a) != Cursor::at(b); });
    morphels_setContCallbacks_iteratorDeref(table, [](void* it) -> const void* {
        const Cursor& cursor = Cursor::at(it);
        return cursor.atGroupEnd() ? nullptr : &(*cursor.groups)[cursor.group][cursor.element];
    });
    morphels_setContCallbacks_iteratorInc(table, [](void** slot) {
        Cursor& cursor = Cursor::at(*slot);
        // From a group's end the cursor moves to element 0 of the next group, so {0, 2} becomes
        // {1, 0} when group 0 has two elements.
        cursor = cursor.atGroupEnd() ? Cursor{cursor.groups, cursor.group + 1}
                                     : Cursor{cursor.groups, cursor.group, cursor.element + 1};
    });
    morphels_setContCallbacks_add(table, [](void* c, const void* element) {
        Groups& groups = *static_cast<Groups*>(c);
        // A null opens a new group, and a first element opens one by itself. Adding 4, 7, null, 9
        // to an empty list gives {{4, 7}, {9}}.
        if (!element || groups.empty()) groups.emplace_back();
        if (element) groups.back().push_back(*static_cast<const T*>(element));
    });
    return made;
}

// Keeps the run's order and skips other types: edge 3, vertex 5, edge 8 filtered by Edge give 3,
// 8. The type is not stored, so the list suits only kernel functions that expect that type.
TypelessContainerRef indicesOfRun(ChainRun run, TopoType type) {
    std::vector<std::uint32_t> indices;
    const ChainRun end = SortedRefView<>::chainRunEnd(run);
    for (SortedRefView<>::FilteredIterator it(run, type); it != end; ++it) indices.push_back(it->element.index);
    return TypelessContainerRef::own(std::move(indices));
}

}  // namespace

// Iterators of these tables are bare element addresses, so a vector that reallocates during an
// iteration invalidates them.
void setVertIndexVectorIterCallbacks(morphels_ContCallbacks* table) { setVectorIterCallbacks<VertIndex>(table); }
void setEdgeIndexVectorIterCallbacks(morphels_ContCallbacks* table) { setVectorIterCallbacks<EdgeIndex>(table); }
void setHPointVectorIterCallbacks(morphels_ContCallbacks* table) { setVectorIterCallbacks<HPoint>(table); }
void setRefVectorIterCallbacks(morphels_ContCallbacks* table) { setVectorIterCallbacks<ChainIndexRef>(table); }
void setSurfPosVectorIterCallbacks(morphels_ContCallbacks* table) { setVectorIterCallbacks<SurfPos>(table); }

ContCallbacks createU32VectorVectorContCallbacks() { return createGroupedCallbacks<std::uint32_t>(); }
ContCallbacks createRefVectorVectorContCallbacks() { return createGroupedCallbacks<ChainIndexRef>(); }

TypelessContainerRef TypelessContainerRef::fromVectorU32(std::vector<std::uint32_t>& list) { return lend(list); }
TypelessContainerRef TypelessContainerRef::fromHPointVector(std::vector<HPoint>& list) { return lend(list); }
TypelessContainerRef TypelessContainerRef::fromSurfPosVector(std::vector<SurfPos>& list) { return lend(list); }

TypelessContainerRef TypelessContainerRef::fromChainIndexRefVector(std::vector<ChainIndexRef>& list) {
    return lend(list);
}

TypelessContainerRef TypelessContainerRef::fromSurfacePtrVector(std::vector<morphels_Surface*>& list) {
    return lend(list);
}

TypelessContainerRef TypelessContainerRef::fromU32VectorVector(std::vector<std::vector<std::uint32_t>>& groups) {
    // Built on the first call and kept until the program exits, because the references hold only a
    // bare pointer to the table.
    static const ContCallbacks callbacks = createU32VectorVectorContCallbacks();
    return {callbacks.get(), &groups};
}

TypelessContainerRef TypelessContainerRef::fromRefVectorVector(std::vector<std::vector<ChainIndexRef>>& groups) {
    static const ContCallbacks callbacks = createRefVectorVectorContCallbacks();
    return {callbacks.get(), &groups};
}

TypelessContainerRef TypelessContainerRef::fromRefIndices(ChainRun run) { return indicesOfRun(run, TopoType::Edge); }
TypelessContainerRef TypelessContainerRef::fromRefVertIndices(ChainRun run) {
    return indicesOfRun(run, TopoType::Vert);
}
TypelessContainerRef TypelessContainerRef::fromFaceRefView(ChainRun run) { return indicesOfRun(run, TopoType::Face); }

TypelessContainerRef TypelessContainerRef::fromChainRunIndexPairs(ChainRun run) {
    std::vector<TopoIndex> pairs;
    // The end is computed before `run` moves. Each element keeps its type, so a mixed run can go
    // to the kernel as one list.
    for (const ChainRun end = SortedRefView<>::chainRunEnd(run); run != end; ++run) pairs.push_back(run->element);
    return own(std::move(pairs));
}

TypelessContainerRef TypelessContainerRef::fromSurfPosRun(SortedRefView<SurfPos>::FilteredIterator run) {
    std::vector<SurfPosRecord> records;
    for (const auto end = SortedRefView<SurfPos>::surfPosChainRunEnd(run); run != end; ++run)
        records.push_back(run->position);
    return own(std::move(records));
}

}  // namespace morphel
