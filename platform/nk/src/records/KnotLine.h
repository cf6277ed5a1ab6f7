#pragma once

// One view of the knots of a spline and of those of a surface in one direction, so that each edit is written once.
// A position on the line is a node; on a surface it is the outermost node of a grid line, and stands for all of it.

#include <nk/Basis.h>
#include <nk/nodes.h>

#include "records/storage.h"

namespace nk {

/// `Record` is `nk_spline`, const or not.
template <class Record>
struct SplineLine {
    using Node = nk_cnode;
    Record& record;

    int degree() const { return record.degree; }
    auto& spans() const { return record.spans; }
    int form() const { return record.form; }
    int rationality() const { return record.rat; }
    Node* head() const { return headOf(record); }
    static Node* next(Node* node) { return node->next; }
    static Node* across(Node*) { return nullptr; }
    static double*& knot(Node* node) { return node->knot; }

    /// A new node behind `node`, with a control point but no knot.
    Node* spliceAfter(Node* node) const { return nk_bld_cnd(node->next, node, nk_al_cv(record.dim), nullptr); }
};

template <class Record>
struct SurfaceLine {
    using Node = nk_snode;
    Record& record;
    Direction direction;

    const Axis& axis() const { return axisOf(direction); }
    int degree() const { return record.*axis().degree; }
    auto& spans() const { return record.*axis().spans; }
    int form() const { return record.*axis().form; }
    int rationality() const { return rationalityOf(record); }
    Node* head() const { return headOf(record); }
    Node* next(Node* node) const { return node->*axis().next; }
    Node* across(Node* node) const { return node->*axis().nextAcross; }
    double*& knot(Node* node) const { return node->*axis().knot; }

    Node* spliceAfter(Node* node) const {
        const Axis& a = axis();
        Node* below = nullptr;
        for (Node* left = node; left; left = across(left)) {
            Node* added = allocate<Node>();
            added->cv = left->cv ? nk_al_cv(record.dim) : nullptr;
            added->*a.knotAcross = left->*a.knotAcross;
            added->*a.prev = left;
            added->*a.next = left->*a.next;
            added->*a.prevAcross = below;
            (left->*a.next)->*a.prev = added;
            left->*a.next = added;
            if (below) below->*a.nextAcross = added;
            below = added;
        }
        return next(node);
    }
};

template <class Record>
SplineLine<Record> lineOf(Record& spline) {
    return {spline};
}
template <class Record>
SurfaceLine<Record> lineOf(Record& surface, Direction direction) {
    return {surface, direction};
}

template <class Line>
void setStorage(const Line& line, typename Line::Node* position, double* storage) {
    for (auto* node = position; node; node = line.across(node)) line.knot(node) = storage;
}

inline double* newKnot(double value) { return new (allocateBytes(sizeof(double))) double(value); }

/// The knots from `start` on, `count` at most, in a vector with the two outermost values added.
/// Empty when a node has no knot.
template <class Line>
std::vector<double> readKnots(const Line& line, typename Line::Node* start, int count) {
    std::vector<double> knots(1);
    knots.reserve(static_cast<std::size_t>(std::max(count, 0)) + 2);
    for (auto* node = start; node && count > 0; node = line.next(node), --count) {
        if (!line.knot(node)) return {};
        knots.push_back(*line.knot(node));
    }
    if (knots.size() < 2) return {};
    knots.front() = knots[1];
    knots.push_back(knots.back());
    return knots;
}

template <class Line>
Basis readBasis(const Line& line) {
    return {line.degree(), readKnots(line, line.head(), line.spans() + 2 * line.degree() - 1)};
}

/// Gives the nodes the inner values of the textbook vector `knots`. With `join`, equal values share a storage.
/// A storage whose value is still wanted stays where it is, so a caller's pointers to unchanged knots hold.
template <class Line>
void writeKnots(const Line& line, const std::vector<double>& knots, bool join = true) {
    std::vector<double*> unused;
    double* written = nullptr;
    double* previousOld = nullptr;
    std::size_t index = 1;
    for (auto* node = line.head(); node && index + 1 < knots.size(); node = line.next(node), ++index) {
        double* old = line.knot(node) == previousOld ? nullptr : line.knot(node);
        if (old) previousOld = old;
        if (!(join && written && *written == knots[index]))
            written = old && *old == knots[index] ? std::exchange(old, nullptr) : newKnot(knots[index]);
        if (old) unused.push_back(old);
        setStorage(line, node, written);
    }
    for (double* storage : unused) MA_free(storage);
}

/// The knots 0, 1, ... of a chain, which may have no span.
inline std::vector<double> countingKnots(int degree, int spans, int form) {
    std::vector<double> knots;
    for (int i = -degree; i <= spans + degree; ++i)
        knots.push_back(form == NK_PERIODIC ? i : std::clamp(i, 0, std::max(spans, 0)));
    return knots;
}

/// The textbook vector of a caller's knots, or counting knots when it has none. Empty when they are not in order.
inline std::vector<double> givenKnots(int degree, int spans, int form, bool hasKnots, const double* knots) {
    if (!hasKnots) return countingKnots(degree, spans, form);
    if (!knots) return {};
    const int count = spans + 2 * degree - 1;
    std::vector<double> vector;
    for (int i = -1; i <= count; ++i) vector.push_back(knots[std::clamp(i, 0, count - 1)]);
    const auto outOfOrder = [](double a, double b) { return !(a <= b); };
    if (std::adjacent_find(vector.begin(), vector.end(), outOfOrder) != vector.end()) return {};
    return vector;
}

}  // namespace nk
