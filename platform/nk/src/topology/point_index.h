/*
 * Finds numbered points near a box without testing each one. The constructor orders the entries
 * once into a tree without links: the middle entry of a span is its node, and the parts before and
 * after it are the subtrees. A search halves the spans in the same way, so the order must not
 * change afterwards.
 */
#pragma once

#include <nk/Vec.h>

#include <span>
#include <vector>

namespace nk {

/// A k-d tree over numbered points, for finding those in a box.
class PointIndex {
public:
    // The number is handed back as it is and need not be unique. The axis is overwritten by
    // `arrange` for entries that split a span.
    struct Entry {
        Vec3 point;
        int number = 0;
        int axis = 0;
    };

    explicit PointIndex(std::vector<Entry> entries) : mEntries(std::move(entries)) { arrange(mEntries); }

    /// Calls `visit(number)` for each point within `margin` of the box.
    template <class Visit>
    void forEachIn(const Box& box, double margin, Visit&& visit) const {
        search(mEntries, box, margin, visit);
    }

private:
    static void arrange(std::span<Entry> entries) {
        if (entries.size() < 2) return;
        Box box;
        for (const Entry& entry : entries) box.add(entry.point);
        const Vec3 size = box.max - box.min;
        const int axis = size.x >= std::max(size.y, size.z) ? 0 : size.y >= size.z ? 1 : 2;
        const std::size_t middle = entries.size() / 2;
        // Points level with the median may land on either side of it, so the comparisons in
        // `search` must include equality.
        std::nth_element(entries.begin(), entries.begin() + middle, entries.end(),
                         [axis](const Entry& a, const Entry& b) { return a.point[axis] < b.point[axis]; });
        entries[middle].axis = axis;
        arrange(entries.first(middle));
        arrange(entries.subspan(middle + 1));
    }

    template <class Visit>
    static void search(std::span<const Entry> entries, const Box& box, double margin, Visit& visit) {
        if (entries.empty()) return;
        const std::size_t middle = entries.size() / 2;
        const Entry& entry = entries[middle];
        if (box.contains(entry.point, margin)) visit(entry.number);
        const double split = entry.point[entry.axis];
        // For a box from 2 to 3 with margin 1 and a split at 4, both halves are searched, since 1
        // <= 4 and 4 >= 4.
        if (box.min[entry.axis] - margin <= split) search(entries.first(middle), box, margin, visit);
        if (box.max[entry.axis] + margin >= split) search(entries.subspan(middle + 1), box, margin, visit);
    }

    std::vector<Entry> mEntries;
};

}  // namespace nk
