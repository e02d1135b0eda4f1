// The public energy-balance functions: the energy flux, the mean energy and
// both with the current, through the quantity machinery (one kernel each);
// the energy distribution and the inversion temperature, which take other
// arguments than a point, checked and run in the same way.
#include <cmath>
#include <limits>

#include "emission/emission.h"
#include "ground/fp_mode.h"
#include "library/src/arguments.h"
#include "library/src/options.h"
#include "library/src/quantity_calls.h"
#include "physics/energy_distribution.h"
#include "physics/field_evaluator.h"
#include "physics/inversion_temperature.h"

namespace emission {

namespace library {
namespace {

// Every kernel in this file runs the one integral pass CurrentAndEnergyFluxIntegrals. Index 0
// holds j and index 1 holds q.
PointValues<2> currentAndEnergyFluxKernel(const FieldEvaluator& field, double Tw, double Af) {
  const PointOutcome<2> o = field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, Af);
  return {{o[0].value, o[1].value}, o.failure};
}

PointValues<1> energyFluxKernel(const FieldEvaluator& field, double Tw, double Af) {
  // The energy flux alone still costs both integrals, and only q is kept.
  const PointOutcome<2> o = field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, Af);
  return {{o[1].value}, o.failure};
}

PointValues<1> meanEnergyKernel(const FieldEvaluator& field, double Tw, double Af) {
  const PointOutcome<2> o = field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, Af);
  // When j is 0, floating-point division makes the mean ±inf or NaN. No failure is raised for this
  // case.
  return {{o[1].value / o[0].value}, o.failure};
}

// The forms with error estimates: each value followed by its error.
PointValues<4> currentAndEnergyFluxWithErrorKernel(const FieldEvaluator& field, double Tw, double Af) {
  const PointOutcome<2> o = field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, Af);
  // Stored as value, error, value, error. The caller at 345 splits these into two pairs.
  return {{o[0].value, o[0].error, o[1].value, o[1].error}, o.failure};
}

PointValues<2> energyFluxWithErrorKernel(const FieldEvaluator& field, double Tw, double Af) {
  const PointOutcome<2> o = field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, Af);
  return {{o[1].value, o[1].error}, o.failure};
}

// The mean energy's error from j's and q's, to first order and added in
// magnitude (each is an estimate of a bound): |d(q/j)| <= (|dq| + |q/j| |dj|) / |j|.
PointValues<2> meanEnergyWithErrorKernel(const FieldEvaluator& field, double Tw, double Af) {
  const PointOutcome<2> o = field.integralsAt<CurrentAndEnergyFluxIntegrals>(Tw, Af);
  const double j = o[0].value;
  const double mean = o[1].value / j;
  // Worked example: j = 2, dj = 0.01, q = 6, dq = 0.03 gives mean 3 and error (0.03 + 3 × 0.01) /
  // 2 = 0.03.
  return {{mean, (o[1].error + std::abs(mean) * o[0].error) / std::abs(j)}, o.failure};
}

}  // namespace
}  // namespace library

using library::only;
using library::valuesAtPoint;
using library::valuesAtPoints;
using Values = std::span<const double>;

double energyFlux(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  // The same kernels serve the single-point and array forms, so both give the same values.
  return only(valuesAtPoint<1>("energyFlux", library::energyFluxKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
double meanEnergy(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  return only(valuesAtPoint<1>("meanEnergy", library::meanEnergyKernel, Tw_K, Ew_V_per_m, Af_eV, options));
}
CurrentAndEnergyFlux currentAndEnergyFlux(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  const auto v =
      valuesAtPoint<2>("currentAndEnergyFlux", library::currentAndEnergyFluxKernel, Tw_K, Ew_V_per_m, Af_eV, options);
  return {v[0], v[1]};
}

Estimate energyFluxWithError(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  const auto v =
      valuesAtPoint<2>("energyFluxWithError", library::energyFluxWithErrorKernel, Tw_K, Ew_V_per_m, Af_eV, options);
  return {v[0], v[1]};
}
Estimate meanEnergyWithError(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options) {
  const auto v =
      valuesAtPoint<2>("meanEnergyWithError", library::meanEnergyWithErrorKernel, Tw_K, Ew_V_per_m, Af_eV, options);
  return {v[0], v[1]};
}
CurrentAndEnergyFluxEstimate currentAndEnergyFluxWithError(double Tw_K, double Ew_V_per_m, double Af_eV,
                                                           const Options& options) {
  const auto v = valuesAtPoint<4>("currentAndEnergyFluxWithError", library::currentAndEnergyFluxWithErrorKernel, Tw_K,
                                  Ew_V_per_m, Af_eV, options);
  return {{v[0], v[1]}, {v[2], v[3]}};
}

Estimates energyFluxWithError(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  // The value and error columns are moved out as the two sequences of an Estimates.
  auto v = valuesAtPoints<2>("energyFluxWithError", library::energyFluxWithErrorKernel, Tw_K, Ew_V_per_m, Af_eV,
                             threads, options);
  return {std::move(v[0]), std::move(v[1])};
}
Estimates meanEnergyWithError(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  auto v = valuesAtPoints<2>("meanEnergyWithError", library::meanEnergyWithErrorKernel, Tw_K, Ew_V_per_m, Af_eV,
                             threads, options);
  return {std::move(v[0]), std::move(v[1])};
}
CurrentAndEnergyFluxEstimates currentAndEnergyFluxWithError(Values Tw_K, Values Ew_V_per_m, Values Af_eV,
                                                            unsigned threads, const Options& options) {
  auto v = valuesAtPoints<4>("currentAndEnergyFluxWithError", library::currentAndEnergyFluxWithErrorKernel, Tw_K,
                             Ew_V_per_m, Af_eV, threads, options);
  // The first pair is j and its error, the second q and its error, matching the kernel's order.
  return {{std::move(v[0]), std::move(v[1])}, {std::move(v[2]), std::move(v[3])}};
}

std::vector<double> energyFlux(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("energyFlux", library::energyFluxKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
std::vector<double> meanEnergy(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads, const Options& options) {
  return only(valuesAtPoints<1>("meanEnergy", library::meanEnergyKernel, Tw_K, Ew_V_per_m, Af_eV, threads, options));
}
CurrentAndEnergyFluxes currentAndEnergyFlux(Values Tw_K, Values Ew_V_per_m, Values Af_eV, unsigned threads,
                                            const Options& options) {
  auto v = valuesAtPoints<2>("currentAndEnergyFlux", library::currentAndEnergyFluxKernel, Tw_K, Ew_V_per_m, Af_eV,
                             threads, options);
  return {std::move(v[0]), std::move(v[1])};
}

std::vector<double> energyDistribution(double Tw_K, double Ew_V_per_m, double Af_eV, Values energies_eV,
                                       const Options& options) {
  // The point is checked once. The distribution is then built once for that point and queried at
  // each energy in turn.
  return inComputingEnvironment([&] {
    constexpr const char* function = "energyDistribution";
    library::checkOptions(function, options);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool nanOnError = options.errors == ErrorMode::nan;
    // In NaN mode an invalid point gives a result of NaN at every energy, with the same length as
    // the energies.
    if (library::pointGivesNan(function, Tw_K, Ew_V_per_m, Af_eV, nanOnError)) {
      return std::vector<double>(energies_eV.size(), nan);
    }
    std::vector<double> result(energies_eV.size());
    const EnergyDistribution distribution(Ew_V_per_m, Tw_K, Af_eV, library::integrationSettings(options),
                                          library::emissionModel(options));
    for (std::size_t i = 0; i < energies_eV.size(); ++i) {
      // The stop request is checked before each energy. Cancelling throws Cancelled and discards
      // the values already computed.
      if (options.stop.stop_requested()) throw Cancelled(function);
      const DistributionValue d = distribution.at(energies_eV[i]);
      if (d.failure != IntegrationFailure::none && !nanOnError) {
        // The message names point i in an array, where i is the energy's position, while Tw, Ew
        // and Af stay those of the single point.
        throw IntegrationError(function, i, true, Tw_K, Ew_V_per_m, Af_eV, library::integrationFailureText(d.failure));
      }
      // In NaN mode only the failed energy becomes NaN; the others keep their values.
      result[i] = d.failure == IntegrationFailure::none ? d.value : nan;
    }
    return result;
  });
}

double inversionTemperature(double Ew_V_per_m, double Af_eV, const Options& options) {
  return inComputingEnvironment([&] {
    constexpr const char* function = "inversionTemperature";
    library::checkOptions(function, options);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const bool nanOnError = options.errors == ErrorMode::nan;
    // The search's temperatures are its own; the field and the work function
    // are checked as in every point.
    const double anyTemperature = highestInversionTemperature_K;
    // Only the field and the work function matter here; the temperature argument just fills the
    // check's slot.
    if (library::pointGivesNan(function, anyTemperature, Ew_V_per_m, Af_eV, nanOnError)) return nan;
    // The Richardson constant multiplies j and q alike and cancels from
    // their quotient, the mean energy whose sign the search follows: the
    // search runs with the plain constant, so that no factor, however large
    // or small, overflows j and q or flushes them to 0, and T* is the same
    // for every factor.
    Options plainConstant = options;
    // The copy differs from the caller's options only in the Richardson factor. The integration
    // settings are still taken from the caller's options.
    plainConstant.richardsonFactor = 1;
    // Many temperatures at one field: the field's transmission table.
    const FieldEvaluator field(Ew_V_per_m, minTabulatedTemperatures, JmgEvaluation::tabulated,
                               library::integrationSettings(options), library::emissionModel(plainConstant));
    const InversionOutcome outcome = findInversionTemperature([&](double Tw) {
      // Reuses meanEnergyKernel, so the search follows the same q/j that meanEnergy returns,
      // together with its failure.
      const library::PointValues<1> mean = library::meanEnergyKernel(field, Tw, Af_eV);
      return MeanEnergySample{mean.values[0], mean.failure};
    });
    switch (outcome.search) {
      case InversionSearch::found:
        return outcome.Tstar;
      case InversionSearch::noSignChange:
        if (nanOnError) return nan;
        // The exception's message names the range 1 to 5000 K and the point's field and work
        // function.
        throw NoInversionTemperature(Ew_V_per_m, Af_eV);
      case InversionSearch::integrationFailure:
        if (nanOnError) return nan;
        // Reports the search temperature at which integration failed as Tw_K. Index 0 with inArray
        // false marks it as a single call.
        throw IntegrationError(function, 0, false, outcome.failedAt, Ew_V_per_m, Af_eV,
                               library::integrationFailureText(outcome.failure));
    }
    // Reached only when outcome.search is none of the three cases above; it then returns NaN.
    return nan;
  });
}

}  // namespace emission
