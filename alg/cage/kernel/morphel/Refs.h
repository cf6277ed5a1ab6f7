#pragma once

#include <morphels/types.h>
#include <quillory/MorphelSurface.h>

#include <array>
#include <cstdint>
#include <utility>

namespace morphel {

using TopoType = morphels_TopoType;
inline constexpr std::uint32_t kNone = morphels_kNone;

/// The index of one kind of element; none by default.
template <TopoType kType>
struct TypedIndex {
    std::uint32_t value = kNone;

    TypedIndex() = default;
    explicit TypedIndex(std::uint32_t index) : value(index) {}
    operator std::uint32_t() const { return value; }
    bool isValid() const { return value != kNone; }
    std::uint32_t valueOrZero() const { return isValid() ? value : 0; }
};

using FaceIndex = TypedIndex<TopoType::Face>;
using LinkIndex = TypedIndex<TopoType::Link>;
using VertIndex = TypedIndex<TopoType::Vert>;
using GripIndex = TypedIndex<TopoType::Grip>;
using EdgeIndex = TypedIndex<TopoType::Edge>;

/// The index of an element of any kind; null by default. Ordered by type, then index.
struct TopoIndex : morphels_TopoIndex {
    TopoIndex() = default;
    TopoIndex(std::uint32_t i, TopoType t) : morphels_TopoIndex{i, t} {}
    template <TopoType kType>
    TopoIndex(TypedIndex<kType> typed) : TopoIndex(typed.value, kType) {}

    /// None for an element of another kind.
    template <TopoType kType>
    TypedIndex<kType> as() const {
        return TypedIndex<kType>(type == kType ? index : kNone);
    }
    bool operator==(const TopoIndex& other) const { return index == other.index && type == other.type; }
    bool operator<(const TopoIndex& other) const {
        return type != other.type ? type < other.type : index < other.index;
    }
};

/// An element of any kind on one chain; null by default and after a move.
struct ChainIndexRef {
    Surface chain;
    TopoIndex element;

    ChainIndexRef() = default;
    ChainIndexRef(Surface surface, TopoIndex index) : chain(std::move(surface)), element(index) {}
    ChainIndexRef(const ChainIndexRef&) = default;
    ChainIndexRef(ChainIndexRef&& other) noexcept
        : chain(std::move(other.chain)), element(std::exchange(other.element, {})) {}
    ChainIndexRef& operator=(ChainIndexRef other) noexcept {
        chain = std::move(other.chain);
        element = other.element;
        return *this;
    }

    bool isNull() const { return *this == ChainIndexRef(); }
    bool operator==(const ChainIndexRef&) const = default;
};

/// An element of one kind on one chain; null by default. A move leaves the index behind.
template <TopoType kType>
struct ElemRef {
    Surface chain;
    TypedIndex<kType> index;

    ElemRef() = default;
    ElemRef(Surface surface, std::uint32_t i) : chain(std::move(surface)), index(i) {}
    operator ChainIndexRef() const { return {chain, index}; }

    bool isNull() const { return !chain.get() && !index.isValid(); }
    bool hasIndex(std::uint32_t other) const { return index == other; }
    bool operator==(const ElemRef& other) const { return chain == other.chain && hasIndex(other.index); }
    /// Does not compare the chains.
    bool operator==(const ChainIndexRef& other) const { return hasIndex(other.element.as<kType>()); }
};

using FaceRef = ElemRef<TopoType::Face>;
using LinkRef = ElemRef<TopoType::Link>;
using VertRef = ElemRef<TopoType::Vert>;
using GripRef = ElemRef<TopoType::Grip>;
using EdgeRef = ElemRef<TopoType::Edge>;

/// A vertex (no parameter set), a point of an edge (`s`) or a point of a face (`s` and `t`).
struct SurfPosRecord : morphels_SurfPos {
    static constexpr double kUnset = morphels_kUnset;

    SurfPosRecord() = default;
    explicit SurfPosRecord(std::uint32_t element, double first = kUnset, double second = kUnset)
        : morphels_SurfPos{element, first, second} {}

    bool isVert() const { return id != kNone && s == kUnset && t == kUnset; }
    bool isEdge() const { return id != kNone && s != kUnset && t == kUnset; }
    bool isFace() const { return id != kNone && s != kUnset && t != kUnset; }
    /// Null when the record is none of the three.
    TopoIndex element() const;
    /// (s, t), with 0 for what is not set.
    std::array<double, 2> parameters() const;
};

struct SurfPos {
    SurfPosRecord position;
    Surface chain;

    SurfPos() = default;
    SurfPos(Surface surface, std::uint32_t id, double s = SurfPosRecord::kUnset, double t = SurfPosRecord::kUnset)
        : position(id, s, t), chain(std::move(surface)) {}

    /// Both turn a position at an end of its edge into that vertex.
    void makeCanonical();
    void toVert();
};

/// A position, and a spoke of the face that it lies in.
struct IndexedSurfPos {
    SurfPos pos;
    std::uint32_t index = kNone;

    /// The stored index when the chain no longer exists.
    std::uint32_t ngonSpoke() const;
};

struct BoundaryIsoSeg {
    double value0 = 0, value1 = 0, value2 = 0;
    std::uint8_t flag = 0;
    Surface chain;
    std::uint32_t index = kNone;
};

// The kernel reads and writes these in lent containers.
static_assert(sizeof(ChainIndexRef) == sizeof(morphels_ChainIndexRef));
static_assert(sizeof(BoundaryIsoSeg) == sizeof(morphels_BoundaryIsoSeg));

template <class Record>
const Surface& chainOf(const Record& record) {
    return record.chain;
}
inline const Surface& chainOf(const IndexedSurfPos& record) { return record.pos.chain; }

/// Chain order: existing chains by ascending index, then all others, which rank alike.
bool precedes(const Surface& a, const Surface& b);

}  // namespace morphel
