#include "SubdivContext.h"

#include <quillory/SubdivControlCage.h>

namespace skVek {

SubdivContext* createSubdivContext() {
    constexpr std::uint32_t kRepeatingIndices = 2;
    auto* context = new SubdivContext;
    morphels_ChainGroup_setRepeatingIndicesDefault(context->group.get(), kRepeatingIndices);
    return context;
}

void deleteSubdivContext(SubdivContext* context) { delete context; }

}  // namespace skVek
