#pragma once

#include "morphel/Handles.h"

namespace skVek {

/// Its address is the session of every chain in its group.
struct SubdivContext {
    morphel::ChainGroup group{this};
};

}  // namespace skVek
