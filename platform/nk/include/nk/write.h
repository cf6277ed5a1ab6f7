#pragma once

// Writing geometry to a binary file, as 32-bit integers and doubles in the machine's byte order.
//
// An object is its `nk_object_id`, 0 for null or for another kind, followed by:
//   spline   dimension, rational, form, a basis, and the control points, premultiplied and with weights if rational
//   surface  dimension, rational, the forms and the bases in u and v, and the control points, u running fastest
//   curve    a count and its splines
//   face     its surface, a count of boundaries, and for each a count of edges and their parameter curves
//   shell    a count and its faces
// A basis is its degree and its full knot vector. Each list of doubles begins with its count.

#include <nk/export.h>
#include <nk/records.h>

#include <cstdint>
#include <cstdio>

/// Errors show in `std::ferror`.
NK_EXPORT void nk_fwrite_ints(std::FILE* file, const std::int32_t* values, int count);
NK_EXPORT void nk_write(std::FILE* file, const nk_ob* object);
