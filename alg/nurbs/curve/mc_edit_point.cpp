/*
 * Keeps the editable form of a spline: a chain of points, and a chain of sections that refer to
 * the first and last point of their stretch. Creating a list reads the points off the spline's
 * knots, splits them into sections at multiple knots and stores tangents. Neighbouring sections
 * share their joint, and append, prepend and delete have to keep the section ends in step with the
 * point chain. A list owns its points, its sections and the sections' splines, but not the spline
 * it was read from.
 */
#include <defn/spline_utils.h>
#include <nk/interpolate.h>
#include <nk/nk.h>

#include <new>
#include <unordered_map>

#include "TaggedMemory.h"
#include "curve/edit_points.h"

using List = MC_Edit_Point_List;
using Point = MC_Edit_Point;
using Section = MC_Edit_Point_Section;
using quillory::freeTagged;

namespace {

/// A new record with this value, linked in behind `prev`, which ends its chain.
template <class T>
T* addRecord(const T& value, T* prev) {
    T* record = quillory::allocateTagged<T>(1);
    if (!record) throw std::bad_alloc();
    *record = value;
    record->prev = prev;
    record->next = nullptr;
    if (prev) prev->next = record;
    return record;
}

/// Adds to a chain whose two ends the caller holds.
template <class T>
T* pushBack(T*& first, T*& last, const T& value) {
    last = addRecord(value, last);
    if (!first) first = last;
    return last;
}

template <class T>
void removeRecord(T*& first, T* record) {
    nk::removeFromRing(first, record);
    freeTagged(record);
}

// Nodes on one multiple knot are recognised by their shared knot pointer; the comparison is of
// addresses, not of values.
nk_cnode* earliestOfRun(nk_cnode* node) {
    while (node && node->prev && node->prev->knot == node->knot) node = node->prev;
    return node;
}

void collectPoints(List& list) {
    const nk_spline& spline = *list.spline;
    Point* last = nullptr;
    nk_cnode* node = spline.first;
    for (int index = 0; node && index <= std::max(spline.spans, 0); ++index, node = node->next) {
        // A run of nodes on one knot gives a single point: 3 spans whose nodes lie on the knots 0,
        // 1, 1, 2 give points at 0, 1 and 2.
        if (index > 0 && node->prev->knot == node->knot) continue;
        Point* point = pushBack(list.points, last, {});
        point->flags = MC_EDIT_POINT_FROM_SPLINE | MC_EDIT_POINT_ACTIVE;
        point->parameter = point->knot = *node->knot;
        point->node = earliestOfRun(node);
        nk::evaluateCurve(&spline, point->knot).value_or(nk::CurvePoint{}).point.store(point->point);
    }
}

void divideIntoSections(List& list, int startCondition, int endCondition) {
    Section* last = nullptr;
    Point* start = list.points;
    // The exchange hands over the old start and leaves `end` as the next one, so neighbours share
    // a point: A, B, C, D with a double knot at B become the sections A to B and B to D.
    const auto closeAt = [&](Point* end) {
        pushBack(list.sections, last,
                 {startCondition, endCondition, std::exchange(start, end), end, nullptr, &list, nullptr, nullptr});
    };
    for (Point* point = start ? start->next : nullptr; point; point = point->next)
        if (!point->next || MC_query_knot_multiplicity(list.spline, point->parameter, point->node) > 1) closeAt(point);
    // An empty list or a single point still gets a section, since append and prepend refuse a list
    // without one.
    if (!last) closeAt(start);
}

// Tangents are kept per knot step so that they can be rescaled to new knots: a derivative of (1,
// 0, 0) over the step from 2 to 5 is stored as (3, 0, 0). Each side takes its own limit, because
// the derivative may jump at a multiple knot.
void storeTangents(List& list) {
    for (Point* point = list.points; point; point = point->next) {
        const auto derivative = [&](nk::Limit limit) {
            return nk::evaluateCurve(list.spline, point->knot, 1, limit).value_or(nk::CurvePoint{}).d1;
        };
        if (point->next)
            ((point->next->knot - point->knot) * derivative(nk::Limit::FromRight)).store(point->out_tangent);
        if (point->prev) ((point->knot - point->prev->knot) * derivative(nk::Limit::FromLeft)).store(point->in_tangent);
    }
    for (Section* section = list.sections; section; section = section->next) {
        section->first->flags |= MC_EDIT_POINT_TANGENTS;
        section->last->flags |= MC_EDIT_POINT_TANGENTS;
    }
}

/// A point to go beside `neighbour`, after it for `direction` 1 and before it for -1.
Point addedPoint(const List& list, const double* position, const Point* neighbour, int direction) {
    Point point{};
    point.flags = MC_EDIT_POINT_ACTIVE;
    nk_V_copy(position, point.point, 3);
    if (!neighbour) return point;
    // The lower limit keeps the parameters apart even for a point placed on its neighbour.
    // Appending at distance 9 from a neighbour with parameter 2 gives 3 for uniform steps, 5 for
    // root chord and 11 for chord.
    const double chord = std::max(nk_v_dist(position, neighbour->point, 3), NK_tol_dist2);
    const double step = list.mode == NK_STEP_UNIFORM ? 1 : list.mode == NK_STEP_ROOT_CHORD ? std::sqrt(chord) : chord;
    point.parameter = neighbour->parameter + direction * step;
    return point;
}

// A point newly added at an end has no stored tangent, so a condition that would read one has to
// change.
void forgetStoredTangent(std::int32_t& condition) {
    if (condition == NK_END_GIVEN) condition = NK_END_NATURAL;
}

Section* sectionWith(const List& list, Point* Section::*end, const Point* point) {
    Section* section = list.sections;
    while (section && section->*end != point) section = section->next;
    return section;
}

void removeSection(List& list, Section* section) {
    nk_db_bs(&section->spline);
    removeRecord(list.sections, section);
}

void freeList(List* list) {
    while (list->sections) removeSection(*list, list->sections);
    while (list->points) removeRecord(list->points, list->points);
    nk::unlink(list);
    freeTagged(list);
}

}  // namespace

List* MC_edit_point_list_create(nk_spline* spline, int mode, int start_condition, int end_condition) {
    List* list = addRecord<List>(
        {spline, nullptr, nullptr, mode, nk_get_form_bs(spline), spline ? spline->degree : 3, nullptr, nullptr},
        nullptr);
    if (nk::hasNodes(spline)) collectPoints(*list);
    divideIntoSections(*list, start_condition, end_condition);
    if (list->points && spline->degree > 1 && spline->spans > 0) storeTangents(*list);
    return list;
}

List* quillory::copyEditPoints(const List* list) {
    if (!list) return nullptr;
    List* copy = addRecord<List>(*list, nullptr);
    copy->points = nullptr;
    copy->sections = nullptr;
    // Sections refer to points of their own list, so the copy needs the counterpart of each point.
    // The nodes and the source spline stay shared, while the section splines are not taken over,
    // since each list frees its own.
    std::unordered_map<const Point*, Point*> twins;
    Point* lastPoint = nullptr;
    for (const Point* point = list->points; point; point = point->next)
        twins[point] = pushBack(copy->points, lastPoint, *point);
    Section* lastSection = nullptr;
    for (const Section* s = list->sections; s; s = s->next)
        pushBack(
            copy->sections, lastSection,
            {s->start_condition, s->end_condition, twins[s->first], twins[s->last], nullptr, copy, nullptr, nullptr});
    return copy;
}

void MC_edit_point_list_free(List** list, int all) {
    if (!list || !*list) return;
    List* const doomed = std::exchange(*list, nullptr);
    if (!all) return freeList(doomed);
    // The members are collected first, because freeing a list also destroys its link to the next
    // one.
    for (List* member : nk::membersOf(nk::chainEnd(doomed, &List::prev))) freeList(member);
}

// Searches from `list` towards the end of the chain and returns the last match, not the first.
List* MC_edit_point_list_find(List* list, const nk_spline* spline) {
    List* found = nullptr;
    for (; list; list = list->next)
        if (list->spline == spline) found = list;
    return found;
}

void MC_edit_point_list_node_pointers_adjust(List* list) {
    for (Point* point = MC_edit_point_first(list); point; point = point->next) point->node = earliestOfRun(point->node);
}

int MC_edit_point_append(List* list, const double point[3]) {
    if (!list || !list->sections || !point) return 0;
    Point* const oldLast = MC_edit_point_last(list);
    Point* const added = addRecord(addedPoint(*list, point, oldLast, 1), oldLast);
    if (Section* section = nk::chainEnd(list->sections, &Section::next); section->last == oldLast) {
        section->last = added;
        forgetStoredTangent(section->end_condition);
    }
    if (!oldLast) list->points = list->sections->first = added;
    return 1;
}

int MC_edit_point_prepend(List* list, const double point[3]) {
    if (!list || !list->sections || !point) return 0;
    Point* const added = addRecord<Point>(addedPoint(*list, point, list->points, -1), nullptr);
    if (list->points)
        nk::link(added, list->points);
    else
        list->sections->last = added;
    list->points = list->sections->first = added;
    forgetStoredTangent(list->sections->start_condition);
    return 1;
}

void MC_edit_point_delete(List* list, Point* point) {
    if (!list || !point) return;
    Section* const started = sectionWith(*list, &Section::first, point);
    Section* const ended = sectionWith(*list, &Section::last, point);
    // The point joins two sections, which become one: deleting B from A to B and B to D leaves A
    // to D, with the end condition of the second.
    if (started && ended) {
        ended->last = started->last;
        ended->end_condition = started->end_condition;
        removeSection(*list, started);
    } else if (ended) {
        ended->last = point->prev;
        // A section reduced to its joint with the previous one has nothing left to build and is
        // dropped, while a first section stays even with a single point.
        if (ended->first == ended->last && ended->prev) removeSection(*list, ended);
    } else if (started) {
        started->first = point->next;
        if (started->first == started->last && started->next) removeSection(*list, started);
    }
    // This comes last, since the branches above still read the point's links.
    removeRecord(list->points, point);
}

Point* MC_edit_point_find(List* list, nk_cnode* node, int search_chain) {
    if (!node) return nullptr;
    node = earliestOfRun(node);
    for (list = search_chain ? nk::chainEnd(list, &List::prev) : list; list; list = search_chain ? list->next : nullptr)
        for (Point* point = list->points; point; point = point->next)
            if (point->node == node) return point;
    return nullptr;
}

Point* MC_edit_point_first(const List* list) { return list ? list->points : nullptr; }

Point* MC_edit_point_last(const List* list) { return nk::chainEnd(MC_edit_point_first(list), &Point::next); }

int MC_edit_point_num_points(const List* list) { return nk::ringSize(MC_edit_point_first(list)); }
