#pragma once

namespace skUtil {

/// Where a long operation reports how far it is. A host that shows progress overrides `set`.
class Progress {
public:
    virtual ~Progress() = default;

    /// `fraction` runs from 0 to 1. Called on the thread that started the operation.
    virtual void set(double fraction) { mFraction = fraction; }
    double get() const { return mFraction; }

private:
    double mFraction = 0;
};

}  // namespace skUtil
