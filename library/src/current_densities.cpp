// The public current densities: one kernel each, at one point and at many.
#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "library/src/arguments.h"
#include "library/src/options.h"
#include "library/src/quantity_calls.h"
#include "physics/emission_formulas.h"
#include "physics/field_evaluator.h"
#include "physics/jh_formula.h"

namespace emission {

namespace library {
namespace {

// Each quantity at one point as emission_TF computes it, in the library's
// argument order (Tw_K, Ew_V_per_m, Af_eV; the program's routines take the
// field first), without argument checks and in the calling thread's
// floating-point mode.
PointValues<1> jMGKernel(const FieldEvaluator& field, double Tw, double Af) {
  // The evaluator already holds the field, so the kernel takes only Tw and Af. The failure is
  // returned beside the value instead of being thrown here.
  const JmgOutcome outcome = field.jmgAt(Tw, Af);
  return {{outcome[0].value}, outcome.failure};
}

// jMG and its error estimate.
PointValues<2> jMGWithErrorKernel(const FieldEvaluator& field, double Tw, double Af) {
  const JmgOutcome outcome = field.jmgAt(Tw, Af);
  // Uses the same single evaluation as jMGKernel and returns the error estimate as a second value.
  // The value comes first, then the error, and the callers below unpack them in that order.
  return {{outcome[0].value, outcome[0].error}, outcome.failure};
}

// The closed-formula kernels take the field and the model directly instead of a FieldEvaluator,
// and their failure is left at its default. valuesAtPoint and valuesAtPoints are given kernels of
// both shapes.
PointValues<1> jRKernel(double Tw, double /*Ew: no field in Richardson's formula*/, double Af,
                        const EmissionModel& model) {
  return {{richardsonCurrent(Tw, Af, model.richardsonConstant())}};
}

PointValues<1> jRSKernel(double Tw, double Ew, double Af, const EmissionModel& model) {
  // richardsonSchottkyCurrent takes the field first and the temperature second, the reverse of the
  // kernel's order.
  return {{richardsonSchottkyCurrent(Ew, Tw, Af, model.richardsonConstant())}};
}

PointValues<1> jFNKernel(double /*Tw: cold emission*/, double Ew, double Af,
                         const EmissionModel& /*no Richardson constant*/) {
  // Only the field and the work function reach the formula.
  return {{fowlerNordheimCurrent(Ew, Af)}};
}

PointValues<1> jHKernel(double Tw, double Ew, double /*Af: jH does not depend on it*/,
                        const EmissionModel& /*no Richardson constant*/) {
  // jHcalc also takes the field first, then the temperature.
  return {{jHcalc(Ew, Tw)}};
}

}  // namespace
}  // namespace library

using library::only;
using library::valuesAtPoint;
using library::valuesAtPoints;
using Values = std::span<const double>;

double jMG(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  // valuesAtPoint<1> gives a one-value result, and only takes that value out. The name string is
  // the function named by any exception the call raises.
  return only(valuesAtPoint<1>("jMG", library::jMGKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
Estimate jMGWithError(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  // Unpacked in the kernel's order: v[0] is the value and v[1] its error.
  const auto v = valuesAtPoint<2>("jMGWithError", library::jMGWithErrorKernel, Tw_K, Ew_V_per_m, Af_eV, options);
  return {v[0], v[1]};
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

// The array forms take one span per argument and pass the thread count to valuesAtPoints along
// with the kernel.
std::vector<double> jMG(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("jMG", library::jMGKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
Estimates jMGWithError(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  auto v = valuesAtPoints<2>("jMGWithError", library::jMGWithErrorKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options);
  // Each column is moved out of the result rather than copied.
  return {std::move(v[0]), std::move(v[1])};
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
  // schottkyLowering has no kernel, so it runs its own checks inside the computing environment:
  // first the options, then the field.
  return inComputingEnvironment([&] {
    library::checkOptions("schottkyLowering", options);
    if (const char* fault = library::argumentFault(library::Argument::field, Ew_V_per_m)) {
      // In NaN mode a bad field gives NaN instead of an exception.
      if (options.errors == ErrorMode::nan) return std::numeric_limits<double>::quiet_NaN();
      // argumentNames[1] is the field's name in the library's order. Index 0 with inArray false
      // leaves the "[i]" suffix out of the message.
      throw InvalidArgument("schottkyLowering", library::argumentNames[1], 0, false, Ew_V_per_m, fault);
    }
    return schottkyLowering_eV(Ew_V_per_m);
  });
}

}  // namespace emission
