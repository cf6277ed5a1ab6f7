#pragma once

/// The vocabulary of the control-cage kernel's flat interface.
///
/// Handles are opaque pointers, null for none. Every `morphels_createX` has a `morphels_destroyX`, which accepts null.
/// A function that takes an element index needs that element to exist, unless it says otherwise.
/// A function that ends in `(buffer, capacity, count)` writes a list: it always sets `*count`, and returns false with
/// nothing written when the list is longer than `capacity`.

#include <morphels/export.h>

#include <cstdint>

struct morphels_Chain;
struct morphels_ChainGroup;
struct morphels_ChainLock;
struct morphels_Comb;
struct morphels_ContCallbacks;
struct morphels_ExtOutcome_;
struct morphels_Op;
struct morphels_Stream;
struct morphels_Surface;

/// An element's number. Numbers are handed out in ascending order and not used again until the surface is compressed.
using morphels_Index = std::uint32_t;
inline constexpr morphels_Index morphels_kNone = 0xFFFFFFFF;

/// A link is a half-edge; along a border it has no face. Each vertex has one grip, which has the vertex's index.
enum class morphels_TopoType : std::uint32_t { Edge, Face, Link, Vert, Grip, None = morphels_kNone };

struct morphels_TopoIndex {
    morphels_Index index = morphels_kNone;
    morphels_TopoType type = morphels_TopoType::None;
};

struct morphels_ChainIndexRef {
    morphels_Chain* chain = nullptr;
    morphels_TopoIndex element;
};

/// A homogeneous point, or a direction when `w` is 0.
struct morphels_Point {
    double x = 0, y = 0, z = 0, w = 0;
};

/// A frame; a point p lies in its plane when normal . p + d = 0.
struct morphels_Plane {
    morphels_Point origin, axisU, axisV, normal;
    double d = 0;
};

inline constexpr double morphels_kUnset = 1.7976931348623157e308;

/// A vertex; or with `s`, a point of an edge, from 0 at its origin link's vertex to 1; or with both, a point of a face.
struct morphels_SurfPos {
    morphels_Index id = morphels_kNone;
    double s = morphels_kUnset;
    double t = morphels_kUnset;
};

/// A stretch of the border edge `index`, and values that the kernel carries along unchanged.
struct morphels_BoundaryIsoSeg {
    double value0 = 0, value1 = 0, value2 = 0;
    std::uint8_t flag = 0;
    morphels_Chain* chain = nullptr;
    morphels_Index index = morphels_kNone;
};

/// A list that the caller owns, and the callbacks through which the kernel reaches it.
struct morphels_Container {
    const morphels_ContCallbacks* table;
    void* target;
};

using morphels_Code = std::uint8_t;
inline constexpr morphels_Code morphels_kSuccess = 1;
inline constexpr morphels_Code morphels_kUnchanged = 3;
inline constexpr morphels_Code morphels_kInvalidArgument = 6;
inline constexpr morphels_Code morphels_kMissingElement = 14;
inline constexpr morphels_Code morphels_kFailure = 16;
inline constexpr morphels_Code morphels_kBadStream = 20;
inline constexpr morphels_Code morphels_kSurfaceGone = 21;
inline constexpr morphels_Code morphels_kNothingDone = 24;

/// True for `morphels_kSuccess`, `morphels_kUnchanged` and `morphels_kNothingDone`.
MORPHELS_EXPORT bool morphels_Outcome_isSuccess(morphels_Code code);
