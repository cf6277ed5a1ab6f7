#pragma once

#include <nk/Spline.h>
#include <nk/Surface.h>
#include <parlo/sparse_symmetric.h>

#include <array>
#include <optional>

namespace skZRT {

/// A curve as a surface of one row of control points, and back.
nk::Surface asRow(const nk::Spline& curve);
nk::Spline fromRow(const nk::Surface& row);

/// Moves the control points of a surface to the least sum of some energies. Knots and weights stay, and so do seams
/// and poles. Energies are means over the domain, so they do not depend on its size.
class Fairing {
public:
    /// With `holdBorder` the sides of each open direction stay; they must be clamped.
    Fairing(nk::Surface surface, bool holdBorder);

    /// The squared displacement.
    void resistMoving(double weight);
    /// The length of parameter that counts as one when derivatives are measured.
    enum class Unit {
        /// The mean span: it decides the control points evenly on any net.
        span,
        /// A wave a tenth of the domain long has 2π units, so that bending is weighed as unevenness against the whole:
        /// the weight 1 halves such a wave, a wave k times as long loses about k⁴ times less, and a fair shape that
        /// spans the domain, such as a circle, keeps its size to about a thousandth. It does not depend on the net.
        waveOfDomain,
    };

    /// The squared second derivatives. A crease counts as a tight bend. With `ofDisplacement` the bending that the
    /// surface already has is free.
    void resistBending(double weightU, double weightV, Unit unit, bool ofDisplacement = false);
    /// The least bending per span, which decides only what the other energies leave free: `solve` takes back its pull
    /// on whatever they decide, so that a shape that targets hold exactly comes out exactly. `undecided` gives, for
    /// each control point numbered as in storage, how far the other energies leave it undecided, from nought, decided,
    /// to 1, drawn by nothing. On those above nought it keeps that share of its pull, and at least `leastShare`, and
    /// holds them with `firmWeight` more, so that what bears on them weakly, as targets at one end of their reach,
    /// cannot swing them: they go on from the others as the surface bends least. That firm bending is measured per
    /// span of a net of `firmSpans` spans each way, or per span of a finer net, so that on a coarse net, whose spans
    /// are longer, it resists the shape's own bending the less; it keeps at least `leastShare` of its weight per span
    /// of the net's own. Call it once, before `solve`.
    void decideFreedomsByBending(double weight, const std::vector<double>& undecided, double firmWeight, int firmSpans,
                                 double leastShare, bool ofDisplacement = false);
    /// How `solve` settles the parts of the least bending that it takes from the last solution.
    struct Settling {
        /// Solve for the solution that a further round leaves as it is, within a millionth of the net's size, rather
        /// than stop at the last round whose change still fell.
        bool fixedPoint = false;
        /// Weigh the firm bending over each span that bears on a free control point, whole, so that it needs no
        /// round and pulls on the decided control points of those spans too, rather than over the free points' rows.
        bool firmBySpan = false;
    };
    void settle(Settling settling) { mSettling = settling; }
    /// The squared distance of the point at `uv` from `target`.
    void attract(nk::Vec2 uv, const nk::Vec3& target, double weight);

    /// Nothing when the energies leave a freedom. It can be called once.
    std::optional<nk::Surface> solve();

private:
    /// An entry of a symmetric matrix over the control points of one direction.
    struct Entry {
        int row, column;
        double value;
    };
    using Form = std::vector<Entry>;

    static Form formOf(const nk::Basis& basis, int order, bool closed, Unit unit, int onlySpan = -1);
    void addProduct(const Form& alongU, const Form& alongV, double weight, bool ofDisplacement);
    int unknownAt(int i, int j) const { return mUnknowns[static_cast<std::size_t>(j) * mSurface.u.count() + i]; }
    static void addToRight(std::vector<double>& right, int unknown, const nk::Vec3& value);
    void addLeastBending();
    /// The firm bending over each span that bears on a free control point, whole, in place of its rows.
    void weighFirmBySpan();
    /// What a round adds back at `moves`: the least bending's pull where it is not kept, and the firm bending's
    /// coupling of the free unknowns to the others unless it is weighed by span.
    std::vector<double> laggedPull(const std::vector<double>& moves) const;
    /// The bending forms of the least bending applied to values at the control points: the force on each.
    /// With `shares`, each form by the order of the derivative in u is weighed by its share.
    std::vector<nk::Vec3> leastBendingOf(const std::vector<nk::Vec3>& values, const double* shares = nullptr) const;

    nk::Surface mSurface;
    std::vector<int> mUnknowns;  ///< For each control point, its number in the system, or -1 when it is held.
    parlo::SparseSymmetricMatrix mMatrix;
    std::vector<double> mRight;

    struct LeastBending {
        std::array<Form, 3> alongU, alongV;  ///< By the order of the derivative in u.
        double weight = 0, firmWeight = 0;
        /// What the firm bending weighs each form by, by the order of the derivative in u.
        double firmShare[3] = {1, 1, 1};
        std::vector<bool> firm;  ///< For each unknown.
        /// For each unknown, the share of the least bending's pull that is kept.
        std::vector<double> kept;
        /// Its pull and the firm bending's on the start, at unit weight, for each unknown.
        std::vector<double> onStart, firmOnStart;
        bool ofDisplacement = false;
        /// Whether the firm bending is weighed by span.
        bool bySpan = false;
        std::vector<Entry> firmBySpan;  ///< Its matrix entries at unit weight, in unknowns, lower half.
    };
    std::optional<LeastBending> mLeast;
    Settling mSettling;
    /// The unknowns that one target draws and their shares, kept from target to target so that a target allocates
    /// nothing.
    struct {
        std::vector<int> unknowns;
        std::vector<double> shares;
    } mAttracted;
};

}  // namespace skZRT
