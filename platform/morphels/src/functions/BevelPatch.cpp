#include "functions/BevelPatch.h"

#include <map>

namespace morphels {
namespace {

void extend(Indices& list, IndexSpan more) { list.insert(list.end(), more.begin(), more.end()); }

void fillWithOneFace(Editor& editor, std::span<const GapSide> sides) {
    Indices corners;
    for (const GapSide& side : sides) {
        extend(corners, side.across);
        extend(corners, side.onward);
    }
    addFaceWithoutRepeats(editor, corners);
}

void fillWithLadder(Editor& editor, const GapSide& a, const GapSide& b) {
    const std::size_t segments = a.across.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Indices corners{a.across[i], a.across[i + 1]};
        if (i + 1 == segments) extend(corners, a.onward);
        corners.insert(corners.end(), {b.across[segments - i - 1], b.across[segments - i]});
        if (i == 0) extend(corners, b.onward);
        addFaceWithoutRepeats(editor, corners);
    }
}

/// A grid of quads in each corner of the gap, reaching to the middle of the two sides there. With an odd number of
/// segments, a row of quads lies between neighbouring grids and one face in the centre.
class Dome {
public:
    Dome(Editor& editor, std::span<const GapSide> sides)
        : editor_(editor), sides_(sides), segments_(sides.front().across.size() - 1), half_(segments_ / 2) {
        // How far beyond the sides' middles an eighth of a sphere rises, against their rise over its corners.
        constexpr double kRise = 0.76732698797896;
        Vec3 middles;
        Vec3 corners;
        for (const GapSide& side : sides) {
            middles += side.profile.at(0.5) / static_cast<double>(sides.size());
            corners += lerp(side.profile.start, side.profile.end, 0.5) / static_cast<double>(sides.size());
        }
        bulge_ = (middles - corners) * kRise;
        top_ = middles + bulge_;
    }

    void build() {
        Indices centre;
        for (std::size_t corner = 0; corner < sides_.size(); ++corner) {
            addGrid(corner);
            if (segments_ % 2 == 0) continue;
            const std::size_t next = after(corner);
            for (std::size_t j = 0; j < half_; ++j)
                editor_.addFace(Indices{vertex(corner, half_, j), vertex(next, j, half_), vertex(next, j + 1, half_),
                                        vertex(corner, half_, j + 1)});
            centre.push_back(vertex(corner, half_, half_));
        }
        addFaceWithoutRepeats(editor_, centre);
    }

private:
    std::size_t after(std::size_t side) const { return (side + 1) % sides_.size(); }
    std::size_t before(std::size_t side) const { return (side + sides_.size() - 1) % sides_.size(); }

    void addGrid(std::size_t corner) {
        for (std::size_t i = 0; i < half_; ++i) {
            for (std::size_t j = 0; j < half_; ++j) {
                Indices corners = i + j == 0 ? sides_[before(corner)].onward : Indices{vertex(corner, i, j)};
                corners.insert(corners.end(),
                               {vertex(corner, i + 1, j), vertex(corner, i + 1, j + 1), vertex(corner, i, j + 1)});
                editor_.addFace(corners);
            }
        }
    }

    /// From the start of side `corner`, `i` steps along it and `j` steps back along the side before.
    Index vertex(std::size_t corner, std::size_t i, std::size_t j) {
        if (j == 0) return sides_[corner].across[i];
        if (i == 0) return sides_[before(corner)].across[segments_ - j];
        if (2 * j == segments_ && i < j) return vertex(before(corner), j, i);
        if (2 * j == segments_) corner = 0;
        const auto [entry, isNew] = inner_.try_emplace({corner, i, j});
        const double step = 2.0 / static_cast<double>(segments_);
        if (isNew)
            entry->second =
                editor_.addVertex(pointAt(corner, step * static_cast<double>(i), step * static_cast<double>(j)));
        return entry->second;
    }

    /// The Coons patch between the halves of two sides and the ribs from their middles to the top.
    Vec3 pointAt(std::size_t corner, double u, double v) const {
        const BevelProfile& ahead = sides_[corner].profile;
        const BevelProfile& behind = sides_[before(corner)].profile;
        const auto rib = [&](const BevelProfile& side, double t) {
            return lerp(side.at(0.5), top_, t) + bulge_ * (t * (1 - t));
        };
        const Vec3 origin = lerp(ahead.start, behind.end, 0.5);
        return lerp(ahead.at(u / 2), rib(behind, u), v) + lerp(behind.at(1 - v / 2), rib(ahead, v), u) -
               lerp(lerp(origin, ahead.at(0.5), u), lerp(behind.at(0.5), top_, u), v);
    }

    Editor& editor_;
    std::span<const GapSide> sides_;
    std::size_t segments_;
    std::size_t half_;
    Vec3 top_;
    Vec3 bulge_;
    std::map<std::array<std::size_t, 3>, Index> inner_;
};

}  // namespace

Vec3 BevelProfile::at(double t) const {
    const Vec3 in = apex - start;
    const Vec3 out = end - apex;
    // The turn fades out with a short leg, whose direction rounding may have decided, differently in each image.
    const auto [shorter, longer] = std::minmax({length(in), length(out)});
    const double fade = 4 * shorter < longer ? 4 * shorter / longer : 1;
    const double turn = fade * std::atan2(length(cross(in, out)), dot(in, out));
    const double halfTurn = std::max(turn / 2, 1e-6);
    const auto weight = [&](double s) { return std::pow(std::sin(s * halfTurn) / std::sin(halfTurn), 2); };
    return lerp(lerp(start, end, t), apex - in * weight(1 - t) + out * weight(t), roundness);
}

void fillGap(Editor& editor, std::span<const GapSide> sides) {
    if (sides.size() == 1 || sides.front().across.size() == 2) return fillWithOneFace(editor, sides);
    if (sides.size() == 2) return fillWithLadder(editor, sides[0], sides[1]);
    Dome(editor, sides).build();
}

void addFaceWithoutRepeats(Editor& editor, Indices corners) {
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    if (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
    editor.addFace(corners);
}

}  // namespace morphels
