#pragma once

#include <quillory/export.h>

#include <memory>

struct qb_msf_header;
struct qb_msf_xsect;

namespace skVek {

/// The owner of a stage's engine header. Copies share the header until one of them is rebuilt, which leaves the others
/// as they were; the last one frees it.
class QUILLORY_EXPORT FilletEngineState {
public:
    /// Null before the first build.
    qb_msf_header* get() const;
    /// The pointer for a builder to fill or to change, which no copy shares.
    qb_msf_header** edit();

private:
    struct Slot;

    std::shared_ptr<Slot> mSlot;
};

}  // namespace skVek
