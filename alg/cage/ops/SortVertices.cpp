/*
 * Puts points in order along a path by linking the closest pairs first. `sortVertices` takes pairs
 * by distance, and `join` grows chains of positions until one is left. A point gets at most two
 * links and no loop may close, so the result is an open path through all of them.
 */
#include <quillory/SortVertices.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <tuple>

namespace skVek {
namespace {

using TaggedPoints = std::vector<std::pair<int, skLinear::Point>>;
using Chain = std::deque<int>;

/// (squared distance, lower position, higher position), closest first.
std::vector<std::tuple<double, int, int>> sortedPairs(const TaggedPoints& points) {
    const int count = static_cast<int>(points.size());
    std::vector<std::tuple<double, int, int>> pairs;
    // Needs at least one point, as the size is unsigned; 4 points give 6 pairs.
    pairs.reserve(points.size() * (points.size() - 1) / 2);
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const double d2 = skLinear::distance2(points[i].second, points[j].second);
            // NaN would break the ordering that `std::sort` needs. As infinity such a pair comes
            // last but can still be joined, so no point is lost.
            pairs.emplace_back(std::isnan(d2) ? std::numeric_limits<double>::infinity() : d2, i, j);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

bool endsAt(const Chain& chain, int position) { return chain.front() == position || chain.back() == position; }

/// Joins two positions, neither of which is inside a chain. The older chain keeps its direction. False when that would
/// close a loop.
bool join(std::vector<Chain>& chains, int a, int b) {
    const auto chain =
        std::find_if(chains.begin(), chains.end(), [&](const Chain& c) { return endsAt(c, a) || endsAt(c, b); });
    if (chain == chains.end()) {
        chains.push_back({a, b});
        return true;
    }
    if (endsAt(*chain, a) && endsAt(*chain, b)) return false;
    // From here `a` is the end of the found chain and `b` is what gets attached.
    if (endsAt(*chain, b)) std::swap(a, b);

    const auto other = std::find_if(chain + 1, chains.end(), [&](const Chain& c) { return endsAt(c, b); });
    Chain tail = other == chains.end() ? Chain{b} : std::move(*other);
    // Turned so that `b` comes first and lands next to `a`. In front of `a` the tail goes in
    // reversed: {b, c} before {a, d} gives {c, b, a, d}.
    if (tail.front() != b) std::reverse(tail.begin(), tail.end());
    if (chain->front() == a) {
        chain->insert(chain->begin(), tail.rbegin(), tail.rend());
    } else {
        chain->insert(chain->end(), tail.begin(), tail.end());
    }
    // Erased last, since erasing shifts the chains behind it.
    if (other != chains.end()) chains.erase(other);
    return true;
}

}  // namespace

void sortVertices(TaggedPoints& vertices) {
    if (vertices.size() < 3) return;
    std::vector<int> degrees(vertices.size());
    std::vector<Chain> chains;
    for (const auto& [d2, a, b] : sortedPairs(vertices)) {
        // The degree test comes first because `join` looks only at chain ends and would take an
        // inner position for a new one. Points at 0, 10, 1 and 3 on a line link as 0-1, 1-3, then
        // 3-10; 0-3 is refused as a loop.
        if (degrees[a] == 2 || degrees[b] == 2 || !join(chains, a, b)) continue;
        ++degrees[a];
        ++degrees[b];
    }
    TaggedPoints sorted;
    for (const int position : chains.front()) sorted.push_back(vertices[position]);
    vertices = std::move(sorted);
}

}  // namespace skVek
