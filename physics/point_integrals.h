// One pass over the integrals of one point: any list of components
// (point_components.h) integrated together over the barrier's range by one
// Romberg pass, each with its own convergence test, and assembled with its
// tail and scale into one outcome. jMG, the energy flux, the mean energy and
// the inversion search all take this pass; below 10 V/m it gives each
// component's Richardson-Schottky form.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "integration/romberg.h"
#include "physics/abscissa_pieces.h"
#include "physics/barrier.h"
#include "physics/emission_model.h"
#include "physics/model_barrier.h"
#include "physics/point_components.h"
#include "physics/point_setup.h"
#include "physics/tabulated_integrand.h"

namespace emission {

// The integrals of one pass, in their order.
template <class... Components>
struct PointIntegrals {
  static constexpr std::size_t size = sizeof...(Components);
  // The position of a component in the pass.
  template <class Component>
  static constexpr std::size_t index = [] {
    constexpr std::array<bool, size> same{std::is_same_v<Component, Components>...};
    return static_cast<std::size_t>(std::find(same.begin(), same.end(), true) - same.begin());
  }();
};

using JmgIntegrals = PointIntegrals<CurrentDensity>;
using CurrentAndEnergyFluxIntegrals = PointIntegrals<CurrentDensity, EnergyFluxDensity>;

// One component's result.
struct IntegralOutcome {
  double value;  // the quantity (A/m**2, W/m**2, ...); NaN when its integration failed
  // The absolute estimate of value's integration error: the accepted
  // extrapolation's error estimate times the scale (and DelA_kT); NaN where
  // value is NaN; 0 below 10 V/m, where the value is a closed formula.
  double error;
  int acceptedStage;           // the stage whose extrapolation was taken (0: none, or below 10 V/m)
  IntegrationFailure failure;  // none, or why this component's integration failed
};

// The outcome of one pass.
template <std::size_t K>
struct PointOutcome {
  std::array<IntegralOutcome, K> integrals;
  IntegrationFailure failure;  // none when every component converged
  int stages;                  // Romberg stages computed (0 below 10 V/m)
  std::int64_t evaluations;    // abscissae evaluated (each gives every component), the Fermi edge's one included

  const IntegralOutcome& operator[](std::size_t k) const { return integrals[k]; }
};

// jMG's outcome.
using JmgOutcome = PointOutcome<1>;

// The first Romberg stage that may be accepted for the point: the stage
// whose step resolves the edge of the supply at the Fermi level, where that
// edge shapes the integral. The supply ln(1 + exp(-u)) bends within about
// one kT of the Fermi level u = 0, which lies at y_F = DelA_kT / Af_kT; as
// du/dy = DelA_kT / y**2, one kT spans w = y**2 / DelA_kT in y there. In
// cold field emission the integrand is a peak of about that width at y_F;
// coarser stages sample it at a few points, or (far below 1 A/m**2) not at
// all, and their extrapolations can agree on a wrong value. The edge counts
// where it lies inside the barrier's range or within fermiEdgeReach_kT
// beyond it (z, the level at its end in kT, above -fermiEdgeReach_kT), and
// where the current's integrand there, over the width w, is above 0 and at
// least a thousandth of the tolerance of the current that the closed-form
// term C and it give together; elsewhere (thermionic emission) it is
// rombergPointsPerExtrapolation. evaluations is the one integrand value
// this costs (0 where the edge lies out of reach).
struct FermiEdgeStage {
  int stage;
  std::int64_t evaluations;
};
// tolerance is the integration's relative tolerance (its confirmation's):
// the edge counts down to a thousandth of it.
FermiEdgeStage fermiEdgeStage(const IntegrandParams& params, double z, double C, const Barrier& barrier,
                              double tolerance = RombergSettings{}.confirmationTolerance);

// The point (Tw in K, Af in eV) at the barrier's field, from 10 V/m on: the
// settings' rule, with the default rule's first accepted stage set by
// fermiEdgeStage; the model's closed-form term and Richardson constant; and
// the derivatives' hand-over terms where withHandOverTerms is set.
PointSetup pointSetup(const Barrier& barrier, double Tw, double Af, const RombergSettings& settings,
                      const EmissionModel& model, bool withHandOverTerms = false);

// The point below 10 V/m (field Ew in V/m), with the Richardson constant A.
RichardsonSchottkyPoint richardsonSchottkyPoint(double Ew, double Tw, double Af, double A);

// The integration settings of a relative tolerance (the library's
// Options::relativeTolerance) under a rule: the tolerance is the
// confirmation's, and a stage passes at a tenth of it, as the program's
// 1e-6 beside its 1e-5 (for 1e-5 both are the default settings' bits).
inline RombergSettings toleranceSettings(double relativeTolerance, ConvergenceRule rule = ConvergenceRule::confirmed) {
  constexpr double passShare = 1e-6 / 1e-5;
  RombergSettings settings;
  settings.rule = rule;
  settings.confirmationTolerance = relativeTolerance;
  settings.relativeTolerance = relativeTolerance * passShare;
  return settings;
}

// The settings of a component's convergence test, from the point's and
// the component's tail there. A
// component with a rule of its own takes it, tested at the point's
// tolerance itself (its confirmation tolerance: the derivatives, whose
// rule has no confirmation). A component whose integrand changes sign is
// also tested against the integral of |weight| with the relative tolerance
// (at the inversion temperature the energy flux itself changes sign). A
// component whose testedAgainstTail is true passes besides within the
// relative tolerance of its tail (in the integral's units, |tail| /
// DelA_kT): its integral need only be accurate relative to the quantity it
// is added to (derivatives.h says where this matters). A component with an
// arithmetic of its own has its sums and extrapolations formed so
// (stage_sums.h).
template <class Component>
RombergSettings componentSettings(const PointSetup& point, double tail) {
  RombergSettings settings = point.settings;
  if constexpr (requires { Component::rule; }) {
    settings.rule = Component::rule;
    settings.relativeTolerance = point.settings.confirmationTolerance;
  }
  if constexpr (requires { Component::arithmetic; }) settings.arithmetic = Component::arithmetic;
  if (Component::changesSign) settings.l1Tolerance = settings.relativeTolerance;
  if constexpr (requires { Component::testedAgainstTail; }) {
    const double bound = settings.relativeTolerance * (std::abs(tail) / point.params.DelA_kT);
    // An infinite or NaN bound (an overflowed point) is no bound.
    if (Component::testedAgainstTail && std::isfinite(bound)) settings.absoluteTolerance = bound;
  }
  return settings;
}

// How the pass evaluates its integrands; both give the same doubles.
enum class IntegrandForm {
  straightforward,  // weightsAt at every abscissa, the transmission formed there
  tabulated,        // a stage at a time from the barrier's tables (TabulatedIntegrand)
};

namespace point_detail {

template <class... Components>
PointOutcome<sizeof...(Components)> evaluate(PointIntegrals<Components...>, const Barrier& barrier, double Tw,
                                             double Af, const RombergSettings& settings, const EmissionModel& model,
                                             IntegrandForm form) {
  constexpr std::size_t K = sizeof...(Components);
  PointOutcome<K> outcome{};
  outcome.failure = IntegrationFailure::none;
  if (barrier.Ew() < murphyGoodThresholdField_V_per_m) {
    const RichardsonSchottkyPoint point = richardsonSchottkyPoint(barrier.Ew(), Tw, Af, model.richardsonConstant());
    outcome.integrals = {IntegralOutcome{Components::richardsonSchottky(point), 0.0, 0, IntegrationFailure::none}...};
    return outcome;
  }
  const PointSetup point = pointSetup(barrier, Tw, Af, settings, model, takesDerivativePieces<Components...>);
  const std::array<double, K> tails{Components::tail(point)...};
  std::array<RombergSettings, K> componentSettings;
  {
    std::size_t k = 0;
    ((componentSettings[k] = emission::componentSettings<Components>(point, tails[k]), ++k), ...);
  }
  const RombergAbscissae& abscissae = barrier.range().abscissae();
  const RombergVectorResult<K> S =
      form == IntegrandForm::tabulated
          ? qrombVector<K>(TabulatedIntegrand<Components...>(barrier, point.params), abscissae, componentSettings)
          : qrombVector<K>([&](double y) { return weightsAt<Components...>(y, point.params, barrier); }, abscissae,
                           componentSettings);
  outcome.failure = S.failure;
  outcome.stages = S.stages;
  outcome.evaluations = S.evaluations + point.edgeEvaluations;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double DelA_kT = point.params.DelA_kT;
  std::size_t k = 0;
  const auto assemble = [&](double tail, double scale) {
    IntegralOutcome integral{nan, nan, S.acceptedStage[k], IntegrationFailure::none};
    if (S.acceptedStage[k] == 0) {
      integral.failure = S.failure;
    } else {
      integral.value = (tail + S.value[k] * DelA_kT) * scale;
      integral.error = (std::abs(S.error[k]) * DelA_kT) * std::abs(scale);
    }
    outcome.integrals[k] = integral;
    ++k;
  };
  (assemble(tails[k], Components::scale(point)), ...);
  return outcome;
}

}  // namespace point_detail

// The integrals of Description (a PointIntegrals) at wall temperature Tw (K)
// and work function Af (eV) for the barrier's field, in one pass, with the
// integration's failure returned, never acted on. settings are the
// integration's; model gives the closed-form term and the Richardson
// constant (and must be the barrier's). The form changes only the speed.
template <class Description>
PointOutcome<Description::size> evaluatePointIntegrals(const Barrier& barrier, double Tw, double Af,
                                                       const RombergSettings& settings = {},
                                                       const EmissionModel& model = {},
                                                       IntegrandForm form = IntegrandForm::tabulated) {
  return point_detail::evaluate(Description{}, barrier, Tw, Af, settings, model, form);
}

// The same for a point on its own: the barrier built for it, the integrands
// formed at every abscissa.
template <class Description>
PointOutcome<Description::size> evaluatePointIntegrals(double Ew, double Tw, double Af,
                                                       const RombergSettings& settings = {},
                                                       const EmissionModel& model = {}) {
  return evaluatePointIntegrals<Description>(*makeBarrier(Ew, model), Tw, Af, settings, model,
                                             IntegrandForm::straightforward);
}

// jMG (A/m**2) of a point on its own.
inline JmgOutcome evaluateJmg(double Ew, double Tw, double Af, const RombergSettings& settings = {},
                              const EmissionModel& model = {}) {
  return evaluatePointIntegrals<JmgIntegrals>(Ew, Tw, Af, settings, model);
}

// jMG and the energy flux (W/m**2) of a point on its own, in one pass.
inline PointOutcome<2> evaluateCurrentAndEnergyFlux(double Ew, double Tw, double Af,
                                                    const RombergSettings& settings = {},
                                                    const EmissionModel& model = {}) {
  return evaluatePointIntegrals<CurrentAndEnergyFluxIntegrals>(Ew, Tw, Af, settings, model);
}

}  // namespace emission
