#pragma once

#include <nk/export.h>
#include <nk/records.h>
#include <plinth/Reference.h>

#include <type_traits>
#include <utility>

namespace skNK {

/// The counted owner of one kernel object. It disposes of it as `nk_delete` does: the rest of a ring stays.
class NK_EXPORT NKShared : public sk::ReferenceCount {
public:
    explicit NKShared(nk_ob* object) : mObject(object) {}
    NKShared(const NKShared&) = delete;
    NKShared& operator=(const NKShared&) = delete;
    ~NKShared() override;

    nk_ob* get() const { return mObject; }
    /// Hands the object to the caller. Every handle of this holder is empty from then on.
    nk_ob* release() { return std::exchange(mObject, nullptr); }

    bool isSpline() const { return is(NK_ID_SPLINE); }
    bool isCurve() const { return is(NK_ID_CURVE); }
    bool isSurface() const { return is(NK_ID_SURFACE); }
    bool isFace() const { return is(NK_ID_FACE); }
    bool isShell() const { return is(NK_ID_SHELL); }

private:
    bool is(int id) const { return mObject && mObject->id == id; }

    nk_ob* mObject;
};

/// Shared ownership of a kernel object; the last handle disposes of it. The count is not atomic.
template <class T>
class NKSharedHandle {
public:
    NKSharedHandle() = default;
    /// Adopts `object`; null gives an empty handle.
    explicit NKSharedHandle(T* object) : mHolder(object ? new NKShared(object) : nullptr) {}
    /// Any handle converts to one of `nk_ob`.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    NKSharedHandle(const NKSharedHandle<U>& other) : mHolder(other.holder()) {}

    T* get() const { return mHolder ? static_cast<T*>(mHolder->get()) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Null for an empty handle.
    NKShared* holder() const { return mHolder.get(); }

    /// Another handle of the same object, which the caller knows to be a `U`.
    template <class U>
    NKSharedHandle<U> as() const {
        NKSharedHandle<U> handle;
        handle.mHolder = mHolder;
        return handle;
    }

    void reset(T* object = nullptr) { *this = NKSharedHandle(object); }
    /// Hands the object to the caller; see `NKShared::release`.
    T* release() {
        T* object = mHolder ? static_cast<T*>(mHolder->release()) : nullptr;
        mHolder.reset();
        return object;
    }

    friend bool operator==(const NKSharedHandle& a, const NKSharedHandle& b) { return a.get() == b.get(); }

private:
    template <class U>
    friend class NKSharedHandle;

    sk::Reference<NKShared> mHolder;
};

}  // namespace skNK
