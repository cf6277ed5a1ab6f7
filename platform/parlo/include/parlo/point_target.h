#pragma once

#include <parlo/vector.h>

#include <vector>

/// What a linear combination of surface derivatives is to become. A plain value: it takes private copies of its
/// arguments, and changing a target never changes a copy of it.
class PARLO_EXPORT TpointTarget {
public:
    /// `coefficient` times the derivative of orders (du, dv) at (u, v).
    struct Term {
        double u = 0;
        double v = 0;
        int du = 0;
        int dv = 0;
        double coefficient = 1;
    };

    /// One term per entry of `u`; the other lists must be as long.
    TpointTarget(const DoubleVec& value, const DoubleVec& original, int isAbsolute, const DoubleVec& u,
                 const DoubleVec& v, const IntVec& du, const IntVec& dv, const DoubleVec& coefficients);
    TpointTarget(const DoubleVec& value, const DoubleVec& original, int isAbsolute, double u, double v, int du, int dv);

    const std::vector<Term>& terms() const { return mTerms; }
    int size() const { return static_cast<int>(mValue.size()); }

    /// What the expression is to reach.
    DoubleVec value() const { return DoubleVec(mValue); }
    /// What it gave before the fit, cut or padded with zeros to the length of the value.
    DoubleVec original() const { return DoubleVec(mOriginal); }
    /// The value in absolute mode, the value minus the original in relative mode.
    DoubleVec rightSide() const { return mIsAbsolute ? value() : value() - original(); }
    /// The distance from the original to the value.
    double offset() const { return (value() - original()).vecLen(); }

    void setValue(const DoubleVec& value);
    void setOriginal(const DoubleVec& original);
    void resetValue(int isAbsolute) { mIsAbsolute = isAbsolute != 0; }

private:
    std::vector<double> mValue;
    std::vector<double> mOriginal;
    bool mIsAbsolute;
    std::vector<Term> mTerms;
};
