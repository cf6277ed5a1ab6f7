#pragma once

#include <memory>

namespace sk {

/// The base of every private implementation object.
class ImplBase {
public:
    virtual ~ImplBase() = default;
};

/// The one member of a class with a private implementation; `Impl` need only be declared where the class is.
///
/// The holder that was given the implementation owns it. A copied *or moved* holder is a view of the same
/// implementation, which leaves the source its owner and must not be used after the owner has gone.
template <class Impl>
class Holder {
public:
    explicit Holder(std::unique_ptr<Impl> owned) : mImpl(owned.release()), mOwned(true) {}
    Holder(const Holder& other) noexcept : mImpl(other.mImpl) {}
    Holder& operator=(const Holder&) = delete;
    ~Holder() {
        if (mOwned) delete mImpl;
    }

    Impl* operator->() const { return static_cast<Impl*>(mImpl); }
    Impl& operator*() const { return *operator->(); }

private:
    ImplBase* mImpl;
    bool mOwned = false;
};

}  // namespace sk
