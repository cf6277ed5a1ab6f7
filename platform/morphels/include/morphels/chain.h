#pragma once

/// Surfaces, the counted chains that name them, and the locks under which they are read and edited.

#include <morphels/types.h>

MORPHELS_EXPORT morphels_ChainGroup* morphels_createChainGroup(void* sessionTag);
/// The group's chains cease to exist; their handles stay valid until released. The default group is left alone.
MORPHELS_EXPORT void morphels_destroyChainGroup(morphels_ChainGroup* group);
MORPHELS_EXPORT morphels_ChainGroup* morphels_getDefaultChainGroup();
/// Names the object that stands for the group in the caller. It is stored and never read through.
MORPHELS_EXPORT void morphels_setChainGroupParent(morphels_ChainGroup* group, const void* parent);
/// Stored only: whatever the mode, indices are not used again until a surface is compressed.
MORPHELS_EXPORT void morphels_ChainGroup_setRepeatingIndicesDefault(morphels_ChainGroup* group, std::uint32_t mode);

/// Takes over `surface`, or makes an empty one for null. The caller owns one reference.
MORPHELS_EXPORT morphels_Chain* morphels_ChainGroup_createChain(morphels_ChainGroup* group, morphels_Surface* surface);
/// A new chain with the same content and indices, in constant time, whose history starts at `chain`. The caller owns
/// one reference; null when `chain` does not exist.
MORPHELS_EXPORT morphels_Chain* morphels_ChainGroup_getInstance(morphels_Chain* chain);
/// As an instance, but with no history.
MORPHELS_EXPORT morphels_Chain* morphels_ChainGroup_getCopy(morphels_Chain* chain);

/// These five accept null.
MORPHELS_EXPORT void morphels_ChainGroup_incRefCount(morphels_Chain* chain);
/// True when that was the last reference.
MORPHELS_EXPORT bool morphels_ChainGroup_decRefCount(morphels_Chain* chain);
MORPHELS_EXPORT bool morphels_ChainRefData_exists(const morphels_Chain* chain);
/// Ascends, over the whole process, in the order of creation.
MORPHELS_EXPORT std::uint32_t morphels_ChainRefData_index(const morphels_Chain* chain);
MORPHELS_EXPORT void* morphels_ChainRefData_session(const morphels_Chain* chain);

/// True when both exist and no edit lies between them. Extraction settings are not compared.
MORPHELS_EXPORT bool morphels_ChainGroup_isSameSurface(const morphels_Chain* a, const morphels_Chain* b);
/// Has nothing to do: the kernel derives nothing from a surface that it would have to keep.
MORPHELS_EXPORT void morphels_ChainGroup_saveToCache(morphels_Chain* chain);

/// Compares any two chains of a group and adds `morphels_ChainIndexRef`s on `after`, in ascending order. A face is
/// `changed` when a link, corner, neighbour, origin link or crease of it differs, else `moved` when a point does.
/// Costs what differs. Fails when either surface is not manifold.
MORPHELS_EXPORT morphels_Code morphels_ChainGroup_getChangedFaces(morphels_Chain* before, morphels_Chain* after,
                                                                  morphels_Container removed, morphels_Container added,
                                                                  morphels_Container changed, morphels_Container moved);

/// Pins the chain for reading (0) or for editing in place (1); null when it does not exist. A lock never blocks: edit
/// only an instance that no other thread knows yet.
MORPHELS_EXPORT morphels_ChainLock* morphels_acquireChainLock(morphels_Chain* chain, std::uint8_t write);
MORPHELS_EXPORT void morphels_destroyChainLock(morphels_ChainLock* lock);
/// These four give null for a null lock, and the last two for a read lock. The results belong to the lock.
MORPHELS_EXPORT morphels_Chain* morphels_ChainLock_chainRefData(const morphels_ChainLock* lock);
MORPHELS_EXPORT const morphels_Surface* morphels_ChainLock_surface(const morphels_ChainLock* lock);
MORPHELS_EXPORT morphels_Surface* morphels_ChainLock_mutableSurface(morphels_ChainLock* lock);
/// `option` 1 announces that only points will move, which the kernel finds out for itself.
MORPHELS_EXPORT morphels_Op* morphels_ChainLock_getOp(morphels_ChainLock* lock, std::uint8_t option);

/// 0 exactly when the operation has changed nothing.
MORPHELS_EXPORT std::uint32_t morphels_TopologyManip_getManipCount(const morphels_Op* op);
MORPHELS_EXPORT void morphels_TopologyManip_setBehaviorVersion(morphels_Op* op, const std::int32_t* version);
/// Drops unused vertices and brings the manifold test and the reflections up to date, at the cost of what was edited.
MORPHELS_EXPORT void morphels_TopologyManip_finalize(morphels_Op* op);

/// A comb marks the ring of edges across `edge`, at `parameter` along each.
MORPHELS_EXPORT morphels_Comb* morphels_createComb(morphels_Index edge, double parameter);
MORPHELS_EXPORT void morphels_destroyComb(morphels_Comb* comb);

MORPHELS_EXPORT void morphels_currentBehaviorVersion(std::uint32_t* version);
MORPHELS_EXPORT morphels_Surface* morphels_createMorphelSurface();
MORPHELS_EXPORT morphels_Surface* morphels_createMorphelSurface_VersionTag(std::uint32_t version);
MORPHELS_EXPORT morphels_Surface* morphels_copyMorphelSurface(const morphels_Surface* surface);
/// Only for a surface that no chain has taken over.
MORPHELS_EXPORT void morphels_destroyMorphelSurface(morphels_Surface* surface);
MORPHELS_EXPORT std::int32_t morphels_MorphelSurface_behaviorVersion(const morphels_Surface* surface);

/// Extraction settings are no part of a surface's content, and may be written under a read lock.
MORPHELS_EXPORT std::uint8_t morphels_MorphelSurface_getCapContinuity(const morphels_Surface* surface);
MORPHELS_EXPORT std::uint32_t morphels_MorphelSurface_getStarSmoothness(const morphels_Surface* surface);
MORPHELS_EXPORT bool morphels_MorphelSurface_fastPreviewExtraction(const morphels_Surface* surface);
MORPHELS_EXPORT bool morphels_MorphelSurface_disableNurbsWhenPossible(const morphels_Surface* surface);
MORPHELS_EXPORT std::uint8_t morphels_MorphelSurface_endConditions(const morphels_Surface* surface);
MORPHELS_EXPORT void morphels_CFnExtract_forceCapType(const morphels_Surface* surface, std::uint8_t type);
MORPHELS_EXPORT void morphels_CFnExtract_forceStarSmoothness(const morphels_Surface* surface, std::uint32_t smoothness);
MORPHELS_EXPORT void morphels_MorphelSurface_setFastPreviewExtraction(const morphels_Surface* surface, bool on);
MORPHELS_EXPORT void morphels_MorphelSurface_setDisableNurbsWhenPossible(const morphels_Surface* surface, bool disable);
MORPHELS_EXPORT void morphels_MorphelSurface_setEndConditions(const morphels_Surface* surface, std::uint8_t conditions);
