#pragma once

#include <cstddef>
#include <cstdint>

/// \file
/// The host's display data. The host fills and owns these records and the library only reads them.
/// Fields named `reserved` are the host's own; they keep the others at the byte positions that it uses.

struct VQ_Vertices {
    /// x, y, z for each vertex.
    const float* points = nullptr;
    std::byte reserved[76] = {};
    std::int32_t count = 0;
};

struct VQ_Normals {
    /// x, y, z for each vertex; may be null.
    const float* vectors = nullptr;
};

/// Faces that all have three corners, or all four.
struct VQ_Faces {
    const std::int32_t* indices = nullptr;
    std::byte reserved[28] = {};
    std::int32_t count = 0;
};

struct VQ_Polygon {
    const std::int32_t* indices = nullptr;
    std::int32_t corners = 0;
};

struct VQ_PolygonList {
    const VQ_Polygon* entries = nullptr;
    std::byte reserved[12] = {};
    std::int32_t count = 0;
};

/// One tessellated patch. All records but the vertices may be null.
struct VQ_Polygons {
    std::byte reserved0[16] = {};
    const VQ_Vertices* vertices = nullptr;
    const VQ_Normals* normals = nullptr;
    const VQ_Faces* triangles = nullptr;
    std::byte reserved1[16] = {};
    const VQ_Faces* quads = nullptr;
    std::byte reserved2[8] = {};
    const VQ_PolygonList* polygons = nullptr;
};

/// The first derivatives and the second fundamental form of a surface at one vertex.
struct VQ_PrincCurv {
    float su[3];
    float sv[3];
    float l;
    float m;
    float n;
};

/// A node of a list of patches. Every pointer may be null.
struct VQ_Surface {
    std::byte reserved0[8] = {};
    const VQ_Surface* next = nullptr;
    std::byte reserved1[8] = {};
    const VQ_Polygons* polygons = nullptr;
    /// u, v for each vertex.
    const float* uvs = nullptr;
    std::byte reserved2[24] = {};
    /// One record for each vertex.
    const VQ_PrincCurv* curvature = nullptr;
};

/// Parallel section planes.
struct MO_planes {
    std::byte reserved[80] = {};
    std::int32_t count = 0;
    const double* offsets = nullptr;
};

/// Section planes that turn about an axis.
struct MO_tess_xsec_data {
    std::byte reserved[100] = {};
    std::int32_t count = 0;
    double axisPoint[3] = {};
    double firstNormal[3] = {};
    double axis[3] = {};
    /// Between neighbouring planes, in radians.
    double angle = 0;
};

static_assert(offsetof(VQ_Vertices, count) == 84 && offsetof(VQ_Faces, count) == 36);
static_assert(sizeof(VQ_Polygon) == 16 && offsetof(VQ_PolygonList, count) == 20 && sizeof(VQ_PrincCurv) == 36);
static_assert(offsetof(VQ_Polygons, quads) == 56 && offsetof(VQ_Polygons, polygons) == 72);
static_assert(offsetof(VQ_Surface, polygons) == 24 && offsetof(VQ_Surface, curvature) == 64);
static_assert(offsetof(MO_planes, offsets) == 88 && offsetof(MO_tess_xsec_data, angle) == 176);
