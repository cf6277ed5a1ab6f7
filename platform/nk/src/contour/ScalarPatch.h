#pragma once

#include <nk/Vec.h>
#include <nk/records.h>

#include <array>
#include <vector>

namespace nk::contour {

/// A polynomial over [0, 1] in Bernstein form.
struct Bernstein {
    int degree = 0;
    double coefs[NK_MAX_DEGREE + 1];

    /// The value, and in `slope` the derivative.
    double at(double t, double* slope = nullptr) const;
    Bernstein derivative() const;
    /// The largest magnitude of a coefficient, which bounds the polynomial.
    double bound() const;
    /// The one root in `bracket`; without a change of sign, the end at which the value is smaller.
    double solve(Interval bracket) const;
    /// Where the sign changes inside (0, 1), in order.
    std::vector<double> roots() const;
};

/// A polynomial over a rectangle in Bernstein form. Unless said otherwise, positions are fractions of the rectangle.
struct ScalarPatch {
    int degreeU = 0, degreeV = 0;
    /// u runs fastest.
    std::vector<double> coefs;
    Rect range;

    int degree(Direction direction) const { return direction == Direction::U ? degreeU : degreeV; }
    /// The range of the coefficients, which holds all values.
    Interval values() const;
    /// The range of the steps between coefficients that follow each other along `direction`; it includes 0.
    Interval steps(Direction direction) const;
    /// One line of coefficients along `direction`.
    Bernstein coefsAlong(Direction direction, int line) const;
    /// The polynomial on the line where `fixed` is `fraction`.
    Bernstein restrictedTo(Direction fixed, double fraction) const;

    std::array<ScalarPatch, 2> split(Direction direction, double fraction) const;
    /// By the fraction along `direction`, in which the degree must be positive.
    ScalarPatch derivative(Direction direction) const;
    /// The quotient by the distance from one side, on which the values are taken for zero.
    ScalarPatch deflated(Direction fixed, bool atEnd) const;

private:
    int indexOf(Direction along, int position, int line) const {
        return along == Direction::U ? line * (degreeU + 1) + position : position * (degreeU + 1) + line;
    }

    /// One degree lower along `direction`, with the coefficients `rule(old line, position)`.
    template <class Rule>
    ScalarPatch lowered(Direction direction, Rule rule) const;
};

}  // namespace nk::contour
