#pragma once

#include <plinth/Point.h>
#include <plinth/Reference.h>

namespace skGeom {
class PFWriteContext;
}

using ioWriteContext = skGeom::PFWriteContext;

namespace skWarp {

/// Tells the inside of a region from its outside.
class Oracle : public sk::ReferenceCount {
public:
    /// Prepares for queries with thread indices below `count`.
    virtual void setNumThreads(int count) = 0;
    virtual bool isValid() const = 0;
    virtual bool isOutside(const skLinear::Point& point, int thread) const = 0;
    /// Appends whatever of the oracle belongs in the host's packet file.
    virtual void writePF(ioWriteContext& context) = 0;
};

}  // namespace skWarp
