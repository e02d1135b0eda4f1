// The public current densities: one kernel each (point_kernels.h), at one
// point and at many.
#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "library/src/arguments.h"
#include "library/src/options.h"
#include "library/src/point_kernels.h"
#include "library/src/quantity_calls.h"

namespace emission {

namespace library {

static_assert(rombergMaxStages == 20, "the failure text names the stage limit");

const char* integrationFailureText(IntegrationFailure failure) {
  switch (failure) {
    case IntegrationFailure::coincidingAbscissae:
      return "the Romberg extrapolation met two coinciding abscissae";
    case IntegrationFailure::tooManySteps:
      return "the Romberg integration did not converge within 20 stages";
    default:
      return "the Romberg integration failed";
  }
}

}  // namespace library

using library::only;
using library::valuesAtPoint;
using library::valuesAtPoints;
using Values = std::span<const double>;

double jMG(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  return only(valuesAtPoint<1>("jMG", library::jMGKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
double jR(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  return only(valuesAtPoint<1>("jR", library::jRKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
double jRS(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  return only(valuesAtPoint<1>("jRS", library::jRSKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
double jFN(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  return only(valuesAtPoint<1>("jFN", library::jFNKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
double jH(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  return only(valuesAtPoint<1>("jH", library::jHKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}

std::vector<double> jMG(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("jMG", library::jMGKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
std::vector<double> jR(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("jR", library::jRKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
std::vector<double> jRS(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("jRS", library::jRSKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
std::vector<double> jFN(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("jFN", library::jFNKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
std::vector<double> jH(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("jH", library::jHKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}

double schottkyLowering(double Ew_V_per_m, const Options& options) {
  library::checkOptions("schottkyLowering", options);
  if (const char* fault = library::argumentFault(library::Argument::field, Ew_V_per_m)) {
    if (options.errors == ErrorMode::nan) return std::numeric_limits<double>::quiet_NaN();
    throw InvalidArgument("schottkyLowering", library::argumentNames[1], 0, false, Ew_V_per_m, fault);
  }
  const FlushToZeroScope flushing;
  return schottkyLowering_eV(Ew_V_per_m);
}

}  // namespace emission
