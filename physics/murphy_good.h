// The Murphy-Good thermo-field current density jMG (A/m**2): the emitted
// current of a Fermi-Dirac electron gas through and over the Schottky-lowered
// image-force barrier. Below 10 V/m it is the Richardson-Schottky value;
// from 10 V/m on it is Richardson's A*Tw**2 times the supply-weighted
// transmission summed over all energy levels: a closed-form term for the
// levels above the level z (where the barrier is crossed almost freely) plus
// a Romberg integral of the integrand for the levels below it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "integration/romberg.h"
#include "physics/abscissa_quantities.h"
#include "physics/emission_formulas.h"
#include "physics/emission_model.h"
#include "physics/integrand.h"
#include "physics/integrand_params.h"
#include "physics/physical_constants.h"

namespace emission {

// The supply integral over the levels u from z to infinity of
// ln(1 + exp(-u)) (levels in units of kT), which is -Li2(-exp(-z)). The
// approximate model's: a rational approximation in exp(-|z|), reflected for
// z < 0; 0 where exp(-|z|) is not above the smallest normal double. The
// exact model's: the dilogarithm itself.
double closedFormTerm(double z, MurphyGoodModel model = MurphyGoodModel::approximate);

// dC/dz of the model's closed-form term: the exact model's -ln(1 + exp(-z)),
// the approximate model's the analytic derivative of its rational form (and
// of the reflection for z < 0), so that the derivatives of jMG are those of
// the value the model gives. 0 where the term is.
double closedFormTermSlope(double z, MurphyGoodModel model = MurphyGoodModel::approximate);

struct JmgOutcome {
  double jMG;                  // A/m**2; NaN when the integration failed
  IntegrationFailure failure;  // none, or why the integration failed
  int stages;                  // Romberg stages computed (0 below 10 V/m)
  std::int64_t evaluations;    // integrand evaluations (0 below 10 V/m), the Fermi edge's one included
  int acceptedStage;           // the stage whose extrapolation was taken (0: none)
};

// The first Romberg stage that may be accepted for the point: the stage
// whose step resolves the edge of the supply at the Fermi level, where that
// edge shapes the integral. The supply ln(1 + exp(-u)) bends within about
// one kT of the Fermi level u = 0, which lies at y_F = DelA_kT / Af_kT; as
// du/dy = DelA_kT / y**2, one kT spans w = y**2 / DelA_kT in y there. In
// cold field emission the integrand is a peak of about that width at y_F;
// coarser stages sample it at a few points, or (far below 1 A/m**2) not at
// all, and their extrapolations can agree on a wrong value. The edge counts
// where it lies inside [0, sqrt(2)] or within fermiEdgeReach_kT beyond it
// (z, the level at sqrt(2) in kT, above -fermiEdgeReach_kT), and where the
// integrand there, over the width w, is above 0 and at least fermiEdgeShare
// of the current that the closed-form term C and it give together; elsewhere
// (thermionic emission) it is rombergPointsPerExtrapolation. evaluations
// is the one integrand value this costs (0 where the edge lies out of reach).
// The integrand is the one with the model's barrier function.
struct FermiEdgeStage {
  int stage;
  std::int64_t evaluations;
};
FermiEdgeStage fermiEdgeStage(const IntegrandParams& params, double z, double C,
                              MurphyGoodModel model = MurphyGoodModel::approximate);

// The settings of one point's integration: the default rule accepts no
// stage that leaves the Fermi edge unresolved (fermiEdgeStage), whose one
// integrand value edgeEvaluations counts. Every integral over the point's
// levels (the current's, the energy flux's) takes them.
struct PointIntegration {
  RombergSettings settings;
  std::int64_t edgeEvaluations;
};
inline PointIntegration pointIntegration(const RombergSettings& settings, const IntegrandParams& params, double z,
                                         double C, MurphyGoodModel model) {
  PointIntegration integration{settings, 0};
  if (settings.rule == ConvergenceRule::confirmed) {
    const FermiEdgeStage edge = fermiEdgeStage(params, z, C, model);
    integration.settings.firstAcceptedStage = std::max(settings.firstAcceptedStage, edge.stage);
    integration.edgeEvaluations = edge.evaluations;
  }
  return integration;
}

// What the integration of one point (from 10 V/m on) starts from: the
// integrand's parameters, the hand-over level z (in kT) with the
// closed-form term C above it, and the settings of the point's integration.
struct PointSetup {
  IntegrandParams params;
  double z;
  double C;
  PointIntegration integration;
};
inline PointSetup pointSetup(double Ew, double Tw, double Af, const RombergSettings& settings, MurphyGoodModel model) {
  const double z = handOverLevel_kT(Ew, Tw, Af);
  const double C = closedFormTerm(z, model);
  const IntegrandParams params = integrandParamsFor(Ew, Tw, Af);
  return {params, z, C, pointIntegration(settings, params, z, C, model)};
}

// jMG (A/m**2) from the point's integral over the levels below z, with the
// Richardson constant A (A/(m**2 K**2)).
inline double currentFromIntegral(const PointSetup& point, double integral, double A, double Tw) {
  return (point.C + integral * point.params.DelA_kT) * ((A * Tw) * Tw);
}

// jMG for field Ew (V/m), wall temperature Tw (K), work function Af (eV),
// with the integration's failure returned, never acted on. The integral is
// taken over the integrand that makeIntegrand(params) returns for the point's
// parameters; any such integrand gives the values of func with the model's
// barrier function, so the choice changes only the speed. settings are the
// integration's; model gives the closed-form term and the Richardson
// constant (and must be the integrand's).
template <class MakeIntegrand>
JmgOutcome evaluateJmgWith(double Ew, double Tw, double Af, MakeIntegrand&& makeIntegrand,
                           const RombergSettings& settings, const EmissionModel& model = {}) {
  const double A = model.richardsonConstant();
  if (Ew < murphyGoodThresholdField_V_per_m) {
    // Below 10 V/m the Richardson-Schottky current stands for jMG.
    return {richardsonSchottkyCurrent(Ew, Tw, Af, A), IntegrationFailure::none, 0, 0, 0};
  }
  const PointSetup point = pointSetup(Ew, Tw, Af, settings, model.murphyGood);
  const RombergResult S = qromb(makeIntegrand(point.params), murphyGoodAbscissae(), point.integration.settings);
  const std::int64_t evaluations = S.evaluations + point.integration.edgeEvaluations;
  if (S.failure != IntegrationFailure::none) {
    return {std::numeric_limits<double>::quiet_NaN(), S.failure, S.stages, evaluations, 0};
  }
  return {currentFromIntegral(point, S.value, A, Tw), IntegrationFailure::none, S.stages, evaluations, S.acceptedStage};
}

// evaluateJmgWith the integrand func itself, with the model's barrier
// function.
JmgOutcome evaluateJmg(double Ew, double Tw, double Af, const RombergSettings& settings = {},
                       const EmissionModel& model = {});

}  // namespace emission
