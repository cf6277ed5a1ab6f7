#pragma once

#include <nk/flatten.h>
#include <nk/tolerances.h>

/// Raises the multiplicity of `t` in `basis`, which is the record's, by one through the kernel's `insert`.
template <class Record>
int addOneKnot(Record* record, const nk::Basis& basis, int (*insert)(double, int, Record*, double), double t,
               double* inserted) {
    if (!basis.valid()) return 0;
    t = basis.snap(t, NK_tol_knot);
    const int multiplicity = basis.multiplicity(t);
    if (multiplicity >= basis.degree || insert(t, multiplicity + 1, record, 0) != 1) return 0;
    if (inserted) *inserted = t;
    return 1;
}
