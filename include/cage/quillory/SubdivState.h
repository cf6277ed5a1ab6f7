#pragma once

#include <plinth/Holder.h>
#include <quillory/MorphelSurface.h>
#include <quillory/export.h>

namespace skVek {

struct SubdivStateImpl;

/// A committed surface of a cage, to go back to or compare with. It shares all unchanged storage with its successors.
class QUILLORY_EXPORT SubdivState {
public:
    SubdivState(const SubdivState&) = delete;
    SubdivState& operator=(const SubdivState&) = delete;
    ~SubdivState();

private:
    friend class SubdivControlCage;

    explicit SubdivState(morphel::Surface surface);
    morphel::Surface& getSurface();

    sk::Holder<SubdivStateImpl> mImpl;
};

}  // namespace skVek
