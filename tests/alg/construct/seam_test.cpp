/*
 * Sews seams on small sample shapes, mainly a cylinder of radius 10, and measures the strips and
 * stitches that come out. The fixture holds two sides and a rail, which a test may swap before
 * sewn() loads them, runs the stitching and checks its status. Results are read back as geometry:
 * stitch tubes become the centres of their ends, and positions become arc lengths from the rail,
 * negative on side A. The last test compares parameter sets alone, style by style.
 */
#include "FaceFixtures.h"

#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <quillory/AutoStitch.h>

namespace {

using namespace fixtures;
using namespace skVek;
using nk::Vec3;
using P = AutoStitchParameters;

/// The centres of a tube's ends.
struct Stitch {
    Vec3 from, to;
};

std::vector<Stitch> stitchesOf(const skNK::NKSharedHandle<nk_shell>& shell) {
    std::vector<Stitch> stitches;
    for (const nk_face* face : nk::ring(shell ? shell->first : nullptr)) {
        const nk::Surface tube = nk::flatten(face->surface);
        const auto centre = [&](double u) {
            // Two points half a turn apart in v lie opposite each other on the tube, so their mean
            // cancels the radius and leaves a point on the axis.
            return (tube.point(tube.domain().at(u, 0)) + tube.point(tube.domain().at(u, 0.5))) / 2;
        };
        stitches.push_back({centre(0), centre(1)});
    }
    return stitches;
}

/// A seam up the generator at (10, 0) of a cylinder, from z = 0 to 20. Side A is the quarter with y < 0.
class Seam : public testing::Test {
protected:
    // Status 0 stands for success. A wrong status is reported without ending the test, and the
    // seam still comes back. The lists borrow their pointers from the fixture, and a side that was
    // reset goes in as a null entry.
    AutoStitch sewn(const P& parameters, int status = 0) {
        AutoStitch seam(parameters);
        std::vector<nk_ob*> sideA{mSideA.get()}, sideB{mSideB.get()};
        std::vector<nk_curve*> rail{mRail.get()};
        std::vector<int> flags{0};
        seam.loadSideA(sideA, flags);
        seam.loadSideB(sideB, flags);
        seam.loadRail(rail, flags);
        EXPECT_EQ(seam.doStitching(), status);
        return seam;
    }

    // Arc length round the cylinder from the rail's angle 0, whatever the point's height off the
    // surface: an angle of -0.1 gives -1, on side A.
    static double fromRail(const Vec3& p) { return 10 * std::atan2(p.y, p.x); }

    nk::Owned<nk_surface> mSideA = record(restricted(cylinder(10, 20), nk::Direction::U, {3, 4}));
    nk::Owned<nk_surface> mSideB = record(restricted(cylinder(10, 20), nk::Direction::U, {0, 1}));
    nk::Owned<nk_curve> mRail = curveRecord(nk::line({10, 0, 0}, {10, 0, 20}));
};

TEST_F(Seam, EachStyleHasItsParts) {
    const struct {
        int style;
        bool seamA, seamB;
        std::size_t stitchesA, stitchesB;
    } cases[] = {{1, true, true, 18, 18},
                 {2, true, true, 0, 0},
                 {3, true, true, 18, 17},
                 {4, true, false, 18, 0},
                 {5, false, false, 18, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        P parameters;
        parameters.mSeamStyle = c.style;
        AutoStitch seam = sewn(parameters);
        EXPECT_EQ(bool(seam.sideASeam()), c.seamA);
        EXPECT_EQ(bool(seam.sideBSeam()), c.seamB);
        EXPECT_EQ(seam.sideBTrimCurves().size(), c.seamB);
        EXPECT_FALSE(seam.sideASeamFace());
        EXPECT_EQ(stitchesOf(seam.sideAStitches()).size(), c.stitchesA);
        EXPECT_EQ(stitchesOf(seam.sideBStitches()).size(), c.stitchesB);
        for (const Stitch& stitch : stitchesOf(seam.sideAStitches())) {
            EXPECT_NEAR(fromRail(stitch.from), -1, 1e-3);
            // In style 3 the side A stitches cross the rail, from 1 before it to 0.25 beyond; in
            // styles 1, 4 and 5 both ends stay 1 away.
            EXPECT_NEAR(fromRail(stitch.to), c.style == 3 ? 0.25 : -1, 1e-3);
        }
        for (const Stitch& stitch : stitchesOf(seam.sideBStitches())) EXPECT_NEAR(fromRail(stitch.from), 1, 1e-3);
    }
}

TEST_F(Seam, TheStripHasTheSizesAskedFor) {
    P parameters;
    parameters.mValue1 = 2;
    parameters.mValue2 = 0.5;
    parameters.mValue3 = 3;
    parameters.mValue4 = 0.4;
    parameters.mValue5 = 0.3;
    parameters.mValue6 = 0.8;
    parameters.mFlowControl.loadParameters(2, 4, 0);
    parameters.mUseRange = true;
    parameters.mRangeEnd = 0.5;
    AutoStitch seam = sewn(parameters);
    // Turns a distance along the surface and a height above it into a point: distance 5 is 0.5
    // radians at radius 10.
    const auto at = [](double distance, double height, double z) {
        return Vec3{(10 + height) * std::cos(distance / 10), (10 + height) * std::sin(distance / 10), z};
    };
    for (const double hand : {-1, 1}) {
        const nk::SurfaceProjector strip(nk::flatten((hand < 0 ? seam.sideASeam() : seam.sideBSeam()).get()));
        for (const nk::Vec2 p : {nk::Vec2{0.2, 0.2}, {0.5, 0.5}, {1.2, 0.5}, {2, 0.3}, {3.5, 0.25}})
            EXPECT_LT(strip.closest(at(hand * p.x, p.y, 3)).distance, 1.5e-3) << p.x;
        EXPECT_GT(strip.surface().normal(strip.surface().domain().mid()).x, 0.5);
        const nk::Spline edge = nk::flatten((hand < 0 ? seam.sideATrimCurves() : seam.sideBTrimCurves()).at(0)->first);
        // The rail is 20 long, so a range end of 0.5 puts the end of this edge at z = 10, while
        // its start is expected 5 below the rail.
        EXPECT_TRUE(isNear(edge.startPoint(), at(hand * 5, 0, -5), 1e-3));
        EXPECT_TRUE(isNear(edge.endPoint(), at(hand * 5, 0, 10), 1e-3));
    }
}

TEST_F(Seam, TheStitchesHaveTheSizesAskedFor) {
    P parameters;
    parameters.mSeamStyle = 5;
    parameters.mStitchSideB = false;
    parameters.mValue7 = 0.2;
    parameters.mValue8 = 1.6;
    parameters.mValue9 = 0.4;
    parameters.mValue10 = 30;
    parameters.mFlag11 = true;
    parameters.mValue12 = 0.25;
    const auto shell = sewn(parameters).sideAStitches();
    EXPECT_TRUE(isValid(shell.get()));
    const std::vector<Stitch> stitches = stitchesOf(shell);
    ASSERT_EQ(stitches.size(), 9u);
    EXPECT_NEAR((stitches[1].from.z + stitches[1].to.z) / 2, 3.5, 1e-6);
    // mValue8 less mValue7 leaves 1.4 between the end centres. Tilted by 30 degrees, that is 1.4
    // cos 30 = 1.212 along z and 1.4 sin 30 = 0.7 across, which the next check takes.
    EXPECT_NEAR(stitches[1].to.z - stitches[1].from.z, 1.4 * std::sqrt(0.75), 1e-6);
    EXPECT_NEAR(std::abs(fromRail(stitches[1].to) - fromRail(stitches[1].from)), 0.7, 1e-3);

    const nk::Surface tube = nk::flatten(shell->first->surface);
    const nk::Vec2 crest = tube.domain().at(0.5, 0);
    EXPECT_NEAR(distance(tube.point(crest), tube.point(tube.domain().mid())), 0.2, 0.01);
    EXPECT_GT(tube.normal(crest).x, 0.9);
    // Adding 1 here moves the crest by a quarter of the 1.4 between the centres, 0.35. The same uv
    // is used on both tubes, which holds only while their domains agree.
    parameters.mValue11 += 1;
    const nk::Surface higher = nk::flatten(sewn(parameters).sideAStitches()->first->surface);
    EXPECT_NEAR(distance(higher.point(crest), tube.point(crest)), 1.4 / 4, 0.01);
}

TEST_F(Seam, TrimmedStripsHaveAHoleAtEachEndOfEachStitch) {
    mSideA = record(cylinder(10, 20));
    mSideB = record(cylinder(10, 20));
    mRail = curveRecord(circle(10, {0, 0, 10}));
    P parameters;
    parameters.mTrimSeams = true;
    parameters.mValue8 = 3;
    const AutoStitch seam = sewn(parameters);
    for (const auto& [face, shell] :
         {std::pair(seam.sideASeamFace(), seam.sideAStitches()), {seam.sideBSeamFace(), seam.sideBStitches()}}) {
        ASSERT_TRUE(face);
        EXPECT_TRUE(isValid(face.get()));
        // The closed rail, 62.8 long, takes 20 stitches here. One outer loop and a hole for either
        // end of each make 41, and the next check relies on the outer loop coming first.
        EXPECT_EQ(nk_count(face.get()), 1 + 2 * 20);
        EXPECT_EQ(nk_q_bnd_type(face->first->next), NK_INNER);
        const nk::SurfaceProjector strip(nk::flatten(face->surface));
        const nk::TrimRegion region(face.get());
        for (const auto& [from, to] : stitchesOf(shell)) {
            EXPECT_FALSE(region.contains(strip.closest(from).uv) || region.contains(strip.closest(to).uv));
            // Only 3 % along the stitch the strip must be whole again, so a hole that is too large
            // fails here.
            EXPECT_TRUE(region.contains(strip.closest(lerp(from, to, 0.03)).uv));
        }
    }
}

TEST_F(Seam, RefusesWhatCannotBeSewn) {
    const std::pair<void (*)(P&), int> cases[] = {
        {[](P& p) { p.mValue7 = 0; }, 4},
        {[](P& p) { p.mSeamStyle = 6; }, 4},
        {[](P& p) { p.mValue5 = 2; }, 3},
        {[](P& p) { p.mValue8 = 0.05; }, 3},
        {[](P& p) { p.mUseRange = true, p.mRangeEnd = -1; }, 1},
    };
    for (const auto& [set, status] : cases) {
        P parameters;
        set(parameters);
        EXPECT_FALSE(sewn(parameters, status).sideASeam());
    }
    // From here on the fixture's own sides and rail are replaced, so cases that need the cylinder
    // must come before.
    mSideA = record(parallelogram({-9, -9, 0}, {9, -9, 0}, {-9, 9, 0}));
    mSideB = record(parallelogram({-9, -9, 0}, {9, -9, 0}, {-9, 9, 0}));
    mRail = curveRecord(circle(1.5));
    sewn({}, 3);
    mSideA.reset();
    sewn({}, 2);
}

TEST(SeamParameters, CompareWhatTheirStyleUses) {
    const struct {
        void (*change)(P&);
        // The styles, in rising order, under which the change makes two otherwise equal sets
        // differ. It is empty for mValue12 and mRangeEnd, since mFlag11 and mUseRange are not
        // turned on here.
        std::string styles;
    } cases[] = {
        {[](P& p) { p.mStitchSideA = false; }, "1345"},
        {[](P& p) { p.mValue1 = 2; }, "1245"},
        {[](P& p) { p.mValue4 = 2; }, "123"},
        {[](P& p) { p.mValue6 = 2; }, "14"},
        {[](P& p) { p.mValue8 = 2; }, "1345"},
        {[](P& p) { p.mFlag7 = true; }, "3"},
        {[](P& p) { p.mValue12 = p.mRangeEnd = 2; }, ""},
        {[](P& p) { p.mFlowControl.loadParameters(0, 1, 0); }, "1234"},
    };
    for (const auto& [change, styles] : cases) {
        std::string differing;
        for (int style = 1; style <= 5; ++style) {
            P a, b;
            a.mSeamStyle = style;
            b = a;
            change(b);
            if (a != b) differing += std::to_string(style);
        }
        EXPECT_EQ(differing, styles);
    }
}

}  // namespace
