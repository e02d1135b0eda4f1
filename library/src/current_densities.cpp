// The single-point functions: check the point, evaluate it in flush-to-zero
// mode, report a failed integration by an exception.
#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "library/src/arguments.h"
#include "library/src/point_kernels.h"
#include "physics/murphy_good.h"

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

namespace {

template <class Kernel>
double checkedPoint(const char* function, Kernel kernel, double Tw_K, double Ew_V_per_m, double Af_eV) {
  library::checkPoint(function, Tw_K, Ew_V_per_m, Af_eV);
  const FlushToZeroScope flushing;
  return kernel(Tw_K, Ew_V_per_m, Af_eV);
}

}  // namespace

double jMG(double Tw_K, double Ew_V_per_m, double Af_eV) {
  return checkedPoint(
      "jMG",
      [](double Tw, double Ew, double Af) {
        const JmgOutcome outcome = evaluateJmg(Ew, Tw, Af);
        if (outcome.failure != IntegrationFailure::none) {
          throw IntegrationError(0, false, Tw, Ew, Af, library::integrationFailureText(outcome.failure));
        }
        return outcome.jMG;
      },
      Tw_K, Ew_V_per_m, Af_eV);
}

double jR(double Tw_K, double Ew_V_per_m, double Af_eV) {
  return checkedPoint("jR", library::jRAt, Tw_K, Ew_V_per_m, Af_eV);
}

double jRS(double Tw_K, double Ew_V_per_m, double Af_eV) {
  return checkedPoint("jRS", library::jRSAt, Tw_K, Ew_V_per_m, Af_eV);
}

double jFN(double Tw_K, double Ew_V_per_m, double Af_eV) {
  return checkedPoint("jFN", library::jFNAt, Tw_K, Ew_V_per_m, Af_eV);
}

double jH(double Tw_K, double Ew_V_per_m, double Af_eV) {
  return checkedPoint("jH", library::jHAt, Tw_K, Ew_V_per_m, Af_eV);
}

double schottkyLowering(double Ew_V_per_m) {
  if (const char* fault = library::argumentFault(library::Argument::field, Ew_V_per_m)) {
    throw InvalidArgument("schottkyLowering", library::argumentNames[1], 0, false, Ew_V_per_m, fault);
  }
  const FlushToZeroScope flushing;
  return schottkyLowering_eV(Ew_V_per_m);
}

}  // namespace emission
