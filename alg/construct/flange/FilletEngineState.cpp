/*
 * Lets several states share one engine header until one of them wants to edit it, which then gets
 * a copy of its own.
 */
#include <quillory/FilletEngineState.h>

#include <defn/msf_header.h>

namespace skVek {

struct FilletEngineState::Slot {
    explicit Slot(const qb_msf_header* source) : header(source ? new qb_msf_header(*source) : nullptr) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { qb_msf_header_dbl(&header); }

    qb_msf_header* header;
};

qb_msf_header* FilletEngineState::get() const { return mSlot ? mSlot->header : nullptr; }

qb_msf_header** FilletEngineState::edit() {
    // A count of 0, with no slot yet, also leads here and gives a null header.
    if (mSlot.use_count() != 1) mSlot = std::make_shared<Slot>(get());
    return &mSlot->header;
}

}  // namespace skVek
