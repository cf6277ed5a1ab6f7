/*
 * Creates, copies and destroys surface handles and gives access to the settings kept beside each
 * mesh. A surface holds its mesh, which carries the behaviour version, and its settings, which the
 * getters and setters reach directly. Handles come from `new`, so each one must go back to the
 * matching destroy function.
 */
#include "Handles.h"

using Surface = const morphels_Surface;

struct morphels_Comb {
    morphels_Index edge;
    double parameter;
};

morphels_Comb* morphels_createComb(morphels_Index edge, double parameter) { return new morphels_Comb{edge, parameter}; }
void morphels_destroyComb(morphels_Comb* comb) { delete comb; }

void morphels_currentBehaviorVersion(std::uint32_t* version) { *version = morphels::kCurrentBehaviorVersion; }
morphels_Surface* morphels_createMorphelSurface() { return new morphels_Surface; }

// The version is kept as a signed number, so 4294967295 is stored, and later returned, as -1.
morphels_Surface* morphels_createMorphelSurface_VersionTag(std::uint32_t version) {
    auto* surface = new morphels_Surface;
    surface->mesh.behaviorVersion = static_cast<std::int32_t>(version);
    return surface;
}

// The copy is a separate handle with its own settings, and the caller must destroy it as well as
// the source.
morphels_Surface* morphels_copyMorphelSurface(Surface* surface) { return new morphels_Surface(*surface); }
void morphels_destroyMorphelSurface(morphels_Surface* surface) { delete surface; }
std::int32_t morphels_MorphelSurface_behaviorVersion(Surface* surface) { return surface->mesh.behaviorVersion; }

std::uint8_t morphels_MorphelSurface_getCapContinuity(Surface* surface) { return surface->settings.capType; }
std::uint32_t morphels_MorphelSurface_getStarSmoothness(Surface* surface) { return surface->settings.starSmoothness; }
bool morphels_MorphelSurface_fastPreviewExtraction(Surface* surface) { return surface->settings.fastPreview; }
bool morphels_MorphelSurface_disableNurbsWhenPossible(Surface* surface) { return surface->settings.disableNurbs; }
std::uint8_t morphels_MorphelSurface_endConditions(Surface* surface) { return surface->settings.endConditions; }

// This setter and the ones below write through a const surface, which compiles only while
// `settings` stays writable there. Values are stored as given, with no range check.
void morphels_CFnExtract_forceCapType(Surface* surface, std::uint8_t type) { surface->settings.capType = type; }

void morphels_CFnExtract_forceStarSmoothness(Surface* surface, std::uint32_t smoothness) {
    surface->settings.starSmoothness = smoothness;
}

void morphels_MorphelSurface_setFastPreviewExtraction(Surface* surface, bool on) { surface->settings.fastPreview = on; }

void morphels_MorphelSurface_setDisableNurbsWhenPossible(Surface* surface, bool disable) {
    surface->settings.disableNurbs = disable;
}

void morphels_MorphelSurface_setEndConditions(Surface* surface, std::uint8_t conditions) {
    surface->settings.endConditions = conditions;
}
