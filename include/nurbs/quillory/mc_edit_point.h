#pragma once

// Edit points, which lie on a curve at its knots, and the joining and splitting of splines.
// Integer results are non-zero for success. A list and its spline belong to one thread at a time.

#include <nk/records.h>
#include <quillory/export.h>

#include <cstdint>

struct MC_Edit_Point_List;

enum MC_Edit_Point_Flag : std::int32_t {
    MC_EDIT_POINT_FROM_SPLINE = 1,
    MC_EDIT_POINT_ACTIVE = 2,    ///< It takes part in a build.
    MC_EDIT_POINT_TANGENTS = 4,  ///< It ends a section, and its tangents are the source spline's.
};

struct MC_Edit_Point {
    std::int32_t flags;
    double parameter;
    double point[3];
    /// The source spline's derivative on that side, times the knot step to the next or the previous point.
    double out_tangent[3];
    double in_tangent[3];
    nk_cnode* node;  ///< The earliest of the source spline's nodes with this knot; null for an added point.
    double knot;
    MC_Edit_Point* prev;
    MC_Edit_Point* next;
};

/// A run of points that is built as one spline. Consecutive sections share a point.
struct MC_Edit_Point_Section {
    std::int32_t start_condition;  ///< An `nk_end_condition`; 2 uses the stored tangent.
    std::int32_t end_condition;
    MC_Edit_Point* first;
    MC_Edit_Point* last;
    nk_spline* spline;  ///< Only during a build.
    MC_Edit_Point_List* list;
    MC_Edit_Point_Section* prev;
    MC_Edit_Point_Section* next;
};

/// It owns its points and sections, but not its spline. The host may chain lists.
struct MC_Edit_Point_List {
    nk_spline* spline;
    MC_Edit_Point_Section* sections;
    MC_Edit_Point* points;
    std::int32_t mode;  ///< The knot steps of a build: 1 uniform, 2 centripetal, any other the chord length.
    std::int32_t form;
    std::int32_t degree;
    MC_Edit_Point_List* prev;
    MC_Edit_Point_List* next;
};

/// The edit points of `spline`, divided into sections at its multiple knots; for null, an empty cubic list.
QUILLORY_EXPORT MC_Edit_Point_List* MC_edit_point_list_create(nk_spline* spline, int mode, int start_condition,
                                                              int end_condition);
/// Unlinks and frees the list, or with `all` its whole chain, and clears the pointer.
QUILLORY_EXPORT void MC_edit_point_list_free(MC_Edit_Point_List** list, int all);
/// The last list of this spline from `list` on, or null.
QUILLORY_EXPORT MC_Edit_Point_List* MC_edit_point_list_find(MC_Edit_Point_List* list, const nk_spline* spline);
/// A new rational spline of the list's degree through its active points, which the caller owns.
/// Null when there are none, or when a section cannot be built.
QUILLORY_EXPORT nk_spline* MC_edit_point_list_build_spline(MC_Edit_Point_List* list);
/// Moves each point's node back to the earliest one with its knot, as is needed after knots were inserted.
QUILLORY_EXPORT void MC_edit_point_list_node_pointers_adjust(MC_Edit_Point_List* list);
/// A new spline through `count` points of three coordinates, or null.
QUILLORY_EXPORT nk_spline* MC_edit_point_build_spline(const double* points, int count, int mode, int start_condition,
                                                      int end_condition, int degree);

/// Adds a point at that end, where a stored tangent then no longer applies. Fails for a list without a section.
QUILLORY_EXPORT int MC_edit_point_append(MC_Edit_Point_List* list, const double point[3]);
QUILLORY_EXPORT int MC_edit_point_prepend(MC_Edit_Point_List* list, const double point[3]);
/// Frees a point of the list. Two sections that met at it become one.
QUILLORY_EXPORT void MC_edit_point_delete(MC_Edit_Point_List* list, MC_Edit_Point* point);
/// The point at this node's knot, or null. With `search_chain`, all the lists of the chain are searched.
QUILLORY_EXPORT MC_Edit_Point* MC_edit_point_find(MC_Edit_Point_List* list, nk_cnode* node, int search_chain);
QUILLORY_EXPORT MC_Edit_Point* MC_edit_point_first(const MC_Edit_Point_List* list);
QUILLORY_EXPORT MC_Edit_Point* MC_edit_point_last(const MC_Edit_Point_List* list);
QUILLORY_EXPORT int MC_edit_point_num_points(const MC_Edit_Point_List* list);

/// Joins `*b` onto the end of `a` and deletes it; the two ends move to their mean. No `*b` is a success.
/// A failure changes neither.
QUILLORY_EXPORT int MC_attach_left(nk_spline* a, nk_spline** b);
/// The same join, left in the record of `b`; `*a` is deleted.
QUILLORY_EXPORT int MC_attach_right(nk_spline** a, nk_spline* b);
/// Splits at `t`, which wraps on a periodic spline. `spline` keeps the part before it, and `*out` is the part after it:
/// a new spline that follows it in its ring, `spline` itself when `t` is at or before the start, or null at the end.
QUILLORY_EXPORT void MC_detach_left(double t, nk_spline* spline, nk_spline** out);
/// Splits at `t` as `nk_bs_div` does: `spline` keeps the part after it, and `*out` is the part before it.
QUILLORY_EXPORT void MC_detach_right(double t, nk_spline** out, nk_spline* spline);
/// Joins the pieces that meet at any of their ends, reversing them as needed, and starts the parameters at 0.
/// Periodic pieces are not searched for ends.
QUILLORY_EXPORT void MC_crv_bs_merge_reorder(nk_curve* curve);
