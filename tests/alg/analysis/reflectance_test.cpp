/*
 * Fills a reflectance table from analytic models and from files, then compares single entries,
 * sums and albedos with values known in closed form. The fixture gives each test its own table and
 * a temporary folder for input files, and counts error reports through a sink that is removed
 * afterwards.
 */
#include <quillory/reflectance.h>

#include <plinth/report.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

namespace {

using std::numbers::pi;

class Reflectance : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        // The counter is static because the sink's lambda captures nothing, so its value outlives
        // a test and must be reset here.
        errors = 0;
        rptSetSink([](const char*) { ++errors; });
    }
    void TearDown() override {
        rptSetSink(nullptr);
        std::filesystem::remove_all(folder);
    }

    std::string file(const std::string& name, const std::string& content) const {
        std::ofstream(folder + name, std::ios::binary) << content;
        return folder + name;
    }
    // The header says 4 by 4 whatever the number of bytes. The default fills 256 by 256 pixels of
    // three bytes.
    static std::string image(unsigned char byte, int bytes = 256 * 256 * 3) {
        return "P6\n4 4\n255\n" + std::string(bytes, byte);
    }
    double red(std::size_t i, std::size_t j, std::size_t k) { return table[{i, j, k}][0]; }

    static inline int errors = 0;
    const std::string folder = testing::TempDir() + "reflectance" + std::to_string(std::random_device()()) + "/";
    ReflectanceTable table{kReflectanceTableSize};
    ReflectancePixel albedo{};
};

TEST_F(Reflectance, AnalyticModelsHaveTheirKnownValues) {
    kaykajiya(1, table, albedo);
    EXPECT_NEAR(albedo[1], 13.560364, 1e-5);

    // The mirror direction is z, so the albedo is (3 / 2 pi)^2 * 2 pi * 2 * the integral of cos^4 sin, 1/5.
    phong(2, table, albedo);
    // The first index steps by pi / 100, so 25 is 45 degrees, where the squared cosine is 1/2.
    EXPECT_NEAR(red(25, 70, 13), 3 / (2 * pi) / 2, 1e-7);
    EXPECT_NEAR(albedo[2], 9 / (5 * pi), 1e-3);

    sigma(0.5, table, albedo);
    // Index 20 is pi / 5, whose square is the exponent. Index 60 is past 90 degrees and must give
    // 0.
    EXPECT_NEAR(red(20, 0, 7), std::exp(-pi * pi / 25) / pi, 1e-12);
    EXPECT_EQ(red(60, 0, 0), 0);
}

TEST_F(Reflectance, BlinnHasMeanOneAtAnyRoughness) {
    for (const double roughness : {-1.0, 0.3}) {
        blinn(roughness, 0.4, table, albedo);
        double sum = 0;
        for (const ReflectancePixel& pixel : table) sum += pixel[0];
        // The table has two million entries, so a mean of 1 gives this sum. A negative roughness
        // has to keep it too.
        EXPECT_NEAR(sum, 2e6, 1e-3) << roughness;
    }
}

TEST_F(Reflectance, LafortuneAddsItsLobesWhateverTheirNames) {
    // One entry above the horizon, where the lobe's 1 must be added to give 6, and one below it,
    // which must be cleared to 0.
    table[{0, 0, 1}][0] = table[{99, 0, 0}][0] = 5;
    lafortune(file("lobes", "1\n" + std::string(10000, 'n') + " 0 0 0 1 1 1 1 1 1").c_str(), table, albedo);
    EXPECT_NEAR(red(0, 0, 0), 1, 1e-12);
    EXPECT_NEAR(red(0, 50, 0), 0.353553, 1e-6);
    EXPECT_NEAR(red(0, 0, 1), 6, 1e-12);
    EXPECT_EQ(red(99, 0, 0), 0);
}

TEST_F(Reflectance, McCoolMultipliesUnsignedPixels) {
    file("p.ppm", image(200));
    file("q.ppm", image(10));
    file("h.ppm", image(255));
    const double scale[] = {1, 2, 3, 4};
    mccool(folder.c_str(), scale, table, albedo);
    // Bytes such as 200 and 255 would turn negative if read as signed characters. The second
    // channel takes the second scale, 2.
    EXPECT_NEAR((table[{0, 0, 0}][1]), 2 * 200 * 200 * 10 / 2550.0 + 255, 1e-9);
}

TEST_F(Reflectance, BadFilesLeaveTheTableAlone) {
    std::fill(table.begin(), table.end(), ReflectancePixel{7, 7, 7});
    albedo = {1, 1, 1};
    // No count, a count without lobes, a negative count, too few numbers, and a last value that is
    // no number.
    for (const char* text : {"", "6", "-1", "1 name 1 2 3", "1 name 1 2 3 4 5 6 7 8 x"})
        lafortune(file("lobes", text).c_str(), table, albedo);
    lafortune((folder + "missing").c_str(), table, albedo);

    file("p.ppm", image(1, 1000));
    file("q.ppm", "P6 wide");
    const double scale[] = {1, 1, 1, 1};
    mccool(folder.c_str(), scale, table, albedo);

    // Six reports come from the lobe files and three from the images: one too short, one with a
    // broken header, one absent. The albedo is still zeroed, unlike the table.
    EXPECT_EQ(errors, 9);
    EXPECT_EQ(albedo, ReflectancePixel{});
    EXPECT_EQ(std::count(table.begin(), table.end(), ReflectancePixel{7, 7, 7}), 2000000);
}

}  // namespace
