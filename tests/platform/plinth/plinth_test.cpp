/*
 * Checks the linear algebra, ownership, reporting and threading basics against small results
 * worked by hand. Points are rows multiplied from the left, so in a product the left matrix acts
 * first, while an edit such as translate acts before what the matrix already holds. The report
 * sink, its channels and the thread pool are shared by the whole process, so the report test
 * restores what it changes and the pool tests run jobs from inside jobs and from two threads at
 * once.
 */
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <plinth/Reference.h>
#include <plinth/ThreadPool.h>
#include <plinth/report.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <thread>

using namespace skLinear;

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;

TEST(AffineMatrix, EditsActFirstAndProductsActLast) {
    const AffineMatrix turn = AffineMatrix().rotateZ(kQuarterTurn);
    const AffineMatrix shift = AffineMatrix().translate({1, 0, 0});
    EXPECT_EQ(shift.data()[12], 1);
    // The edit shifts first, (1, 0, 0) to (2, 0, 0), and the turn then gives (0, 2, 0). The
    // product below turns to (0, 1, 0) first and then shifts to (1, 1, 0).
    EXPECT_TRUE(equivalent(Point(1, 0, 0) * AffineMatrix(turn).translate({1, 0, 0}), Point(0, 2, 0)));
    EXPECT_TRUE(equivalent(Point(1, 0, 0) * (turn * shift), Point(1, 1, 0)));
    EXPECT_EQ(Vector::y * shift, Vector::y);
    // The later edit acts first: (3, 3) shifts to (2, 1), then scales to (4, 4).
    EXPECT_EQ(Point2(3, 3) * AffineMatrix2().scale(2, 4).translate(-1, -2), Point2(4, 4));
    EXPECT_EQ(Point2(4, 4) * AffineMatrix2().scale(2, 4).translate(-1, -2).inverse(), Point2(3, 3));

    // A perspective divides by z; its translation is in values 12 to 15.
    ProjMatrix perspective;
    perspective[2][3] = 1;
    const double translation[] = {1, 2, 3, 0};
    std::copy(translation, translation + 4, perspective.data() + 12);
    // The sums are (3, 6, 5) with the divisor z = 2. The 0 copied into value 15 keeps the divisor
    // at z alone.
    EXPECT_EQ(Point(2, 4, 2) * perspective, Point(1.5, 3, 2.5));
}

TEST(AffineMatrix, TurnsOneDirectionOntoAnother) {
    const Normal from(1, 2, 3);
    // Opposite directions leave the axis of the turn open, and nearly opposite ones leave it badly
    // determined.
    for (const Normal& to : {Normal(-2, 1, 5), from, -from, Normal(-1, -2, -3 + 1e-12)}) {
        const AffineMatrix m = AffineMatrix().rotate(from, to);
        EXPECT_TRUE(equivalent(from * m, to, 1e-14));
        // A reflection would also carry one direction onto the other, but with determinant -1.
        EXPECT_NEAR(m.determinant(), 1, 1e-14);
    }
}

TEST(AffineMatrix, InvertsASkewLeftHandedFrameAndKeepsPlanesOnTheirPoints) {
    // The axes have the determinant 0 * 3 - 2 * 3 = -6, so the frame is left-handed.
    AffineMatrix m = AffineMatrix().setFrame({5, 6, 7}, {0, 2, 0}, {1, 1, 0}, {0, 1, 3});
    EXPECT_LT(m.determinant(), 0);
    EXPECT_TRUE(equivalent(m * m.inverse(), AffineMatrix::identity));

    const Plane plane({0, 0, 1}, {1, 1, 1});
    EXPECT_NEAR(plane.calculateD(), -1 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR((plane * m).signedDistance(Point(1, 0, 0) * m), 0, 1e-14);
    // (1, 1, 1) lies on the normal's side before the mapping and must stay there, although the
    // frame mirrors.
    EXPECT_GT((plane * m).signedDistance(Point(1, 1, 1) * m), 0);
    // Scaling by 0 edits m itself into a singular matrix, which is also passed as the place for
    // the result.
    EXPECT_FALSE(m.scale(1, 0, 1).inverse(m));
}

TEST(Normal, IsUnitUnlessZeroOrPromised) {
    EXPECT_EQ(Normal(0, 3, 0), Normal::y);
    EXPECT_FALSE(Normal(Vector::zero).isValid());
    // With the promise the vector is taken as it stands, so a length of 3 survives.
    EXPECT_EQ(Normal(Vector(0, 3, 0), Promise{}).length(), 3);

    // Lengths whose squares underflow or overflow.
    EXPECT_EQ(Normal(1e-200, 0, 0), Normal::x);
    EXPECT_EQ(Normal(0, -1e300, 0), -Normal::y);
    EXPECT_TRUE(equivalent(Normal(3e-170, 4e-170, 0), Normal(3, 4, 0), 1e-16));
    EXPECT_TRUE(equivalent(VectorFlt(3e-25f, 0, 4e-25f).normalized(), VectorFlt(0.6f, 0, 0.8f), 1e-7));
    for (const double bad : {INFINITY, NAN}) EXPECT_EQ(Normal(bad, 1, 0), Vector::zero) << bad;
}

struct Mortal : sk::ImplBase, sk::ReferenceCount {
    explicit Mortal(int& counter) : deaths(counter) {}
    ~Mortal() override { ++deaths; }
    int& deaths;
};

TEST(Ownership, AMovedHolderIsAViewAndTheLastReferenceDeletes) {
    int deaths = 0;
    {
        sk::Holder<Mortal> owner(std::make_unique<Mortal>(deaths));
        sk::Reference<Mortal> reference = new Mortal(deaths);
        {
            // The move hands over only a view: the object outlives it and goes with the first
            // holder.
            const sk::Holder<Mortal> view = std::move(owner);
            const sk::Reference<const Mortal> second = reference;
            EXPECT_EQ(&*view, &*owner);
        }
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(Reports, DebugChannelsAreSilentUntilEnabled) {
    // Static, so that the sink can reach it without a capture.
    static std::string heard;
    rptSetSink([](const char* text) { heard += text; });
    rptDebug(7, "a");
    rptEnableChannel(7);
    rptDebug(7, "b%d", 1);
    // Errors need no channel, and a text this long must arrive uncut.
    rptError("%s", std::string(5000, 'c').c_str());
    rptEnableChannel(7, false);
    rptSetSink(nullptr);
    EXPECT_EQ(heard, "b1" + std::string(5000, 'c'));
}

/// Adds the numbers below 1001.
struct Sum : skUtil::ThreadedAlg {
    // One slot for each part, so parts running at once never write to the same sum and need no
    // lock.
    void prepare(int parts) override { sums.assign(parts, 0); }
    void run(int part, int parts) override {
        // The last part exists however few threads there are, so a failing job throws on any
        // machine.
        if (fails && part == parts - 1) throw std::runtime_error("part failed");
        const auto [begin, end] = share(1001, part, parts);
        for (std::size_t i = begin; i < end; ++i) sums[part] += i;
    }
    void finalize() override { total = std::accumulate(sums.begin(), sums.end(), std::size_t{0}); }

    bool fails = false;
    std::vector<std::size_t> sums;
    std::size_t total = 0;
};

/// Runs a `Sum` in each of its parts.
struct Nested : skUtil::ThreadedAlg {
    void prepare(int parts) override { totals.assign(parts, 0); }
    void run(int part, int) override {
        Sum inner;
        // Every part waits here for a job on the same pool, which would hang if the inner job
        // needed a thread that is itself waiting.
        skUtil::ThreadPool::get().run(inner);
        totals[part] = inner.total;
    }

    std::vector<std::size_t> totals;
};

TEST(ThreadPool, RunsJobsWithinJobs) {
    Nested job;
    skUtil::ThreadPool::get().run(job);
    EXPECT_EQ(job.totals, std::vector<std::size_t>(skUtil::ThreadPool::get().threadCount(), 500500u));
}

TEST(ThreadPool, ServesTwoHostThreadsAndPassesExceptionsOn) {
    const auto host = [] {
        for (int i = 0; i < 100; ++i) {
            Sum job;
            // Jobs 0, 10, 20 and so on fail, so the jobs after them also show that the pool still
            // works once an exception has passed through.
            job.fails = i % 10 == 0;
            if (job.fails) {
                EXPECT_THROW(skUtil::ThreadPool::get().run(job), std::runtime_error);
                continue;
            }
            skUtil::ThreadPool::get().run(job);
            EXPECT_EQ(job.total, 500500u);
        }
    };
    std::thread other(host);
    host();
    other.join();
}

}  // namespace
