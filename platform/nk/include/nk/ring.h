#pragma once

// Doubly linked rings of records. A lone member's links may be null or name itself; an open chain is walked too.

#include <vector>

namespace nk {

/// The member after `member`, or null when the walk from `first` is over.
template <class T>
T* nextInRing(T* member, const void* first) {
    return member->next == first || member->next == member ? nullptr : member->next;
}

/// The members from `first` on, for a range-for. The ring must not change meanwhile: `membersOf` allows that.
template <class T>
class Ring {
public:
    struct Iterator {
        T* member;
        T* first;

        T* operator*() const { return member; }
        void operator++() { member = nextInRing(member, first); }
        bool operator==(const Iterator&) const = default;
    };

    explicit Ring(T* first) : mFirst(first) {}
    Iterator begin() const { return {mFirst, mFirst}; }
    Iterator end() const { return {nullptr, mFirst}; }

private:
    T* mFirst;
};

template <class T>
Ring<T> ring(T* first) {
    return Ring<T>(first);
}

/// A snapshot of the ring, in order.
template <class T>
std::vector<T*> membersOf(T* first) {
    std::vector<T*> members;
    for (T* member : ring(first)) members.push_back(member);
    return members;
}

template <class T>
int ringSize(T* first) {
    int size = 0;
    for (T* member = first; member; member = nextInRing(member, first)) ++size;
    return size;
}

template <class T>
T* lastInRing(T* first) {
    if (first && first->prev) return first->prev;
    T* last = first;
    for (T* member : ring(first)) last = member;
    return last;
}

/// Makes `b` follow `a`.
template <class T>
void link(T* a, T* b) {
    a->next = b;
    b->prev = a;
}

/// Puts the lone `member` behind `position`.
template <class T>
void insertAfter(T* position, T* member) {
    link(member, position->next ? position->next : position);
    link(position, member);
}

/// Puts the whole ring of `members` at the end of the ring `first`, which may be null.
template <class T>
void appendRing(T*& first, T* members) {
    if (!members) return;
    T* last = lastInRing(members);
    if (first)
        link(lastInRing(first), members);
    else
        first = members;
    link(last, first);
}

/// Closes the ring behind `member` and leaves it a ring of one. Neighbours that no longer name it are left alone.
template <class T>
void unlink(T* member) {
    T* const next = member->next;
    T* const prev = member->prev;
    if (next && next->prev == member) next->prev = prev;
    if (prev && prev->next == member) prev->next = next;
    link(member, member);
}

/// As `unlink`; `first` moves on when it was `member`, to null when that was alone.
template <class T>
void removeFromRing(T*& first, T* member) {
    if (first == member) first = nextInRing(member, member);
    unlink(member);
}

}  // namespace nk
