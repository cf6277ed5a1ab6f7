#include <quillory/OutsideInFit.h>
#include <quillory/Sampler.h>

#include <algorithm>
#include <iostream>
#include <utility>

#include "NetLayout.h"

namespace skVek {

using refit::Axis;
using refit::Combination;
using refit::CvClass;
using refit::NetLayout;
using refit::warped;
using skLinear::Point;
using skLinear::Point2;
using skLinear::Vector;

namespace {

using Specs = std::vector<Point2>;

/// Samples in each span, as multiples of the control points that a span has on average.
constexpr int kPositionDensity = 2;
constexpr int kDerivativeDensity = 1;

std::vector<double> gridValues(Sampler& sampler, const Axis& axis, int density) {
    const nk::Basis& basis = axis.basis;
    const double perSpan = std::ceil((axis.stored() - 1.0) / basis.nonEmptySpans().size());
    std::vector<double> values;
    sampler.generateSampling(basis.knots, basis.degree, NK_OPEN, basis.spans(), density * static_cast<int>(perSpan),
                             values);
    return values;
}

bool canBeFitted(const skNK::nkCompactSurface& surface) {
    const auto suits = [](int form, int poles) { return form != NK_CLOSED && !(form == NK_PERIODIC && poles); };
    return surface.valid() && suits(surface.m_formu, surface.m_poleu) && suits(surface.m_formv, surface.m_polev);
}

/// The least-squares problem of one class: how far to move its control points while all others stay.
class Stage {
public:
    Stage(refit::Unknowns unknowns, std::vector<Point>& net)
        : mUnknowns(std::move(unknowns)), mNet(net), mEquations(mUnknowns.count) {}

    /// Asks that a combination of control points of any class be `target`.
    void add(Combination terms, const Vector& target) {
        const Vector residual = target - combined(terms, mNet);
        for (refit::Term& term : terms) term.index = mUnknowns.ofCv[term.index];
        std::erase_if(terms, [](const refit::Term& term) { return term.index < 0; });
        mEquations.add(terms, residual);
    }

    void arrangeOnNet(int columns) { mEquations.arrangeOnNet(columns); }

    const std::vector<Point>& net() const { return mNet; }

    /// Adds the product of the functions of two control points, summed over samples, to the normal matrix, for
    /// each ordered pair of control points once.
    void addProduct(int cv, int other, double value) {
        const int unknown = mUnknowns.ofCv[cv], otherUnknown = mUnknowns.ofCv[other];
        // Each pair of distinct unknowns has one entry, and a pair of instances of one unknown adds to its diagonal.
        if (unknown >= 0 && otherUnknown >= 0 && otherUnknown <= unknown)
            mEquations.addToMatrix(unknown, otherUnknown, value);
    }
    /// Adds a residual, weighted by the function of the control point, to the right side.
    void addResidual(int cv, const Vector& value) {
        if (mUnknowns.ofCv[cv] >= 0) mEquations.addToRightSide(mUnknowns.ofCv[cv], value);
    }

    bool solve() && {
        const auto moves = std::move(mEquations).solve();
        if (moves) setUnknownInstances(moves->values);
        return moves.has_value();
    }

private:
    void setUnknownInstances(const std::vector<Vector>& moves) {
        for (std::size_t cv = 0; cv < mNet.size(); ++cv)
            if (mUnknowns.ofCv[cv] >= 0) mNet[cv] += moves[mUnknowns.ofCv[cv]];
    }

    refit::Unknowns mUnknowns;
    std::vector<Point>& mNet;
    refit::NormalEquations mEquations;
};

}  // namespace

class OutsideInFit::Impl {
public:
    Impl(skNK::nkCompactSurface& surface, const skWarp::WarpSequence& warp, double shapeWeight, double curveWeight,
         double offsetWeight)
        : mSurface(surface),
          mWarp(warp),
          mShapeWeight(shapeWeight),
          mCurveWeight(curveWeight),
          mOffsetWeight(offsetWeight),
          mLayout(surface),
          mValid(canBeFitted(surface)) {
        if (mValid && surface.m_rat) forEachCv([&](int i, int j) { surface.cv(i, j)[surface.m_dim] = 1; });
    }

    bool isValid() const { return mValid; }

    void setDerivativeStages(bool tangents, bool mixed) {
        mLayout.hasTangentClass = tangents;
        mLayout.hasMixedClass = mixed;
    }

    bool fit(bool boundaryOnly) {
        if (!mValid) return false;
        mBefore.clear();
        forEachCv([&](int i, int j) { mBefore.push_back(refit::cvOf(mSurface, i, j)); });
        std::vector<Point> net = startingNet(boundaryOnly);
        const auto fitAll = [&](std::initializer_list<CvClass> classes) {
            return std::all_of(classes.begin(), classes.end(), [&](CvClass each) { return fitClass(each, net); });
        };
        if (!fitAll({CvClass::Corner, CvClass::Boundary})) return false;
        if (!boundaryOnly && !fitAll({CvClass::Mixed, CvClass::Tangent, CvClass::Inner})) return false;
        forEachCv([&](int i, int j) { refit::setCv(mSurface, i, j, net[mLayout.iIndex(i, j)]); });
        mSurface.modified();
        return true;
    }

    void printSurfaceInfo() const {
        refit::printKnotsAndForms(mSurface, mLayout.poleU, mLayout.poleV);
        std::cout << "m_dim=" << mSurface.m_dim << std::endl;
        std::cout << "m_dimh=" << mSurface.m_dimh << std::endl;
        refit::printSizes(mSurface, mSurface.m_degu + mSurface.m_spanu, mSurface.m_degv + mSurface.m_spanv);
        std::cout << "nBoundaryUnknowns=" << (mValid ? mLayout.setupUnknowns(CvClass::Boundary).count : 0) << std::endl;
        std::cout << "nBoundarySpecs=" << (mValid ? generateBoundarySpecs().size() : 0) << std::endl;
    }

private:
    template <class Visit>
    void forEachCv(Visit visit) const {
        for (int j = 0; j < mLayout.v.stored(); ++j)
            for (int i = 0; i < mLayout.u.stored(); ++i) visit(i, j);
    }

    /// The warped net is a first guess that keeps an ill-conditioned inside accurate, and stands in for the later
    /// stages where they bear on earlier samples, as at an unclamped end. A clamped boundary needs none.
    std::vector<Point> startingNet(bool boundaryOnly) const {
        const auto isUnclamped = [](const Axis& axis) { return !axis.periodic && !axis.basis.isClamped(); };
        const bool guess = !boundaryOnly || isUnclamped(mLayout.u) || isUnclamped(mLayout.v);
        std::vector<Point> net;
        forEachCv([&](int i, int j) {
            const Point& master = mBefore[mLayout.masterOf(i, j)];
            const Point image = guess ? warped(mWarp, master) : master;
            net.push_back(std::isfinite(distance2(image, master)) ? image : master);
        });
        return net;
    }

    bool fitClass(CvClass cvClass, std::vector<Point>& net) const {
        refit::Unknowns unknowns = mLayout.setupUnknowns(cvClass);
        if (unknowns.count == 0) return true;
        const int columns = netColumns(unknowns);
        Stage stage(std::move(unknowns), net);
        if (columns > 0) stage.arrangeOnNet(columns);
        switch (cvClass) {
            case CvClass::Corner:
                populateFittingEqns(stage, generateCornerSpecs());
                break;
            case CvClass::Boundary:
                populateFittingEqns(stage, generateBoundarySpecs());
                if (mCurveWeight != 0) populateCurveEqns(stage);
                break;
            case CvClass::Mixed:
                populateMixedEqns(stage);
                break;
            case CvClass::Tangent:
                populatePartialEqns(stage);
                break;
            case CvClass::Inner:
                populateGridEqns(stage, innerValues(mLayout.u), innerValues(mLayout.v));
                if (mShapeWeight != 0) populateShapeEqns(stage);
                break;
        }
        return std::move(stage).solve();
    }

    /// The count of a row of the net that the unknowns fill, as the inner ones do when numbered as their control
    /// points are; 0 when they fill none.
    int netColumns(const refit::Unknowns& unknowns) const {
        std::vector<std::pair<int, int>> places;
        forEachCv([&](int i, int j) {
            const int cv = mLayout.iIndex(i, j);
            if (unknowns.ofCv[cv] == static_cast<int>(places.size()) && mLayout.masterOf(i, j) == cv)
                places.emplace_back(i, j);
        });
        if (places.size() != static_cast<std::size_t>(unknowns.count) || places.empty()) return 0;
        const int i0 = places.front().first, j0 = places.front().second;
        const auto columns = static_cast<int>(
            std::count_if(places.begin(), places.end(), [&](const auto& place) { return place.second == j0; }));
        for (std::size_t n = 0; n < places.size(); ++n)
            if (places[n] != std::pair(i0 + static_cast<int>(n) % columns, j0 + static_cast<int>(n) / columns))
                return 0;
        return columns;
    }

    Specs generateSpecs(bool (NetLayout::*isWanted)(const Point2&) const, int density = kPositionDensity) const {
        Sampler sampler(mSurface);
        Specs specs;
        sampler.cartesianProduct(specs, gridValues(sampler, mLayout.u, density),
                                 gridValues(sampler, mLayout.v, density));
        std::erase_if(specs, [&](const Point2& uv) { return !(mLayout.*isWanted)(uv); });
        return specs;
    }

    Specs generateCornerSpecs() const { return generateSpecs(&NetLayout::isCornerSpec); }
    Specs generateBoundarySpecs() const { return generateSpecs(&NetLayout::isBoundarySpec); }
    Specs generatePartialDerivativeSpecs() const {
        return generateSpecs(&NetLayout::isBoundarySpec, kDerivativeDensity);
    }

    skLinear::AffineMatrix warpFrameAt(const Point2& uv) const {
        Point point(combined(mLayout.functionsAt(uv), mBefore));
        skLinear::AffineMatrix frame;
        mWarp.evaluate(point, frame, 0);
        return frame;
    }

    Vector warpedOffset(const Point& from, const Point& to) const {
        return mOffsetWeight == 0 ? Vector() : (warped(mWarp, to) - warped(mWarp, from)) * mOffsetWeight;
    }

    void populateFittingEqns(Stage& stage, const Specs& specs) const {
        for (const Point2& uv : specs) {
            Combination position = mLayout.functionsAt(uv);
            const Vector target(warped(mWarp, Point(combined(position, mBefore))));
            stage.add(std::move(position), target);
        }
    }

    /// The parameters along one direction of the inner specs, which are every pair of them.
    std::vector<double> innerValues(const Axis& axis) const {
        Sampler sampler(mSurface);
        std::vector<double> values = gridValues(sampler, axis, kPositionDensity);
        std::erase_if(values, [&](double t) { return axis.isEnd(t); });
        return values;
    }

    /// The fitting equations at every pair of the parameters `us` and `vs`. On such a grid the sum of the products
    /// of two control points' functions is the product of their sums along u and along v, and the surface along a
    /// row of the grid is a curve of the control points' combinations along u, so that gathering costs little more
    /// than the warp of each sample.
    void populateGridEqns(Stage& stage, const std::vector<double>& us, const std::vector<double>& vs) const {
        const Axis& u = mLayout.u;
        const Axis& v = mLayout.v;
        const auto functionsAt = [](const Axis& axis, const std::vector<double>& values) {
            std::vector<Combination> functions;
            for (const double t : values) functions.push_back(axis.functionsAt(t));
            return functions;
        };
        const std::vector<Combination> alongU = functionsAt(u, us), alongV = functionsAt(v, vs);
        // Row i of a direction's products holds, by distinct control point, the sums over its samples of the
        // products of the function of i with each other one.
        const auto productsOf = [](const Axis& axis, const std::vector<Combination>& functions) {
            std::vector<Combination> products(axis.distinct());
            for (const Combination& terms : functions) {
                for (const refit::Term& row : terms) {
                    for (const refit::Term& column : terms) {
                        Combination& sums = products[row.index];
                        auto at = std::find_if(sums.begin(), sums.end(),
                                               [&](const refit::Term& term) { return term.index == column.index; });
                        if (at == sums.end()) at = sums.insert(sums.end(), {column.index, 0});
                        at->coefficient += row.coefficient * column.coefficient;
                    }
                }
            }
            for (Combination& sums : products)
                std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
            return products;
        };
        const std::vector<Combination> productsU = productsOf(u, alongU), productsV = productsOf(v, alongV);
        for (int j = 0; j < v.distinct(); ++j)
            for (int i = 0; i < u.distinct(); ++i)
                for (const refit::Term& acrossV : productsV[j])
                    for (const refit::Term& acrossU : productsU[i])
                        stage.addProduct(mLayout.iIndex(i, j), mLayout.iIndex(acrossU.index, acrossV.index),
                                         acrossU.coefficient * acrossV.coefficient);

        const std::vector<Point>& net = stage.net();
        std::vector<Vector> before(v.distinct()), now(v.distinct()), residuals(v.distinct());
        for (const Combination& atU : alongU) {
            // The control points of the curves along v through this row of samples, before the fit and now.
            for (int j = 0; j < v.distinct(); ++j) {
                before[j] = now[j] = residuals[j] = Vector();
                for (const refit::Term& term : atU) {
                    before[j] += Vector(mBefore[mLayout.iIndex(term.index, j)]) * term.coefficient;
                    now[j] += Vector(net[mLayout.iIndex(term.index, j)]) * term.coefficient;
                }
            }
            const auto along = [](const Combination& terms, const std::vector<Vector>& points) {
                Vector sum;
                for (const refit::Term& term : terms) sum += points[term.index] * term.coefficient;
                return sum;
            };
            for (const Combination& atV : alongV) {
                const Vector target(warped(mWarp, Point(along(atV, before))));
                const Vector residual = target - along(atV, now);
                for (const refit::Term& term : atV) residuals[term.index] += residual * term.coefficient;
            }
            for (const refit::Term& term : atU)
                for (int j = 0; j < v.distinct(); ++j)
                    stage.addResidual(mLayout.iIndex(term.index, j), residuals[j] * term.coefficient);
        }
    }

    void populatePartialEqns(Stage& stage) const {
        for (const Point2& uv : generatePartialDerivativeSpecs()) {
            const skLinear::AffineMatrix frame = warpFrameAt(uv);
            for (const Combination& partial : {mLayout.functionsAt(uv, 1, 0), mLayout.functionsAt(uv, 0, 1)})
                stage.add(partial, combined(partial, mBefore) * frame);
        }
    }

    /// The twist is taken as a difference quotient, since a warp gives no second derivatives.
    void populateMixedEqns(Stage& stage) const {
        constexpr double kStep = 0.0001;
        for (const Point2& corner : generateCornerSpecs()) {
            Combination twist;
            Vector target;
            for (const double offset : {0.0, kStep}) {
                const Point2 uv(corner[0], corner[1] + offset);
                const double factor = (offset > 0 ? 1 : -1) / kStep;
                const Combination du = mLayout.functionsAt(uv, 1, 0);
                target += combined(du, mBefore) * warpFrameAt(uv) * factor;
                for (const refit::Term& term : du) twist.push_back({term.index, term.coefficient * factor});
            }
            stage.add(std::move(twist), target);
        }
    }

    void populateCurveEqns(Stage& stage) const {
        const Axis& u = mLayout.u;
        const Axis& v = mLayout.v;
        forEachCv([&](int i, int j) {
            const int cv = mLayout.iIndex(i, j);
            if (mLayout.classOf(i, j) != CvClass::Boundary || mLayout.masterOf(i, j) != cv || mLayout.isOnPole(i, j))
                return;
            if (u.isInRing(i, 0))
                setCurveEqn(stage, mLayout.iIndex(i, v.wrap(j - 1)), cv, mLayout.iIndex(i, v.wrap(j + 1)));
            else
                setCurveEqn(stage, mLayout.iIndex(u.wrap(i - 1), j), cv, mLayout.iIndex(u.wrap(i + 1), j));
        });
    }

    /// On the offset from a control point to its foot on the chord of its neighbours, if they have one.
    void setCurveEqn(Stage& stage, int previous, int cv, int next) const {
        const Vector chord = mBefore[next] - mBefore[previous];
        if (chord.length() <= skLinear::epsilonTol) return;
        const double t = dot(mBefore[next] - mBefore[cv], chord) / chord.length2();
        stage.add({{previous, mCurveWeight * t}, {cv, -mCurveWeight}, {next, mCurveWeight * (1 - t)}},
                  warpedOffset(mBefore[cv], mBefore[previous] + chord * (1 - t)));
    }

    void populateShapeEqns(Stage& stage) const {
        const auto numQuads = [](const Axis& axis) { return axis.distinct() - !axis.periodic; };
        for (int i = 0; i < numQuads(mLayout.u); ++i)
            for (int j = 0; j < numQuads(mLayout.v); ++j)
                if (!mLayout.isOnPole(i, j) && !mLayout.isOnPole(i + 1, j + 1)) setShapeEqn(stage, i, j);
    }

    /// On the offset between the middles of the two diagonals of a quad.
    void setShapeEqn(Stage& stage, int i, int j) const {
        const auto corner = [&](int di, int dj) {
            return mLayout.iIndex(mLayout.u.wrap(i + di), mLayout.v.wrap(j + dj));
        };
        const int quad[] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
        const double half = mShapeWeight / 2;
        stage.add(
            {{quad[0], half}, {quad[1], -half}, {quad[2], half}, {quad[3], -half}},
            warpedOffset(combine(mBefore[quad[1]], mBefore[quad[3]]), combine(mBefore[quad[0]], mBefore[quad[2]])));
    }

    skNK::nkCompactSurface& mSurface;
    const skWarp::WarpSequence& mWarp;
    double mShapeWeight;
    double mCurveWeight;
    double mOffsetWeight;
    NetLayout mLayout;
    bool mValid;
    /// The control points when the last fit began.
    std::vector<Point> mBefore;
};

OutsideInFit::OutsideInFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double shapeWeight,
                           double curveWeight, double offsetWeight) {
    surface.determineSingularities();
    mImpl = std::make_unique<Impl>(surface, warp, shapeWeight, curveWeight, offsetWeight);
}

OutsideInFit::~OutsideInFit() = default;

bool OutsideInFit::isValid() const { return mImpl->isValid(); }

void OutsideInFit::setDerivativeStages(bool tangents, bool mixed) { mImpl->setDerivativeStages(tangents, mixed); }

bool OutsideInFit::fit() { return mImpl->fit(false); }

bool OutsideInFit::fitBoundaryOnly() { return mImpl->fit(true); }

void OutsideInFit::printSurfaceInfo() const { mImpl->printSurfaceInfo(); }

}  // namespace skVek
