#pragma once

#include <type_traits>
#include <utility>

namespace sk {

/// The base of objects that `Reference` keeps alive. The count is not atomic, and belongs to the object, not to its
/// value: a copy starts unreferenced and assignment leaves the count alone.
class ReferenceCount {
public:
    ReferenceCount() = default;
    ReferenceCount(const ReferenceCount&) noexcept {}
    ReferenceCount& operator=(const ReferenceCount&) noexcept { return *this; }
    virtual ~ReferenceCount() = default;

    int referenceCount() const { return mCount; }

private:
    template <class T>
    friend class Reference;

    void retain() const { ++mCount; }
    // Out of line, or GCC takes two releases of one object for a use after free.
    [[gnu::noinline]] void release() const {
        if (--mCount == 0) delete this;
    }

    mutable int mCount = 0;
};

/// A counted pointer to an object made with `new`; the last reference deletes it.
template <class T>
class Reference {
public:
    Reference() = default;
    Reference(T* object) : mObject(object) {
        if (mObject) mObject->ReferenceCount::retain();
    }
    Reference(const Reference& other) : Reference(other.mObject) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Reference(const Reference<U>& other) : Reference(other.get()) {}
    Reference(Reference&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    Reference& operator=(Reference other) noexcept {
        std::swap(mObject, other.mObject);
        return *this;
    }
    ~Reference() {
        if (mObject) mObject->ReferenceCount::release();
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    void reset() { *this = Reference(); }
    friend bool operator==(const Reference&, const Reference&) = default;

private:
    T* mObject = nullptr;
};

}  // namespace sk
