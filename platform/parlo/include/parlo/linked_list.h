#pragma once

#include <parlo/vector.h>

#include <vector>

/// The base of whatever a `TrestrictedLinkedList` holds. An element is in one list at most.
class PARLO_EXPORT TdblLinkedListElement {
public:
    TdblLinkedListElement() = default;
    TdblLinkedListElement(const TdblLinkedListElement&) = delete;
    TdblLinkedListElement& operator=(const TdblLinkedListElement&) = delete;
    virtual ~TdblLinkedListElement();

    /// Null at the ends of the list.
    TdblLinkedListElement* next() const { return mNext; }
    TdblLinkedListElement* previous() const { return mPrevious; }

private:
    friend class TrestrictedLinkedList;

    TdblLinkedListElement* mNext = nullptr;
    TdblLinkedListElement* mPrevious = nullptr;
    const void* mChain = nullptr;
};

/// A doubly linked list that owns its elements and that only a derived class may change.
/// A copy is another handle on the same elements, which go with the last handle.
class PARLO_EXPORT TrestrictedLinkedList {
public:
    TrestrictedLinkedList();
    TrestrictedLinkedList(const TrestrictedLinkedList&) = default;
    TrestrictedLinkedList& operator=(const TrestrictedLinkedList&) = default;
    virtual ~TrestrictedLinkedList();

    int length() const;
    bool isEmpty() const { return length() == 0; }
    TdblLinkedListElement* first() const;
    TdblLinkedListElement* last() const;
    /// In constant time; false for null.
    bool contains(const TdblLinkedListElement* element) const;

protected:
    void prepend(std::unique_ptr<TdblLinkedListElement> element);
    void append(std::unique_ptr<TdblLinkedListElement> element);
    /// Hands the element back; null when it is not in this list.
    std::unique_ptr<TdblLinkedListElement> remove(TdblLinkedListElement* element);

private:
    struct Chain;

    void link(TdblLinkedListElement* element, TdblLinkedListElement* previous, TdblLinkedListElement* next);

    std::shared_ptr<Chain> mChain;
};

/// A numbered set of lists, some of which are active. It owns the lists; a copy shares them.
class PARLO_EXPORT TgroupDLLists {
public:
    TgroupDLLists() = default;
    TgroupDLLists(const TgroupDLLists&) = default;
    TgroupDLLists& operator=(const TgroupDLLists& other);
    virtual ~TgroupDLLists();

    int count() const { return static_cast<int>(mLists.size()); }

    /// The numbers of the active lists, in the order in which they are used. At first every list is active.
    const IntVec& active() const { return mActive; }
    void setActive(const IntVec& numbers);
    /// The number of elements in the active lists.
    int totalActiveLength() const;

protected:
    TrestrictedLinkedList& listAt(int number) const;
    /// Adds an active list.
    void addList(std::shared_ptr<TrestrictedLinkedList> list);
    void replaceList(int number, std::shared_ptr<TrestrictedLinkedList> list);

private:
    std::vector<std::shared_ptr<TrestrictedLinkedList>> mLists;
    IntVec mActive;
};
