/*
 * Fills reflectance tables from several models, two of which read their data from files. A cell is
 * indexed by the view's polar angle, the light's polar angle and the view's azimuth. Each function
 * first has begin clear the albedo and check the table size, then gives tabulate a model that
 * turns a cell's directions into a pixel, while tabulate adds up the albedo. Only phong spreads
 * the rows over threads.
 */
#include <quillory/reflectance.h>

#include "reflectance_files.h"

#include <plinth/Point.h>
#include <plinth/ThreadPool.h>
#include <plinth/report.h>

#include <algorithm>

using namespace skLinear;
using std::numbers::pi;

namespace {

constexpr std::size_t kRows = kReflectanceTableSize[0];
constexpr std::size_t kAzimuths = kReflectanceTableSize[2];
constexpr double kCells = kRows * kRows * kAzimuths;
// Polar angles cover 0 to pi in 100 steps; the 200 azimuths use the same step and so cover the
// full circle.
constexpr double kStep = pi / kRows;

/// How a model turns an index into an angle. The two round differently, which decides the cells on the horizon.
using Angle = double (*)(std::size_t);
double stepped(std::size_t index) { return index * kStep; }
double divided(std::size_t index) { return index * pi / kRows; }

/// The directions of one cell.
struct Cell {
    double viewAngle, lightAngle;
    Vector view, light, normal;

    Vector half() const { return (view + light).normalized(); }
    // Rounding can push the product of two unit vectors just past 1, where acos has no value; the
    // clamp prevents that.
    double halfAngle() const { return std::acos(std::clamp(dot(normal, half()), -1.0, 1.0)); }
    /// `w` in the frame whose z is the normal and whose y is the y axis.
    Vector local(const Vector& w) const { return {w[0] * normal[2] - w[2] * normal[0], w[1], dot(w, normal)}; }
};

ReflectancePixel grey(double value) { return {value, value, value}; }

/// Sets each cell of rows [first, last) to `model(cell, old value)`; returns the albedo of those rows.
template <class Model>
ReflectancePixel tabulate(ReflectanceTable& table, Angle angle, Model model, std::size_t first = 0,
                          std::size_t last = kRows) {
    // One table of cosines and sines serves all three indices, since they share the same step.
    Vector2 circle[kAzimuths];
    for (std::size_t k = 0; k < kAzimuths; ++k) circle[k] = {std::cos(angle(k)), std::sin(angle(k))};

    ReflectancePixel albedo{};
    for (std::size_t i = first; i < last; ++i) {
        for (std::size_t j = 0; j < kRows; ++j) {
            // The light lies in the xz plane and the normal halfway between it and z. So z is the
            // mirror direction of the light, and the view's polar angle is measured from there.
            Cell cell{angle(i),
                      angle(j),
                      {},
                      {circle[j][1], 0, circle[j][0]},
                      {std::sin(angle(j) / 2), 0, std::cos(angle(j) / 2)}};
            // The two sines and three steps are the size of the cell in the integral over the
            // angles; row 0 of either polar angle therefore adds nothing.
            const double weight = circle[i][1] * circle[j][1] * kStep * kStep * kStep;
            for (std::size_t k = 0; k < kAzimuths; ++k) {
                cell.view = {circle[i][1] * circle[k][0], circle[i][1] * circle[k][1], circle[i][0]};
                ReflectancePixel& pixel = table[{i, j, k}];
                pixel = model(cell, pixel);
                for (int c = 0; c < 3; ++c) albedo[c] += weight * pixel[c] * pixel[c];
            }
        }
    }
    return albedo;
}

/// Clears the albedo and says whether the table can be filled.
bool begin(const ReflectanceTable& table, ReflectancePixel& albedo) {
    // Cleared before the size check, so a caller sees zero albedo after any failure.
    albedo = {};
    if (table.sizes() == kReflectanceTableSize) return true;
    rptError("a reflectance table must have 100 x 100 x 200 cells\n");
    return false;
}

double gaussianLobe(double angle, double width) {
    return std::exp(-angle * angle / (width * width)) / (4 * pi * width * width);
}

// Computes the Phong table in parallel. Each part fills its own rows and its own entry of `mSums`,
// so parts need no lock, but prepare has to size `mSums` before any of them runs.
class PhongAlg : public skUtil::ThreadedAlg {
public:
    PhongAlg(int exponent, ReflectanceTable& table) : mExponent(exponent), mTable(table) {}

    void prepare(int parts) override { mSums.assign(parts, {}); }

    void run(int part, int parts) override {
        const float normalisation = static_cast<float>(static_cast<float>(mExponent + 1.0) / (2 * pi));
        const auto model = [&](const Cell& cell, const ReflectancePixel&) {
            // This is the cosine between the view and the light mirrored at the normal. That
            // mirror direction is z, so apart from rounding the value depends on the view's polar
            // angle alone.
            const double b = dot(cell.view, cell.normal * (2 * dot(cell.normal, cell.light)) - cell.light);
            return grey(b > epsilonTolFlt ? normalisation * (mExponent == 2 ? b * b : std::pow(b, mExponent)) : 0);
        };
        const auto [first, last] = share(kRows, part, parts);
        mSums[part] = tabulate(mTable, stepped, model, first, last);
    }

    ReflectancePixel albedo() const {
        double total = 0;
        // All channels are grey, so the first one is enough.
        for (const ReflectancePixel& sum : mSums) total += sum[0];
        return grey(total);
    }

private:
    int mExponent;
    ReflectanceTable& mTable;
    std::vector<ReflectancePixel> mSums;
};

/// The pixel of a parabolic map for a direction in the normal's frame.
const std::uint8_t* lookUp(const reflectance::Image& image, const Vector& direction) {
    constexpr int side = reflectance::kImageSide;
    const double d = 1 / (2 * (direction[2] + 1));
    // Keeps the index within 0 to 255; a value that is not a number fails `t > 0` and gives 0.
    const auto index = [](double t) { return t > 0 ? static_cast<int>(std::min(t * side, side - 1.0)) : 0; };
    // The normal itself maps to the middle, row and column 128. A direction along x on the horizon
    // gives 0.5 + 0.875 * 0.5 = 0.9375, column 240, so the hemisphere stays clear of the image's
    // edge. Rows count downwards, hence the `1 -` for y.
    return &image[(index(1 - (0.5 + 0.875 * direction[1] * d)) * side + index(0.5 + 0.875 * direction[0] * d)) * 3];
}

}  // namespace

void blinn(double roughness, double f, ReflectanceTable& table, ReflectancePixel& albedo) {
    if (!begin(table, albedo)) return;
    // Keeps the width above zero, because the lobe divides by its square.
    const double m = std::clamp(roughness, 1e-6, 0.999);
    double sum = 0;
    tabulate(table, stepped, [&](const Cell& cell, const ReflectancePixel&) {
        const double cosine = dot(cell.half(), cell.light);
        if (dot(cell.normal, cell.light) < epsilonTol || cosine < epsilonTol) return grey(0);
        const double grazing = (1 - cosine) * (1 - cosine) * (1 - cosine);
        // The last factor goes from 1 - f at cosine 1 to 1 as the cosine nears 0.
        const double value = std::max(gaussianLobe(cell.halfAngle(), m) * ((1 - grazing) * (1 - f) + grazing), 0.0);
        sum += value;
        return grey(value);
    });
    // The first pass only gathers the sum. The second scales the cells so that their mean is 1 and
    // yields the albedo of the final values; an all-zero table stays zero instead of dividing by
    // zero.
    const double scale = sum > 0 ? kCells / sum : 0;
    albedo = tabulate(table, stepped, [&](const Cell&, const ReflectancePixel& old) { return grey(old[0] * scale); });
}

void kaykajiya(double exponent, ReflectanceTable& table, ReflectancePixel& albedo) {
    if (!begin(table, albedo)) return;
    albedo = tabulate(table, divided, [&](const Cell& cell, const ReflectancePixel&) {
        const double b = std::cos(cell.viewAngle - cell.lightAngle);
        // A negative base has no real power for a fractional exponent, so those cells are set to
        // zero.
        return grey(b < 0 ? 0 : std::pow(b, exponent));
    });
}

void phong(int exponent, ReflectanceTable& table, ReflectancePixel& albedo) {
    if (!begin(table, albedo)) return;
    PhongAlg job(exponent, table);
    skUtil::ThreadPool::get().run(job);
    albedo = job.albedo();
}

void sigma(double width, ReflectanceTable& table, ReflectancePixel& albedo) {
    if (!begin(table, albedo)) return;
    albedo = tabulate(table, stepped, [&](const Cell& cell, const ReflectancePixel&) {
        return grey(dot(cell.normal, cell.view) >= 0 ? gaussianLobe(cell.halfAngle(), width) : 0);
    });
}

void lafortune(const char* path, ReflectanceTable& table, ReflectancePixel& albedo) {
    if (!begin(table, albedo)) return;
    const auto lobes = reflectance::readLobes(path ? path : "");
    // When the file cannot be read the table keeps its old contents and the albedo stays zero.
    if (!lobes) return;
    albedo = tabulate(table, divided, [&](const Cell& cell, ReflectancePixel pixel) {
        const Vector v = cell.local(cell.view), l = cell.local(cell.light);
        if (v[2] < 0) return grey(0);
        for (const reflectance::Lobe& lobe : *lobes) {
            for (int c = 0; c < 3; ++c) {
                const double s = lobe.tangential[c] * (v[0] * l[0] + v[1] * l[1]) + lobe.normal[c] * v[2] * l[2];
                // Lobes add to what the cell already holds, so the table's earlier contents matter
                // here. Negative sums become 0 before the power is taken.
                pixel[c] += std::pow(std::max(s, 0.0), lobe.exponent[c]) * v[2];
            }
        }
        return pixel;
    });
}

void mccool(const char* prefix, const double* scale, ReflectanceTable& table, ReflectancePixel& albedo) {
    if (!begin(table, albedo)) return;
    const std::string stem = prefix ? prefix : "";
    const auto p = reflectance::readImage(stem + "p.ppm");
    const auto q = reflectance::readImage(stem + "q.ppm");
    const auto h = reflectance::readImage(stem + "h.ppm");
    // All three images are tried before this check, so each unreadable one gets its own report.
    if (!p || !q || !h) return;
    albedo = tabulate(table, divided, [&](const Cell& cell, ReflectancePixel pixel) {
        // The view, light and half vector are expressed relative to the normal, because the images
        // are indexed that way.
        const Vector view = cell.local(cell.view), half = cell.local(cell.half());
        if (view[2] < 0) return grey(0);
        const auto *lit = lookUp(*p, cell.local(cell.light)), *seen = lookUp(*p, view);
        const auto *gloss = lookUp(*q, half), *highlight = lookUp(*h, half);
        for (int c = 0; c < 3; ++c)
            pixel[c] = scale[c] * lit[c] * seen[c] * gloss[c] * view[2] / 2550 + 0.25 * scale[3] * highlight[c];
        return pixel;
    });
}
