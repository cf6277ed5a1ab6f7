/*
 * Implements doubly linked lists whose elements carry their own links and the address of the chain
 * that holds them, and groups of such lists with a selection of active numbers. A chain owns its
 * elements from linking until remove() hands them back. Groups hold their lists through shared
 * pointers, so a copied group refers to the same lists.
 */
#include <parlo/linked_list.h>

#include <utility>

TdblLinkedListElement::~TdblLinkedListElement() = default;

struct TrestrictedLinkedList::Chain {
    ~Chain() {
        while (first) delete std::exchange(first, first->next());
    }

    TdblLinkedListElement* first = nullptr;
    TdblLinkedListElement* last = nullptr;
    int length = 0;
};

TrestrictedLinkedList::TrestrictedLinkedList() : mChain(std::make_shared<Chain>()) {}

TrestrictedLinkedList::~TrestrictedLinkedList() = default;

int TrestrictedLinkedList::length() const { return mChain->length; }

TdblLinkedListElement* TrestrictedLinkedList::first() const { return mChain->first; }

TdblLinkedListElement* TrestrictedLinkedList::last() const { return mChain->last; }

bool TrestrictedLinkedList::contains(const TdblLinkedListElement* element) const {
    // The stored chain address answers this without walking the list.
    return element && element->mChain == mChain.get();
}

void TrestrictedLinkedList::prepend(std::unique_ptr<TdblLinkedListElement> element) {
    link(element.release(), nullptr, first());
}

void TrestrictedLinkedList::append(std::unique_ptr<TdblLinkedListElement> element) {
    link(element.release(), last(), nullptr);
}

// Both neighbours must be adjacent in this chain; null stands for an end, where the chain's own
// first or last pointer is updated instead.
void TrestrictedLinkedList::link(TdblLinkedListElement* element, TdblLinkedListElement* previous,
                                 TdblLinkedListElement* next) {
    element->mPrevious = previous;
    element->mNext = next;
    element->mChain = mChain.get();
    (previous ? previous->mNext : mChain->first) = element;
    (next ? next->mPrevious : mChain->last) = element;
    ++mChain->length;
}

std::unique_ptr<TdblLinkedListElement> TrestrictedLinkedList::remove(TdblLinkedListElement* element) {
    // An element of another list is refused, so neither chain nor its count is disturbed.
    if (!contains(element)) return nullptr;
    TdblLinkedListElement* const previous = std::exchange(element->mPrevious, nullptr);
    TdblLinkedListElement* const next = std::exchange(element->mNext, nullptr);
    // Clearing the address makes contains() false for the element from now on.
    element->mChain = nullptr;
    (previous ? previous->mNext : mChain->first) = next;
    (next ? next->mPrevious : mChain->last) = previous;
    --mChain->length;
    return std::unique_ptr<TdblLinkedListElement>(element);
}

TgroupDLLists& TgroupDLLists::operator=(const TgroupDLLists& other) {
    mLists = other.mLists;
    // Plain assignment would write into the numbers shared with other groups when the lengths
    // agree; rebinding leaves those groups alone.
    mActive.reference(other.mActive);
    return *this;
}

TgroupDLLists::~TgroupDLLists() = default;

void TgroupDLLists::setActive(const IntVec& numbers) {
    // Every number is checked before the selection changes. Duplicates are accepted and count
    // again in totalActiveLength(): lists of 3 and 5 elements with active 0, 0, 1 total 11.
    for (int i = 0; i < numbers.length(); ++i) parlo::requireIndex(numbers[i], count());
    mActive.reference(numbers.copy());
}

int TgroupDLLists::totalActiveLength() const {
    int total = 0;
    for (int i = 0; i < mActive.length(); ++i) total += listAt(mActive[i]).length();
    return total;
}

TrestrictedLinkedList& TgroupDLLists::listAt(int number) const {
    parlo::requireIndex(number, count());
    return *mLists[number];
}

void TgroupDLLists::addList(std::shared_ptr<TrestrictedLinkedList> list) {
    mLists.push_back(std::move(list));
    // Resizing detaches the numbers first, so the new entry does not show up in a group that
    // shared them.
    mActive.resize(mActive.length() + 1);
    mActive[mActive.length() - 1] = count() - 1;
}

void TgroupDLLists::replaceList(int number, std::shared_ptr<TrestrictedLinkedList> list) {
    parlo::requireIndex(number, count());
    mLists[number] = std::move(list);
}
