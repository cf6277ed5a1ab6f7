#pragma once

// Allocation of records and of their nodes.

#include <nk/build.h>
#include <nk/nodes.h>
#include <nk/ring.h>
#include <plinth/memory.h>

#include <new>
#include <type_traits>
#include <utility>

namespace nk {

inline void* allocateBytes(std::size_t bytes) {
    void* block = MA_malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}

/// A value-initialised record that `MA_free` may free.
template <class T>
T* allocate() {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocateBytes(sizeof(T))) T{};
}

template <class T>
T* allocateObject(int id) {
    T* object = allocate<T>();
    object->id = id;
    return object;
}

/// The caller's pointer, which is cleared; null for null.
template <class T>
T* take(T** pointer) {
    return pointer ? std::exchange(*pointer, nullptr) : nullptr;
}

/// Links a new member in behind `prev`, or else before `next`, or else to itself.
template <class T>
T* linkBetween(T* member, T* next, T* prev) {
    link(member, member);
    if (prev)
        insertAfter(prev, member);
    else
        appendRing(next, member);
    return member;
}

/// A chain of `count` nodes, of which the first `bare` have no control point. Returns its head.
nk_cnode* buildChain(int count, int bare, int dim);
/// The same as a grid.
nk_snode* buildGrid(int countU, int countV, int bareU, int bareV, int dim);

/// Free all the nodes, from the head on, with their control points and knots.
void freeChain(nk_cnode* head);
void freeGrid(nk_snode* head);

/// Null for null.
inline double* copyOfCv(const double* cv, int dim) {
    double* copy = cv ? nk_al_cv(dim) : nullptr;
    if (cv) std::copy_n(cv, cvCapacity(dim), copy);
    return copy;
}

/// Copies `width` values into each control point of a spline or surface.
template <class Record>
void fillCvs(Record& record, const double* values, int width) {
    forEachCv(record, [&](double* cv) {
        std::copy_n(values, width, cv);
        values += width;
    });
}

/// Whether a chain of this degree and span count can be built.
constexpr bool chainFits(int degree, int spans) {
    return degree >= 1 && degree <= NK_MAX_DEGREE && spans >= 1 - degree && spans < (1 << 30);
}

/// A surface whose nodes have no knots yet; null for sizes that do not fit.
nk_surface* buildBareSurface(int dim, int degreeU, int degreeV, int spansU, int spansV, int rat, int formU, int formV);

/// `made` itself, or, when both are given, `reuse` with the geometry of `made`, which is freed.
nk_spline* deliver(nk_spline* made, nk_spline* reuse);
nk_surface* deliver(nk_surface* made, nk_surface* reuse);

}  // namespace nk
