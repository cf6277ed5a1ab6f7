#include <parlo/sparse_symmetric.h>

#include <Eigen/Cholesky>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

namespace parlo {

namespace {

struct Entry {
    int column;
    double value;
};

/// Columns of L that share the rows below them, so that they are factored as one dense block.
struct Supernode {
    int first = 0, count = 0;  ///< Columns, in the ordering.
    std::vector<int> below;    ///< Rows of L under the block, ascending.
    std::vector<int> children;
    /// L at these columns: the triangle over the rows of the block, then the rows below.
    Eigen::MatrixXd panel;
};

}  // namespace

struct SparseFactors {
    /// While every entry lies near the diagonal, as those of a curve or of a net numbered across a strip do, row i
    /// holds in place k its entry in column i - k, so that gathering costs nothing more. The first entry farther out
    /// moves them all into `rows`.
    static constexpr int kWidestWindow = 256;
    bool windowed = true;
    std::vector<std::vector<double>> windows;
    /// Row i holds the entries of columns up to i, by column; emptied by `factor`.
    std::vector<std::vector<Entry>> rows;
    /// Of each row, where the entry after the last one found lies.
    std::vector<int> cursors;

    std::vector<double> diagonal;
    /// Outer products summed by their unknowns, keyed by the first and their count, until `flush` adds them to the
    /// rows: samples of a net sweep its spans row by row, and come back to each span's unknowns a few sweeps on, so
    /// that each product costs its sum alone. Samples on a knot have fewer unknowns than those of the span after it.
    struct Block {
        std::vector<int> unknowns;
        std::vector<double> sums;  ///< For each pair of unknowns, the row's not before the column's, as they come.
    };
    static constexpr std::size_t kMostBlocks = 4096;
    std::unordered_map<std::int64_t, Block> blocks;
    static std::int64_t keyOf(std::span<const int> unknowns) {
        return static_cast<std::int64_t>(unknowns.front()) << 16 | static_cast<std::int64_t>(unknowns.size() & 0xffff);
    }

    void flush(Block& block) {
        std::size_t pair = 0;
        for (const int row : block.unknowns)
            for (const int column : block.unknowns)
                if (column <= row) rows[row][placeOf(row, column)].value += block.sums[pair++];
    }
    void flushAll() {
        for (auto& [first, block] : blocks) flush(block);
        blocks.clear();
    }

    bool factored = false;
    std::vector<int> order;  ///< The unknown at each place of the ordering.
    std::vector<int> place;  ///< The place of each unknown.
    std::vector<Supernode> supernodes;
    /// Under a narrow band, L instead row by row: row i holds its columns from `first[i]` to the diagonal, where D is.
    bool banded = false;
    std::vector<int> first;
    std::vector<std::size_t> start;
    std::vector<double> band;
    /// D, in the numbering of the unknowns.
    std::vector<double> pivots;

    /// The place of the entry of the lower triangle at (row, column) in its row, added when new. Rows are sorted by
    /// column, and the columns of a row in one product mostly ascend, so that each is found a few steps after the last.
    int placeOf(int row, int column) {
        std::vector<Entry>& entries = rows[row];
        int& next = cursors[row];
        const auto size = static_cast<int>(entries.size());
        if (next > size || (next > 0 && entries[next - 1].column >= column))
            next = static_cast<int>(std::lower_bound(entries.begin(), entries.end(), column,
                                                     [](const Entry& entry, int c) { return entry.column < c; }) -
                                    entries.begin());
        while (next < size && entries[next].column < column) ++next;
        if (next == size || entries[next].column != column) {
            // As many as a row of a cubic curve holds, at once.
            if (entries.empty()) entries.reserve(8);
            entries.insert(entries.begin() + next, {column, 0});
        }
        return next++;
    }

    /// Unknowns in the order of approximate minimum degree, which suits a net wide both ways.
    std::vector<int> leastFillOrder();
    /// The unknowns lie on a net numbered along its rows, this many to a row; 0 when not said.
    int netColumns = 0;
    struct Net {
        int columns, rows;
        /// How many places apart, along and across the rows, the entries reach: a cut that many wide parts the net.
        int reachAlong, reachAcross;
        /// Whether no entry reaches far along the rows, or across them, as one across a seam does.
        bool isOpenAlong() const { return kLeastCutsPerReach * (reachAlong + 1) <= columns; }
        bool isOpenAcross() const { return kLeastCutsPerReach * (reachAcross + 1) <= rows; }
        static constexpr int kLeastCutsPerReach = 4;
    };
    /// The net that the unknowns were said to fill; nothing when none was said, or its size is not theirs.
    std::optional<Net> net() const;
    /// Unknowns of a net cut in halves across its longer side, recursively, each half before the cut, which couples
    /// them: on a net of n x n points this leaves n² log n entries in L where minimum degree leaves a few times more.
    /// Empty when entries couple points so far apart on it that cuts would not part them.
    static std::vector<int> dissectionOrder(const Net& net);
    /// Unknowns in reverse Cuthill-McKee order, which numbers a long strip across, within a narrow band.
    std::vector<int> narrowBandOrder() const;
    /// The squares of the counts of the columns of L, a measure of the work of elimination: for the ordering that
    /// the supernodes have, or an upper bound from the envelope of the rows under another.
    double work() const;
    /// The first column of each row of the matrix under an ordering, the envelope in which L fills.
    std::vector<int> envelopeOf(const std::vector<int>& candidate) const;
    static double envelopeWork(const std::vector<int>& first);
    void takeOrder(std::vector<int> candidate);
    /// The entry of the lower triangle at (row, column), added when new.
    double& at(int row, int column) {
        const auto reach = static_cast<std::size_t>(row - column);
        if (windowed && reach < windows[row].size()) return windows[row][reach];
        return atNew(row, column);
    }
    double& atNew(int row, int column);
    void leaveWindows();
    void bandFromRows();
    void bandFromWindows();
    /// The lower triangle of the ordered matrix, column by column.
    Eigen::SparseMatrix<double> ordered() const;
    void findSupernodes(const Eigen::SparseMatrix<double>& lower);
    void mergeSmallBlocks();
    bool eliminate(const Eigen::SparseMatrix<double>& lower);
    bool eliminateInBand();
};

std::vector<int> SparseFactors::leastFillOrder() {
    const int size = static_cast<int>(rows.size());
    // Row i of the lower triangle is column i of the upper.
    Eigen::SparseMatrix<double> upper(size, size);
    std::size_t count = 0;
    for (const std::vector<Entry>& row : rows) count += row.size();
    upper.reserve(static_cast<Eigen::Index>(count));
    for (int i = 0; i < size; ++i) {
        std::vector<Entry>& row = rows[i];
        std::sort(row.begin(), row.end(), [](const Entry& a, const Entry& b) { return a.column < b.column; });
        upper.startVec(i);
        for (const Entry& entry : row) upper.insertBack(entry.column, i) = entry.value;
    }
    upper.finalize();
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> permutation;
    Eigen::AMDOrdering<int>()(upper.selfadjointView<Eigen::Upper>(), permutation);
    return {permutation.indices().data(), permutation.indices().data() + size};
}

std::vector<int> SparseFactors::narrowBandOrder() const {
    const int size = static_cast<int>(rows.size());
    std::vector<int> start(size + 1, 0);
    for (int i = 0; i < size; ++i) {
        for (const Entry& entry : rows[i]) {
            if (entry.column == i) continue;
            ++start[i + 1];
            ++start[entry.column + 1];
        }
    }
    for (int i = 0; i < size; ++i) start[i + 1] += start[i];
    std::vector<int> neighbours(start.back()), filled(start.begin(), start.end() - 1);
    for (int i = 0; i < size; ++i) {
        for (const Entry& entry : rows[i]) {
            if (entry.column == i) continue;
            neighbours[filled[i]++] = entry.column;
            neighbours[filled[entry.column]++] = i;
        }
    }
    const auto degree = [&](int i) { return start[i + 1] - start[i]; };
    std::vector<int> levelOf(size, -1), order;
    order.reserve(size);
    // Appends the unknowns that `root` reaches, breadth first, neighbours of least degree first. Returns where the
    // last level begins in `order`.
    const auto sweep = [&](int root) {
        std::size_t lastLevel = order.size();
        levelOf[root] = 0;
        order.push_back(root);
        for (std::size_t k = lastLevel; k < order.size(); ++k) {
            const int at = order[k];
            if (levelOf[at] > levelOf[order[lastLevel]]) lastLevel = k;
            const std::size_t before = order.size();
            for (int n = start[at]; n < start[at + 1]; ++n) {
                if (levelOf[neighbours[n]] >= 0) continue;
                levelOf[neighbours[n]] = levelOf[at] + 1;
                order.push_back(neighbours[n]);
            }
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(before), order.end(),
                      [&](int a, int b) { return degree(a) < degree(b); });
        }
        return lastLevel;
    };
    for (int seed = 0; seed < size; ++seed) {
        if (levelOf[seed] >= 0) continue;
        // From a root far out: one of least degree on the last level of a sweep, for as long as that deepens it.
        int root = seed, depth = -1;
        for (int round = 0; round < 8; ++round) {
            const std::size_t begin = order.size();
            const std::size_t last = sweep(root);
            const int reached = levelOf[order.back()];
            int next = order[last];
            for (std::size_t k = last; k < order.size(); ++k)
                if (degree(order[k]) < degree(next)) next = order[k];
            for (std::size_t k = begin; k < order.size(); ++k) levelOf[order[k]] = -1;
            order.resize(begin);
            if (reached <= depth) break;
            depth = reached;
            root = next;
        }
        sweep(root);
    }
    std::reverse(order.begin(), order.end());
    return order;
}

std::optional<SparseFactors::Net> SparseFactors::net() const {
    const int size = static_cast<int>(rows.size());
    const int columns = netColumns;
    if (columns <= 0 || size % columns != 0) return std::nullopt;
    Net net{columns, size / columns, 0, 0};
    for (int i = 0; i < size; ++i) {
        for (const Entry& entry : rows[i]) {
            net.reachAlong = std::max(net.reachAlong, std::abs(i % columns - entry.column % columns));
            net.reachAcross = std::max(net.reachAcross, std::abs(i / columns - entry.column / columns));
        }
    }
    return net;
}

std::vector<int> SparseFactors::dissectionOrder(const Net& net) {
    if (!net.isOpenAlong() || !net.isOpenAcross()) return {};
    const int columns = net.columns, size = net.columns * net.rows;
    const int reachAlong = net.reachAlong, reachAcross = net.reachAcross;
    std::vector<int> order;
    order.reserve(size);
    const auto appendBox = [&](int c0, int c1, int r0, int r1) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) order.push_back(c + columns * r);
    };
    // A piece too short to keep points on both sides of a cut is taken whole.
    const std::function<void(int, int, int, int)> dissect = [&](int c0, int c1, int r0, int r1) {
        const int width = c1 - c0, height = r1 - r0;
        const bool cutsColumns = width * reachAcross >= height * reachAlong;
        const int reach = cutsColumns ? reachAlong : reachAcross;
        const int length = cutsColumns ? width : height;
        if (length <= 2 * reach + 1) return appendBox(c0, c1, r0, r1);
        const int cut = (cutsColumns ? c0 : r0) + (length - reach) / 2;
        if (cutsColumns) {
            dissect(c0, cut, r0, r1);
            dissect(cut + reach, c1, r0, r1);
            appendBox(cut, cut + reach, r0, r1);
        } else {
            dissect(c0, c1, r0, cut);
            dissect(c0, c1, cut + reach, r1);
            appendBox(c0, c1, cut, cut + reach);
        }
    };
    dissect(0, columns, 0, net.rows);
    return order;
}

double SparseFactors::work() const {
    double sum = 0;
    for (const Supernode& block : supernodes)
        for (int t = 0; t < block.count; ++t) sum += std::pow(block.count - 1.0 - t + block.below.size(), 2);
    return sum;
}

std::vector<int> SparseFactors::envelopeOf(const std::vector<int>& candidate) const {
    const int size = static_cast<int>(rows.size());
    std::vector<int> at(size), first(size);
    for (int k = 0; k < size; ++k) at[candidate[k]] = k;
    std::iota(first.begin(), first.end(), 0);
    for (int i = 0; i < size; ++i) {
        for (const Entry& entry : rows[i]) {
            const int a = at[i], b = at[entry.column];
            first[std::max(a, b)] = std::min(first[std::max(a, b)], std::min(a, b));
        }
    }
    return first;
}

double SparseFactors::envelopeWork(const std::vector<int>& first) {
    // Column j has a row under it for each row that begins at or before it.
    const int size = static_cast<int>(first.size());
    std::vector<int> change(size + 1, 0);
    for (int i = 0; i < size; ++i) {
        ++change[first[i]];
        --change[i];
    }
    double sum = 0;
    for (int j = 0, count = 0; j < size; ++j) {
        count += change[j];
        sum += static_cast<double>(count) * count;
    }
    return sum;
}

void SparseFactors::takeOrder(std::vector<int> candidate) {
    order = std::move(candidate);
    place.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = static_cast<int>(k);
}

Eigen::SparseMatrix<double> SparseFactors::ordered() const {
    const int size = static_cast<int>(rows.size());
    std::vector<Eigen::Triplet<double>> entries;
    for (int i = 0; i < size; ++i) {
        for (const Entry& entry : rows[i]) {
            const int a = place[i], b = place[entry.column];
            entries.emplace_back(std::max(a, b), std::min(a, b), entry.value);
        }
    }
    Eigen::SparseMatrix<double> lower(size, size);
    lower.setFromTriplets(entries.begin(), entries.end());
    return lower;
}

void SparseFactors::findSupernodes(const Eigen::SparseMatrix<double>& lower) {
    // A column joins the block before it when that block is its only child and its rows are those below the block
    // but itself; the parent of a column in the elimination tree is the first row below it.
    const int size = static_cast<int>(diagonal.size());
    std::vector<std::vector<int>> waiting(size);  // Closed blocks by the column that is their parent.
    std::vector<int> mark(size, -1);
    const auto close = [&] {
        if (!supernodes.empty() && !supernodes.back().below.empty())
            waiting[supernodes.back().below.front()].push_back(static_cast<int>(supernodes.size()) - 1);
    };
    for (int j = 0; j < size; ++j) {
        bool joins = !supernodes.empty() && !supernodes.back().below.empty() && supernodes.back().below.front() == j &&
                     waiting[j].empty();
        // Marks of 2j test a join, and marks of 2j + 1 gather the rows of a new block.
        if (joins) {
            for (const int row : supernodes.back().below) mark[row] = 2 * j;
            for (Eigen::SparseMatrix<double>::InnerIterator it(lower, j); it && joins; ++it)
                joins = it.row() == j || mark[it.row()] == 2 * j;
        }
        if (joins) {
            Supernode& block = supernodes.back();
            block.below.erase(block.below.begin());
            ++block.count;
            continue;
        }
        close();
        Supernode& block = supernodes.emplace_back();
        block.first = j;
        block.count = 1;
        block.children = std::move(waiting[j]);
        mark[j] = 2 * j + 1;
        const auto addRow = [&](int row) {
            if (mark[row] != 2 * j + 1) block.below.push_back(row);
            mark[row] = 2 * j + 1;
        };
        for (Eigen::SparseMatrix<double>::InnerIterator it(lower, j); it; ++it) addRow(static_cast<int>(it.row()));
        for (const int child : block.children)
            for (const int row : supernodes[child].below) addRow(row);
        std::sort(block.below.begin(), block.below.end());
    }
    close();
    mergeSmallBlocks();
}

void SparseFactors::mergeSmallBlocks() {
    // A block merges into its parent when its columns come just before the parent's, as those of the last child do
    // under an ordering by the elimination tree, and when the zeros that it then stores stay few: its rows below are
    // a subset of the parent's columns and rows below. Each dense block then does enough work to pay for itself.
    constexpr int kAlwaysMerged = 8;
    constexpr double kMostZeros = 0.1;
    const int size = static_cast<int>(diagonal.size());
    std::vector<int> owner(size);
    std::vector<double> zeros(supernodes.size(), 0);
    std::vector<bool> merged(supernodes.size(), false);
    for (std::size_t s = 0; s < supernodes.size(); ++s)
        for (int t = 0; t < supernodes[s].count; ++t) owner[supernodes[s].first + t] = static_cast<int>(s);
    const auto entries = [](const Supernode& block) {
        return block.count * (block.count + 1.0) / 2 + static_cast<double>(block.count) * block.below.size();
    };
    for (std::size_t s = 0; s < supernodes.size(); ++s) {
        Supernode& child = supernodes[s];
        if (child.below.empty()) continue;
        const int p = owner[child.below.front()];
        Supernode& parent = supernodes[p];
        if (parent.first != child.first + child.count) continue;
        const double added = child.count * (parent.count + static_cast<double>(parent.below.size()) -
                                            static_cast<double>(child.below.size()));
        const double total = zeros[s] + zeros[p] + added;
        Supernode joined{child.first, child.count + parent.count, parent.below, {}, {}};
        if (joined.count > kAlwaysMerged && total > kMostZeros * entries(joined)) continue;
        for (int t = 0; t < child.count; ++t) owner[child.first + t] = p;
        joined.children = std::move(child.children);
        for (const int other : parent.children)
            if (other != static_cast<int>(s)) joined.children.push_back(other);
        parent = std::move(joined);
        zeros[p] = total;
        merged[s] = true;
    }
    std::vector<int> renumbered(supernodes.size(), -1);
    std::size_t kept = 0;
    for (std::size_t s = 0; s < supernodes.size(); ++s) {
        if (merged[s]) continue;
        renumbered[s] = static_cast<int>(kept);
        if (kept != s) supernodes[kept] = std::move(supernodes[s]);
        ++kept;
    }
    supernodes.resize(kept);
    for (Supernode& block : supernodes)
        for (int& child : block.children) child = renumbered[child];
}

bool SparseFactors::eliminate(const Eigen::SparseMatrix<double>& lower) {
    // Far below the rounding that elimination leaves in a dependent pivot.
    constexpr double kLeastPivotRatio = 1e-14;
    const int size = static_cast<int>(diagonal.size());
    std::vector<int> at(size);  // Of a row, its place in the front being assembled.
    std::vector<Eigen::MatrixXd> updates(supernodes.size());
    pivots.resize(size);
    for (std::size_t s = 0; s < supernodes.size(); ++s) {
        Supernode& block = supernodes[s];
        const int k = block.count, m = static_cast<int>(block.below.size());
        for (int t = 0; t < k; ++t) at[block.first + t] = t;
        for (int t = 0; t < m; ++t) at[block.below[t]] = k + t;
        // The front gathers, in its lower triangle, the block's columns of the matrix and what the children's
        // elimination left for the rows they share with it.
        Eigen::MatrixXd front = Eigen::MatrixXd::Zero(k + m, k + m);
        for (int t = 0; t < k; ++t)
            for (Eigen::SparseMatrix<double>::InnerIterator it(lower, block.first + t); it; ++it)
                front(at[it.row()], t) += it.value();
        for (const int child : block.children) {
            // A child's update is the corner of its front past its own columns.
            const std::vector<int>& shared = supernodes[child].below;
            const Eigen::MatrixXd& update = updates[child];
            const std::size_t past = supernodes[child].count;
            for (std::size_t b = 0; b < shared.size(); ++b) {
                const double* column = &update(past + b, past + b);
                const int to = at[shared[b]];
                for (std::size_t a = b; a < shared.size(); ++a) front(at[shared[a]], to) += column[a - b];
            }
            updates[child] = Eigen::MatrixXd();
        }
        Eigen::Ref<Eigen::MatrixXd> triangle = front.topLeftCorner(k, k);
        if (Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>>(triangle).info() != Eigen::Success) return false;
        for (int t = 0; t < k; ++t) {
            const int unknown = order[block.first + t];
            pivots[unknown] = triangle(t, t) * triangle(t, t);
            if (!(pivots[unknown] > kLeastPivotRatio * std::abs(diagonal[unknown]))) return false;
        }
        if (m > 0) {
            auto under = front.bottomLeftCorner(m, k);
            triangle.triangularView<Eigen::Lower>().transpose().solveInPlace<Eigen::OnTheRight>(under);
            front.bottomRightCorner(m, m).selfadjointView<Eigen::Lower>().rankUpdate(under, -1);
        }
        block.panel = front.leftCols(k);
        if (m > 0) updates[s] = std::move(front);
    }
    return true;
}

double& SparseFactors::atNew(int row, int column) {
    if (windowed && row - column > kWidestWindow) leaveWindows();
    if (!windowed) return rows[row][placeOf(row, column)].value;
    std::vector<double>& window = windows[row];
    const std::size_t reach = row - column;
    if (window.size() <= reach) window.resize(reach + 1);
    return window[reach];
}

void SparseFactors::leaveWindows() {
    windowed = false;
    rows.resize(windows.size());
    cursors.resize(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i)
        for (std::size_t k = windows[i].size(); k-- > 0;)
            if (windows[i][k] != 0 || k == 0) rows[i].push_back({static_cast<int>(i - k), windows[i][k]});
    std::vector<std::vector<double>>().swap(windows);
}

void SparseFactors::bandFromRows() {
    const int size = static_cast<int>(diagonal.size());
    start.resize(size + 1);
    start[0] = 0;
    for (int i = 0; i < size; ++i) start[i + 1] = start[i] + (i - first[i] + 1);
    band.assign(start.back(), 0);
    for (int i = 0; i < size; ++i) {
        for (const Entry& entry : rows[i]) {
            const int a = std::max(place[i], place[entry.column]), b = std::min(place[i], place[entry.column]);
            band[start[a] + (b - first[a])] += entry.value;
        }
    }
    std::vector<std::vector<Entry>>().swap(rows);
}

void SparseFactors::bandFromWindows() {
    const int size = static_cast<int>(diagonal.size());
    takeOrder([&] {
        std::vector<int> numbered(size);
        std::iota(numbered.begin(), numbered.end(), 0);
        return numbered;
    }());
    first.resize(size);
    start.resize(size + 1);
    start[0] = 0;
    for (int i = 0; i < size; ++i) {
        first[i] = i - std::max(static_cast<int>(windows[i].size()), 1) + 1;
        start[i + 1] = start[i] + (i - first[i] + 1);
    }
    band.assign(start.back(), 0);
    for (int i = 0; i < size; ++i)
        for (std::size_t k = 0; k < windows[i].size(); ++k) band[start[i + 1] - 1 - k] = windows[i][k];
    std::vector<std::vector<double>>().swap(windows);
}

bool SparseFactors::eliminateInBand() {
    constexpr double kLeastPivotRatio = 1e-14;
    const int size = static_cast<int>(diagonal.size());
    banded = true;
    pivots.resize(size);
    // Row by row, as L·D until the row is complete, then as L with D on the diagonal.
    for (int i = 0; i < size; ++i) {
        double* row = &band[start[i]];
        const int from = first[i];
        for (int c = from; c < i; ++c) {
            const double* above = &band[start[c]];
            const int shared = std::max(from, first[c]);
            double sum = 0;
            for (int m = shared; m < c; ++m) sum += row[m - from] * above[m - first[c]];
            row[c - from] -= sum;
        }
        double& pivot = row[i - from];
        for (int c = from; c < i; ++c) {
            const double multiplier = row[c - from] / band[start[c + 1] - 1];
            pivot -= multiplier * row[c - from];
            row[c - from] = multiplier;
        }
        pivots[order[i]] = pivot;
        if (!(pivot > kLeastPivotRatio * std::abs(diagonal[order[i]]))) return false;
    }
    return true;
}

SparseSymmetricMatrix::SparseSymmetricMatrix(int size) : mFactors(std::make_unique<SparseFactors>()) {
    mFactors->windows.resize(std::max(size, 0));
    mFactors->diagonal.resize(std::max(size, 0));
}

SparseSymmetricMatrix::SparseSymmetricMatrix(SparseSymmetricMatrix&&) noexcept = default;
SparseSymmetricMatrix& SparseSymmetricMatrix::operator=(SparseSymmetricMatrix&&) noexcept = default;
SparseSymmetricMatrix::~SparseSymmetricMatrix() = default;

int SparseSymmetricMatrix::size() const { return mFactors ? static_cast<int>(mFactors->diagonal.size()) : 0; }

void SparseSymmetricMatrix::add(int i, int j, double value) {
    assert(!mFactors->factored);
    if (i == j) mFactors->diagonal[i] += value;
    mFactors->at(std::max(i, j), std::min(i, j)) += value;
}

void SparseSymmetricMatrix::addOuterProduct(std::span<const int> unknowns, std::span<const double> coefficients,
                                            double weight) {
    assert(!mFactors->factored && unknowns.size() == coefficients.size());
    SparseFactors& factors = *mFactors;
    const bool ascending =
        std::adjacent_find(unknowns.begin(), unknowns.end(), std::greater_equal<>()) == unknowns.end();
    if (factors.windowed && ascending) {
        // The pairs of the lower triangle are those of the product as it stands, each entry once.
        for (std::size_t k = 0; k < unknowns.size(); ++k) {
            const int row = unknowns[k];
            const double scaled = weight * coefficients[k];
            for (std::size_t l = 0; l < k; ++l) factors.at(row, unknowns[l]) += scaled * coefficients[l];
            const double value = scaled * coefficients[k];
            factors.diagonal[row] += value;
            factors.at(row, row) += value;
        }
        return;
    }
    if (factors.windowed) {
        for (std::size_t k = 0; k < unknowns.size(); ++k) {
            const double scaled = weight * coefficients[k];
            for (std::size_t l = 0; l < unknowns.size(); ++l) {
                if (unknowns[l] > unknowns[k]) continue;
                const double value = scaled * coefficients[l];
                if (unknowns[l] == unknowns[k]) factors.diagonal[unknowns[k]] += value;
                factors.at(unknowns[k], unknowns[l]) += value;
            }
        }
        return;
    }
    if (unknowns.empty()) return;
    if (factors.blocks.size() >= SparseFactors::kMostBlocks && !factors.blocks.contains(SparseFactors::keyOf(unknowns)))
        factors.flushAll();
    SparseFactors::Block& block = factors.blocks[SparseFactors::keyOf(unknowns)];
    if (!std::equal(unknowns.begin(), unknowns.end(), block.unknowns.begin(), block.unknowns.end())) {
        if (!block.unknowns.empty()) factors.flush(block);
        block.unknowns.assign(unknowns.begin(), unknowns.end());
        block.sums.clear();
        for (const int row : unknowns)
            for (const int column : unknowns)
                if (column <= row) block.sums.push_back(0);
    }
    double* sum = block.sums.data();
    if (ascending) {
        // Ascending, the pairs are those of the lower triangle of the product as it stands.
        for (std::size_t k = 0; k < unknowns.size(); ++k) {
            const double scaled = weight * coefficients[k];
            for (std::size_t l = 0; l <= k; ++l) sum[l] += scaled * coefficients[l];
            factors.diagonal[unknowns[k]] += scaled * coefficients[k];
            sum += k + 1;
        }
        return;
    }
    for (std::size_t k = 0; k < unknowns.size(); ++k) {
        const int row = unknowns[k];
        const double scaled = weight * coefficients[k];
        for (std::size_t l = 0; l < unknowns.size(); ++l) {
            if (unknowns[l] > row) continue;
            const double value = scaled * coefficients[l];
            if (unknowns[l] == row) factors.diagonal[row] += value;
            *sum++ += value;
        }
    }
}

void SparseSymmetricMatrix::arrangeOnNet(int columns) { mFactors->netColumns = columns; }

double SparseSymmetricMatrix::diagonal(int index) const { return mFactors->diagonal[index]; }

bool SparseSymmetricMatrix::factor() {
    SparseFactors& factors = *mFactors;
    assert(!factors.factored);
    factors.factored = true;
    if (size() == 0) return true;
    factors.flushAll();
    std::vector<int>().swap(factors.cursors);
    // A strip of a net eliminates with least work across it, in a band. A band so narrow that its rows hold few
    // more entries than a dense block of the least-fill ordering would take to pay for itself is taken as it is.
    // Nor do dense blocks pay for their analysis, which costs about what a band of several hundred times the entries
    // of the matrix does.
    constexpr double kNarrowBand = 128, kWorkOfAnalysis = 800;
    double entries = 0;
    for (const std::vector<double>& window : factors.windows)
        entries += static_cast<double>(std::count_if(window.begin(), window.end(), [](double v) { return v != 0; }));
    for (const std::vector<Entry>& row : factors.rows) entries += static_cast<double>(row.size());
    const auto isBandEnough = [&](double work) {
        return work <= kNarrowBand * kNarrowBand * size() || work < kWorkOfAnalysis * entries;
    };
    if (factors.windowed) {
        double work = 0;
        for (const std::vector<double>& window : factors.windows) work += std::pow(window.size(), 2);
        if (isBandEnough(work)) {
            factors.bandFromWindows();
            return factors.eliminateInBand();
        }
        factors.leaveWindows();
    }
    const std::optional<SparseFactors::Net> net = factors.net();
    std::vector<int> band(size());
    std::iota(band.begin(), band.end(), 0);
    std::vector<int> first = factors.envelopeOf(band);
    // Unknowns may come numbered across a strip already, as those of a curve do; those of a net that its rows do not
    // number across, its columns do, unless a seam joins its ends along the rows.
    if (!isBandEnough(SparseFactors::envelopeWork(first))) {
        if (net && net->isOpenAlong()) {
            for (int k = 0; k < size(); ++k) band[k] = k / net->rows + net->columns * (k % net->rows);
        } else {
            band = factors.narrowBandOrder();
        }
        first = factors.envelopeOf(band);
    }
    const double bandWork = SparseFactors::envelopeWork(first);
    if (!isBandEnough(bandWork)) {
        std::vector<int> dissected = net ? SparseFactors::dissectionOrder(*net) : std::vector<int>();
        factors.takeOrder(dissected.empty() ? factors.leastFillOrder() : std::move(dissected));
        const Eigen::SparseMatrix<double> lower = factors.ordered();
        factors.findSupernodes(lower);
        if (!(bandWork < factors.work())) {
            std::vector<std::vector<Entry>>().swap(factors.rows);
            return factors.eliminate(lower);
        }
        factors.supernodes.clear();
    }
    factors.takeOrder(std::move(band));
    factors.first = std::move(first);
    factors.bandFromRows();
    return factors.eliminateInBand();
}

double SparseSymmetricMatrix::pivot(int index) const {
    assert(mFactors->factored);
    return mFactors->pivots[index];
}

namespace {

/// Solves L·D·Lᵀ·x = b in place under a band, `width` right sides to a row, or `Width` where it is known, as for
/// points in space, so that a row's sides stay in registers while the band's row passes. Each side is summed in the
/// same order whatever the width.
template <int Width>
void substituteInBand(const SparseFactors& factors, double* x, int width = Width) {
    const int size = static_cast<int>(factors.diagonal.size());
    const double* band = factors.band.data();
    const int* first = factors.first.data();
    const std::size_t* start = factors.start.data();
    if constexpr (Width > 0) {
        for (int i = 0; i < size; ++i) {
            double sums[Width];
            std::copy_n(x + static_cast<std::size_t>(i) * Width, Width, sums);
            const double* row = band + start[i];
            for (int c = first[i]; c < i; ++c)
                for (int k = 0; k < Width; ++k)
                    sums[k] -= row[c - first[i]] * x[static_cast<std::size_t>(c) * Width + k];
            std::copy_n(sums, Width, x + static_cast<std::size_t>(i) * Width);
        }
        for (int i = 0; i < size; ++i)
            for (int k = 0; k < Width; ++k) x[static_cast<std::size_t>(i) * Width + k] /= band[start[i + 1] - 1];
        for (int i = size; i-- > 0;) {
            double own[Width];
            std::copy_n(x + static_cast<std::size_t>(i) * Width, Width, own);
            const double* row = band + start[i];
            for (int c = first[i]; c < i; ++c)
                for (int k = 0; k < Width; ++k)
                    x[static_cast<std::size_t>(c) * Width + k] -= row[c - first[i]] * own[k];
        }
    } else {
        const auto subtract = [&](int to, double factor, int from) {
            for (int c = 0; c < width; ++c) x[to * width + c] -= factor * x[from * width + c];
        };
        for (int i = 0; i < size; ++i)
            for (int c = first[i]; c < i; ++c) subtract(i, band[start[i] + (c - first[i])], c);
        for (int i = 0; i < size; ++i)
            for (int c = 0; c < width; ++c) x[i * width + c] /= band[start[i + 1] - 1];
        for (int i = size; i-- > 0;)
            for (int c = first[i]; c < i; ++c) subtract(c, band[start[i] + (c - first[i])], i);
    }
}

}  // namespace

void SparseSymmetricMatrix::solve(std::span<double> values, int width) const {
    const SparseFactors& factors = *mFactors;
    assert(factors.factored && values.size() == static_cast<std::size_t>(size()) * width);
    if (size() == 0 || width == 0) return;
    if (factors.banded) {
        // In place when the unknowns keep their numbering.
        const bool numbered = std::is_sorted(factors.order.begin(), factors.order.end());
        std::vector<double> copy;
        if (!numbered) {
            copy.resize(values.size());
            for (int k = 0; k < size(); ++k)
                std::copy_n(&values[static_cast<std::size_t>(factors.order[k]) * width], width, &copy[k * width]);
        }
        double* x = numbered ? values.data() : copy.data();
        if (width == 3)
            substituteInBand<3>(factors, x);
        else
            substituteInBand<0>(factors, x, width);
        if (!numbered)
            for (int k = 0; k < size(); ++k)
                std::copy_n(&copy[k * width], width, &values[static_cast<std::size_t>(factors.order[k]) * width]);
        return;
    }
    using Rows = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    Eigen::Map<Rows> sides(values.data(), size(), width);
    Eigen::MatrixXd x(size(), width);
    for (int k = 0; k < size(); ++k) x.row(k) = sides.row(factors.order[k]);
    Eigen::MatrixXd below;
    for (const Supernode& block : factors.supernodes) {
        const int k = block.count, m = static_cast<int>(block.below.size());
        auto own = x.middleRows(block.first, k);
        block.panel.topRows(k).triangularView<Eigen::Lower>().solveInPlace(own);
        if (m == 0) continue;
        below.noalias() = block.panel.bottomRows(m) * own;
        for (int t = 0; t < m; ++t) x.row(block.below[t]) -= below.row(t);
    }
    for (auto block = factors.supernodes.rbegin(); block != factors.supernodes.rend(); ++block) {
        const int k = block->count, m = static_cast<int>(block->below.size());
        auto own = x.middleRows(block->first, k);
        if (m > 0) {
            below.resize(m, width);
            for (int t = 0; t < m; ++t) below.row(t) = x.row(block->below[t]);
            own.noalias() -= block->panel.bottomRows(m).transpose() * below;
        }
        block->panel.topRows(k).triangularView<Eigen::Lower>().transpose().solveInPlace(own);
    }
    for (int k = 0; k < size(); ++k) sides.row(factors.order[k]) = x.row(k);
}

}  // namespace parlo
