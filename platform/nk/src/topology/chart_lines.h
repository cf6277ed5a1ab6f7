#pragma once

#include "chart.h"
#include "eval/de_boor.h"

namespace nk {

/// Evaluates a chart over and over on a few lines of constant u and of constant v, such as those of a grid and the
/// lines halfway between them. Each line's basis functions are found once, and on a line of constant u so are the
/// sums across u of each row of control points, which leaves a point there only the sum along v. The results are
/// those of `Chart::evaluate`, bit for bit; a point off the lines costs about what it costs there. The sums are kept as
/// they are first needed, so one thread uses a `ChartLines` at a time.
class ChartLines {
public:
    /// `u` and `v` in any order. The chart must outlive this.
    ChartLines(const Chart& chart, std::vector<double> u, std::vector<double> v);

    /// As `Chart::evaluate`.
    SurfacePoint evaluate(Vec2 uv) const;

    /// Each line costs about one point to set up, and some memory, so the lines pay only when they carry several
    /// points.
    static bool pays(std::size_t points, std::size_t lines) { return points >= 4 * lines; }

private:
    static constexpr int kOrder = 1;

    /// The basis functions at the lines of one direction.
    struct Lines {
        std::vector<double> at;  ///< Each one once.
        std::vector<int> spans;
        std::vector<double> values;
        int width = 0;  ///< How many values a line has for each order.
        /// An open hash of the lines, with -1 for a free slot.
        std::vector<int> slots;
        int shift = 0;

        /// Of the `parameters` that lie in `range`.
        void fill(const Basis& basis, int form, Interval range, std::vector<double> parameters);
        void index();
        std::size_t slotOf(double t) const;
        /// The line at exactly `t`, or -1.
        int find(double t) const;
    };
    /// A span and its basis functions at one parameter.
    struct At {
        int line;  ///< Or negative when the parameter is on no line.
        int span;
        const double* values;  ///< Derivative k of function i at `values[k * stride + i]`.
        int stride;

        const double* operator[](int order) const { return values + order * stride; }
    };

    static At basisAt(const Lines& lines, const Basis& basis, int form, double t, BasisValues& own);
    template <bool Rational>
    SurfacePoint evaluate(const At& u, const At& v) const;
    /// The basis in u as factors of control points.
    static void spread(const At& u, int degree, BasisOf<Lanes>& basis);
    template <bool Rational>
    void sumRows(const At& u, int spanV, SpaceHomogeneous<Rational>* rows) const;
    template <bool Rational>
    void sumRow(const BasisOf<Lanes>& basisU, int spanU, int spanV, int j, SpaceHomogeneous<Rational>* row) const;
    template <bool Rational>
    const SpaceHomogeneous<Rational>* keptRows(const At& u, int spanV) const;
    template <bool Rational>
    std::vector<SpaceHomogeneous<Rational>>& rows() const {
        if constexpr (Rational)
            return mRationalRows;
        else
            return mPolynomialRows;
    }

    const Chart* mChart;
    bool mUsable;
    Lines mU, mV;
    /// For each line of constant u, the sums of the rows of control points that bear on the spans in v from
    /// `mFirstSpan` on, filled a span at a time; empty when there would be too many.
    mutable std::vector<SpaceHomogeneous<true>> mRationalRows;
    mutable std::vector<SpaceHomogeneous<false>> mPolynomialRows;
    mutable std::vector<char> mHasRows;
    int mRowCount = 0, mFirstSpan = 0, mSpanCount = 0;
};

}  // namespace nk
