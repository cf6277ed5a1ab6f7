#include <parlo/tolerances.h>

#include <atomic>

namespace {

std::atomic<double> curveFit{0.001};
std::atomic<double> trimCurveFit{0.001};
std::atomic<double> continuityGap{0.001};

void setIfPositive(std::atomic<double>& setting, double value) {
    if (value > 0) setting = value;
}

}  // namespace

double get_crv_fit_tolerance() { return curveFit; }

void set_crv_fit_tolerance(double tolerance) { setIfPositive(curveFit, tolerance); }

double get_trim_crv_fit_tolerance() { return trimCurveFit; }

void set_trim_crv_fit_tolerance(double tolerance) { setIfPositive(trimCurveFit, tolerance); }

double get_max_continuity_gap() { return continuityGap; }

void set_max_continuity_gap(double gap) { setIfPositive(continuityGap, gap); }
