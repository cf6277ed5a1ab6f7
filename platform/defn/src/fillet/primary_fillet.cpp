/*
 * Builds the fillet between a floor and a wall, and gives its sections, its crease and the
 * curvature ratio of its profile. `qb_msf_init` stores the setup; `qb_msf_cenRail_bld` makes the
 * centre rail from it and then the surface, and sections computed later need that rail. The
 * surface comes from fitting the control points of the sections as functions of the rail's
 * parameter, after which its edges and middle are checked against the sheets and the sections
 * themselves.
 */
#include <defn/primary_fillet.h>

#include "fillet/CentreRail.h"
#include "fillet/header.h"
#include "fillet/section_shape.h"
#include "tools/LaidRail.h"

#include <defn/hermite.h>
#include <nk/fitter.h>
#include <nk/reshape.h>

#include <fstream>

namespace defn {

using namespace nk;

struct FilletSetup {
    Corner corner;
    Law radius;
    qb_msf_section_style style;
    double tolG1;

    SectionShape shapeFor(const Ball& ball) const { return shapeOf(style, ball.radius, corner.tolerance); }

    // The section runs along the floor towards the wall and leaves up the wall, away from the
    // floor. This order puts the floor at v = 0 and the wall at v = 1 in the surface, which
    // `meets` relies on.
    Spline section(const Ball& ball, const SectionShape& shape) const {
        const Vec3 floor = ball.floor.normal, wall = ball.wall.normal;
        return filletSection(corner.floor.normalSection(ball.floor, squaredTo(-wall, floor)),
                             corner.wall.normalSection(ball.wall, squaredTo(floor, wall)), shape);
    }
};

namespace {

/// The share of a tolerance that samples may use, since the error between them is a little larger.
constexpr double kMargin = 0.9;
constexpr int kMostSpans = 1024;

/// Makes a fillet's surface by fitting the paths of its sections' control points.
class FilletSkin {
public:
    // Both arguments are held by reference and must outlive the skin.
    FilletSkin(const FilletSetup& setup, const CentreRail& rail) : mSetup(setup), mRail(rail) {}

    /// Not `valid()` unless it meets floor and wall within both tolerances.
    Surface build() {
        // This must come first: it sets the basis, arc spans and leg weight that the fitting
        // reads.
        if (!survey()) return {};
        // Where two faces are out of step, no one surface is tangent to both: the smoothest that stays on them will do.
        const std::pair<double, bool> attempts[] = {{0.5, false}, {0.06, false}, {8, true}, {2, true}, {0.5, true}};
        // The first surface that passes the checks wins. With a tolerance of 0.01 the fits aim at
        // 0.005 and 0.0006, then, with tangency spared at joints, at 0.08, 0.02 and 0.005. A loose
        // aim can be tried because the checks on the sheets decide, not the error of the fit.
        for (const auto& [share, spareJoints] : attempts)
            if (Surface surface = fitted(share * mSetup.corner.tolerance, spareJoints); surface.valid()) return surface;
        return {};
    }

private:
    /// Fits to `tolerance`, and then halves the spans that miss the floor or the wall.
    Surface fitted(double tolerance, bool spareJoints) const {
        CurveFitOptions options{{.domain = mRail.range(), .degree = 5, .spans = 4, .maxSpans = kMostSpans}, tolerance};
        for (int round = 0; round < 5; ++round) {
            const auto fit = fitCurve(
                3 * mAcross.count(), [this](double u, double* row) { return sample(u, row); }, options);
            if (!fit) break;
            const Surface surface = surfaceOf(fit->spline);
            // Each span that fails gets a knot at its middle: with breakpoints 0, 0.5 and 1 and a
            // miss in the second span, 0.75 is added. The next round fits on these knots in place
            // of a tolerance.
            std::vector<double> knots = surface.u.breakpoints();
            const std::size_t before = knots.size();
            for (const int span : surface.u.nonEmptySpans())
                if (!isTrue(surface, surface.u.range(span), spareJoints)) knots.push_back(surface.u.range(span).mid());
            // No new knot means that every span passed. A wrong middle is not refined further but
            // ends this attempt.
            if (knots.size() == before) return hasTrueMiddle(surface) ? surface : Surface{};
            if (knots.size() > kMostSpans) break;
            options = {{.domain = mRail.range(), .degree = 5, .knots = std::move(knots)}};
        }
        return {};
    }

    /// Finds the basis that serves every section, and how short their end legs get.
    bool survey() {
        // The stations may need different numbers of arc spans. The largest is taken for the whole
        // fillet, since the rows can be fitted together only when they share one basis.
        double shortestLeg = kInfinity;
        for (const CentreRail::Station& station : mRail.stations()) {
            const Spline section = mSetup.section(station.ball, mSetup.shapeFor(station.ball));
            if (!section.valid()) return false;
            mArcSpans = std::max(mArcSpans, section.basis.spans());
            shortestLeg = std::min(shortestLeg, distance(section.cv(0), section.cv(1)));
        }
        const Spline first = sectionAt(mRail.range().lo);
        mAcross = first.basis;
        // An error e in an end leg of length L tilts the surface by about e / L. Magnifying the
        // leg by this weight makes an error of the position tolerance there equal to one of
        // `tolG1` in angle: 0.01, 0.001745 and a leg of 1 give about 5.7.
        mLegWeight = std::max(1.0, mSetup.corner.tolerance / (mSetup.tolG1 * shortestLeg));
        return first.valid();
    }

    // Fixes the arc spans in place of choosing them by tolerance, so that sections at different
    // parameters come out on the same basis. `sample` refuses one that does not.
    Spline sectionAt(double u) const {
        const auto ball = mRail.ballAt(u);
        if (!ball) return {};
        SectionShape shape = mSetup.shapeFor(*ball);
        shape.arcTolerance = 0;
        shape.arcSpans = mArcSpans;
        return mSetup.section(*ball, shape);
    }

    /// The end that the control point is next to, if any: such a leg is fitted magnified, since it sets the normal.
    int endBeside(int index) const { return index == 1 ? 0 : index == mAcross.count() - 2 ? index + 1 : -1; }

    // Fills one row, three values to a control point. The points next to the ends are stored as
    // weighted legs from their end, which `surfaceOf` undoes.
    bool sample(double u, double* values) const {
        const Spline section = sectionAt(u);
        if (section.basis != mAcross) return false;
        for (int j = 0; j < section.count(); ++j) {
            const int end = endBeside(j);
            (end < 0 ? section.cv(j) : mLegWeight * (section.cv(j) - section.cv(end))).store(values + 3 * j);
        }
        return true;
    }

    // With a weight of 4, a leg of 0.5 was fitted as 2 and returns as 2 / 4, so an error of 0.01
    // in the fit shrinks to 0.0025. The mapping is linear, so it may be applied to the
    // coefficients of the fit instead of its points.
    Surface surfaceOf(const Spline& rows) const {
        Surface surface(rows.basis, mAcross, 3);
        for (int i = 0; i < rows.count(); ++i) {
            const auto value = [&](int j) { return Vec3::load(rows.coef(i) + 3 * j); };
            for (int j = 0; j < mAcross.count(); ++j)
                surface.setCv(i, j, endBeside(j) < 0 ? value(j) : value(endBeside(j)) + value(j) / mLegWeight);
        }
        return surface;
    }

    /// The edge at `uv`, whose v is 0 or 1, lies on its sheet and, but at a joint, is tangent to it.
    bool meets(const Surface& surface, Vec2 uv, const Ball& ball, bool atJoint) const {
        // The search starts from the ball's own contact, which keeps it on the right part of the
        // sheet. The normal is dv × du, the opposite of the usual order, because the surface is
        // reversed in U only when it is handed out.
        const SurfacePoint edge = surface.evaluate(uv, 1);
        const SetFoot foot = uv.y == 0 ? mSetup.corner.floor.follow(edge.point, ball.floor)
                                       : mSetup.corner.wall.follow(edge.point, ball.wall);
        return distance(edge.point, foot.point) <= kMargin * mSetup.corner.tolerance &&
               (atJoint || angleBetween(cross(edge.dv, edge.du), foot.normal) <= kMargin * mSetup.tolG1);
    }

    /// A contact passes to another face within the length that a step of the tolerance takes to even out.
    bool isNearJoint(const Ball& ball) const {
        const double reach = mSetup.corner.tolerance / mSetup.tolG1;
        // The passage lies somewhere between two stations, so their distance is added to the
        // reach. With tolerances of 0.01 and 0.001745 the reach is about 5.7.
        const auto isNear = [&](const Ball& before, const Ball& after) {
            return (before.floor.member != after.floor.member || before.wall.member != after.wall.member) &&
                   distance(ball.centre, before.centre) <= reach + distance(before.centre, after.centre);
        };
        const std::vector<CentreRail::Station>& stations = mRail.stations();
        for (std::size_t i = 1; i < stations.size(); ++i)
            if (isNear(stations[i - 1].ball, stations[i].ball)) return true;
        return false;
    }

    // Tests both edges at seven places, the ends of the span included. Near a joint `spareJoints`
    // waives the tangency but not the distance.
    bool isTrue(const Surface& surface, Interval span, bool spareJoints) const {
        for (const double fraction : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
            const double u = span.at(fraction);
            const auto ball = mRail.ballAt(u);
            if (!ball) return false;
            const bool atJoint = spareJoints && isNearJoint(*ball);
            if (!meets(surface, {u, 0}, *ball, atJoint) || !meets(surface, {u, 1}, *ball, atJoint)) return false;
        }
        return true;
    }

    // The edges are checked by `isTrue`; this compares the surface halfway across with the true
    // section at each station, where the edges would not show a wrong bulge.
    bool hasTrueMiddle(const Surface& surface) const {
        return std::all_of(mRail.stations().begin(), mRail.stations().end(), [&](const CentreRail::Station& station) {
            const Spline section = sectionAt(station.u);
            return section.valid() &&
                   distance(section.point(0.5), surface.point({station.u, 0.5})) <= mSetup.corner.tolerance;
        });
    }

    const FilletSetup& mSetup;
    const CentreRail& mRail;
    // The defaults of these three last until `survey` replaces them.
    Basis mAcross;
    int mArcSpans = 1;
    double mLegWeight = 1;
};

}  // namespace
}  // namespace defn

using namespace defn;

void qb_msf_init(const qb_msf_fillet& fillet, qb_msf_header** header) {
    // The header is emptied before the input is checked. Refused input therefore leaves no setup,
    // and `qb_msf_cenRail_bld` then returns 0.
    qb_msf_header& state = startAfresh(header);
    const auto floor = sheetOf(fillet.floor), wall = sheetOf(fillet.wall);
    if (!floor || !wall || !isSound(fillet.style)) return;
    state.filletSetup = std::make_shared<FilletSetup>(
        FilletSetup{{*floor, *wall, fillet.tolG0}, Law(fillet.radius), fillet.style, fillet.tolG1});
}

// Returns 1 on success. When only the surface fails, the centre rail stays in the header, so
// sections and the crease can still be computed.
int qb_msf_cenRail_bld(qb_msf_header* header) {
    if (!header || !header->filletSetup) return 0;
    const FilletSetup& setup = *header->filletSetup;
    header->centreRail = CentreRail::of(setup.corner, setup.radius);
    if (!header->centreRail) return 0;
    const Surface surface = FilletSkin(setup, *header->centreRail).build();
    if (!surface.valid()) return 0;
    // Reversing U turns du × dv to the side of the sheets' normals, which `meets` compared with dv
    // × du. The surface's u thus runs against the rail.
    header->results = {skNK::NKSharedHandle<nk_ob>(toRecord(reversed(surface, Direction::U)))};
    return 1;
}

// The index serves as a fraction of the range: 0 is the rail's start, 1 its end.
int qb_msf_xse_add_end_xsect(qb_msf_header* header, int index) {
    qb_msf_xsect* section = nullptr;
    if (header && header->centreRail) qb_msf_xse_calc_u(header, header->centreRail->range().at(index), &section);
    return section != nullptr;
}

void qb_msf_xse_calc_u(qb_msf_header* header, double u, qb_msf_xsect** section) {
    *section = keptSection(*header, u, [&] {
        const auto ball = header->centreRail ? header->centreRail->ballAt(u) : std::nullopt;
        return ball ? header->filletSetup->section(*ball, header->filletSetup->shapeFor(*ball)) : Spline{};
    });
}

// Passing an empty spline means that nothing is computed: only a section already kept is found.
// Unlike the building functions, this returns 0 for success.
int qb_msf_find_xse(qb_msf_header* header, double u, qb_msf_xsect** found) {
    *found = keptSection(*header, u, [] { return Spline{}; });
    return *found ? 0 : 1;
}

nk_curve* qb_msf_fillet_theoretical(const qb_msf_header* header) {
    if (!header->centreRail) return nullptr;
    const CentreRail& rail = *header->centreRail;
    // A parameter without a crease point makes the sampler fail. The fit aims at half the
    // tolerance and is accepted up to the whole.
    const auto crease = [&](double u, double* value) {
        const auto point = rail.creaseAt(u);
        if (point) point->store(value);
        return point.has_value();
    };
    const auto fit = fitCurve(3, crease, {{.degree = 5, .spans = 4}, rail.corner().tolerance / 2});
    return fit && fit->error <= rail.corner().tolerance ? toCurve(fit->spline) : nullptr;
}

int qb_form_factor_centralK_ratio(int order, int, int degree, double formFactor, double angle, double* ratio) {
    if (!ratio || order < 1 || order > 2 || !(formFactor > 0) || !(angle > 0 && angle < kPi)) return 0;
    // The ball's arc from one contact to the other, round the origin.
    const double half = angle / 2;
    // The ball has radius 1 and its contacts lie evenly about the downward axis. For a right angle
    // they are at about (-0.707, -0.707) and (0.707, -0.707), with headings (0.707, -0.707) and
    // (0.707, 0.707).
    const CurvePoint start{{-std::sin(half), -std::cos(half), 0}, {std::cos(half), -std::sin(half), 0}, {}, {}};
    const CurvePoint end{{std::sin(half), -std::cos(half), 0}, {std::cos(half), std::sin(half), 0}, {}, {}};
    const qb_msf_section_style style{.order = order, .degree = degree, .formFactor = formFactor};
    const Spline section = filletSection(start, end, shapeOf(style, 1, 0));
    if (!section.valid()) return 0;
    // The ratio is the radius of curvature at the section's middle over the form factor: a
    // curvature of 1.6 with a form factor of 0.5 gives 0.625 / 0.5 = 1.25. Every failure leaves
    // `ratio` untouched.
    const double curvature = norm(byArcLength(section.evaluate(0.5, 2)).d2);
    if (!(curvature > 0)) return 0;
    *ratio = 1 / curvature / formFactor;
    return 1;
}

void qb_msf_write_cenRail_to_file(const char* fileName, const qb_msf_header* header) {
    if (!fileName || !header || !header->centreRail) return;
    std::ofstream file(fileName);
    // The classic locale keeps the decimal point whatever the global locale is, and 17 digits let
    // each double be read back exactly.
    file.imbue(std::locale::classic());
    file.precision(17);
    for (const auto& [u, ball] : header->centreRail->stations())
        file << u << ' ' << ball.centre.x << ' ' << ball.centre.y << ' ' << ball.centre.z << ' ' << ball.radius << '\n';
}
