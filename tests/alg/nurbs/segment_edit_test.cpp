/*
 * Edits a curve segment by moving, scaling or turning its point or a derivative at one parameter,
 * and checks how the control points respond. Segment owns the handle and the arrays it works on. A
 * parameter and a derivative order must be set by initializing before an edit, and the edit then
 * writes through the pointers into the segment's points.
 */
#include <quillory/segment_edit.h>

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using testing::DoubleNear;
using testing::Pointwise;
using Triple = std::array<double, 3>;

/// A Bezier segment on [0, 1] along x, with its handle.
struct Segment {
    // The knots are degree + 1 zeros and as many ones, and each point carries a weight of 1 in its
    // fourth place. The points vector must not be resized later, since pointers refers to its
    // elements.
    explicit Segment(std::int16_t degree) : handle(smCreate(degree)), knots(degree + 1, 0.0), points(degree + 1) {
        knots.resize(2 * knots.size(), 1.0);
        for (int j = 0; j <= degree; ++j) {
            points[j] = {static_cast<double>(j) / degree, 0, 0, 1};
            pointers.push_back(points[j].data());
        }
    }
    ~Segment() { smDestroy(handle); }

    int initialize(double t, std::int16_t order) {
        return smInitialize(handle, knots.data(), pointers.data(), t, order);
    }

    Triple derivative(std::int16_t order) const {
        Triple value{};
        EXPECT_EQ(smDerivative(handle, order, value.data()), 0);
        return value;
    }

    std::vector<double> heights() const {
        std::vector<double> z;
        for (const auto& point : points) z.push_back(point[2]);
        return z;
    }

    SmHandle handle;
    std::vector<double> knots;
    std::vector<std::array<double, 4>> points;
    std::vector<double*> pointers;
};

TEST(SegmentEdit, MovesControlPointsByTheLeastAmount) {
    // At 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8. The smallest move that lifts the curve by 1
    // divides them by the sum of their squares, 20/64, giving 0.4, 1.2, 1.2, 0.4. With extra at 0
    // a single point does the work: 1 / (3/8) = 8/3. With points 1 and 2 frozen, the ends move by
    // (1/8) / (2/64) = 4, and the indexes 9 and -1 are ignored.
    const struct {
        std::int16_t order, extra;
        std::vector<std::int16_t> frozen;
        std::vector<double> heights;
    } cases[] = {{0, 4, {}, {0.4, 1.2, 1.2, 0.4}},
                 {1, 4, {}, {-1. / 3, -1. / 3, 1. / 3, 1. / 3}},
                 {0, 0, {}, {0, 0, 8. / 3, 0}},
                 {0, 4, {1, 2, 9, -1}, {4, 0, 0, 4}},
                 {0, -4, {}, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        Segment s(3);
        smExtraCVs(s.handle, c.extra);
        ASSERT_EQ(smInitializeAlternate(s.handle, s.knots.data(), s.pointers.data(), 0.5, c.order,
                                        static_cast<std::int16_t>(c.frozen.size()), c.frozen.data()),
                  0);
        ASSERT_EQ(smTranslate(s.handle, 0, 0, 1), 0);
        EXPECT_THAT(s.heights(), Pointwise(DoubleNear(1e-14), c.heights));
    }
}

TEST(SegmentEdit, HoldsLowerDerivativesOfARationalSegment) {
    Segment s(4);
    s.knots = {-3, -2, -2, -0.5, 0, 1, 1.5, 3, 4, 6};
    s.points[1] = {0.2, 1, 0, 2.5};
    s.points[3] = {0.7, -1, 2, 0.4};
    constexpr double kStep = 1e-5;
    // First derivatives on either side of 0.3 give a central difference, an independent check of
    // the second derivative.
    s.initialize(0.3 - kStep, 0);
    const Triple before = s.derivative(1);
    s.initialize(0.3 + kStep, 0);
    const Triple after = s.derivative(1);

    ASSERT_EQ(s.initialize(0.3, 2), 0);
    const Triple old[] = {s.derivative(0), s.derivative(1), s.derivative(2)};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(old[2][k], (after[k] - before[k]) / (2 * kStep), 1e-7);
    ASSERT_EQ(smScale(s.handle, 2, 3, -1), 0);
    EXPECT_THAT(s.derivative(0), Pointwise(DoubleNear(1e-12), old[0]));
    EXPECT_THAT(s.derivative(1), Pointwise(DoubleNear(1e-12), old[1]));
    EXPECT_THAT(s.derivative(2), Pointwise(DoubleNear(1e-12), Triple{2 * old[2][0], 3 * old[2][1], -old[2][2]}));
    // An order above the degree, here 5 over 4, comes back as zeros with code 0.
    EXPECT_EQ(s.derivative(5), Triple{});
}

TEST(SegmentEdit, RotatesTheTangentAboutEachAxis) {
    Segment s(3);
    ASSERT_EQ(s.initialize(1, 1), 0);
    // The turns build on one another, so their order matters: axis 2 takes x to y, axis 0 takes y
    // to z, and axis 1 takes z to -x.
    const std::pair<int, Triple> turns[] = {{2, {0, 1, 0}}, {0, {0, 0, 1}}, {1, {-1, 0, 0}}};
    for (const auto& [axis, tangent] : turns) {
        ASSERT_EQ(smRotate(s.handle, axis, 90), 0);
        EXPECT_THAT(s.derivative(1), Pointwise(DoubleNear(1e-14), tangent)) << axis;
    }
}

TEST(SegmentEdit, DifferentiatesToTheHighestOrder) {
    // With weights 2^j and only the first point off the origin, x = ((1 - t) / (1 + t))^31. Its derivatives at 0
    // follow from (1 - t^2) x' = -62 x.
    Segment s(31);
    for (int j = 0; j < 32; ++j) s.points[j] = {j == 0 ? 1.0 : 0.0, 0, 0, std::ldexp(1.0, j)};
    ASSERT_EQ(s.initialize(0, 0), 0);
    std::vector<double> x{1, -62};
    // Differentiating the equation r times at t = 0 gives x[r + 1] = -62 x[r] + r (r - 1) x[r -
    // 1], so x[2] is 62 * 62 = 3844. The values grow so large that the check below compares a
    // ratio.
    for (int r = 1; r < 31; ++r) x.push_back(-62 * x[r] + r * (r - 1) * x[r - 1]);
    EXPECT_NEAR(s.derivative(31)[0] / x[31], 1, 1e-3);
}

TEST(SegmentEdit, ReportsEachMisuseByItsCode) {
    EXPECT_EQ(smCreate(0), nullptr);
    EXPECT_EQ(smCreate(32), nullptr);
    EXPECT_EQ(smTranslate(nullptr, 0, 0, 0), 1);

    Segment s(3);
    EXPECT_EQ(smPreprocessAlternate(s.handle, 1, nullptr), 1);
    // The handle exists but has not been initialized, which has a code of its own.
    EXPECT_EQ(smTranslate(s.handle, 0, 0, 1), 2);
    const double decreasing[] = {1, 0, 0, 0, 1, 1, 1, 1};
    // A cubic segment lies between its fourth and fifth knots. Both are 1 here, so the knots are
    // in order but the segment has no length.
    const double empty[] = {0, 0, 0, 1, 1, 2, 2, 2};
    EXPECT_EQ(smCurve(s.handle, decreasing, s.pointers.data(), 0.5), 3);
    EXPECT_EQ(smCurve(s.handle, empty, s.pointers.data(), 1), 4);
    EXPECT_EQ(s.initialize(1.5, 0), 5);
    EXPECT_EQ(smCurve(s.handle, s.knots.data(), nullptr, 0.5), 6);
    for (const std::int16_t order : {-1, 4, 40}) EXPECT_EQ(s.initialize(0.5, order), 7);
    EXPECT_EQ(s.initialize(0.5, 3), 8);
    EXPECT_EQ(smScale(s.handle, 2, 2, 2), 9);
    EXPECT_EQ(smRotate(s.handle, 0, 90), 11);
    // Rotation about axis 0 was refused with 11 until this call. After it, axis 3, outside 0 to 2,
    // gets its own code.
    EXPECT_EQ(smConstraints(s.handle, 1, ~0b1100), 0);
    EXPECT_EQ(smRotate(s.handle, 3, 90), 10);
}

}  // namespace
