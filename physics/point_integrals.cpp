#include "physics/point_integrals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/emission_formulas.h"
#include "physics/murphy_good.h"
#include "physics/physical_constants.h"

namespace emission {

namespace {

// The Fermi edge shapes the integral while it lies at most this many kT
// beyond the end of the range, and while its share of the current is at
// least this share of the accuracy aimed at (1e-8 for the default 1e-5, to
// the bit).
constexpr double fermiEdgeReach_kT = 10.0;
constexpr double fermiEdgeShareOfTolerance = 1e-3;

}  // namespace

FermiEdgeStage fermiEdgeStage(const IntegrandParams& params, double z, double C, const Barrier& barrier,
                              double tolerance) {
  const double fermiEdgeShare = fermiEdgeShareOfTolerance * tolerance;
  const FermiEdgeStage unresolved{rombergPointsPerExtrapolation, 0};
  const double end = barrier.range().end();
  const double yFermi = params.DelA_kT / params.Af_kT;
  if (!(yFermi > 0 && std::isfinite(yFermi) && z > -fermiEdgeReach_kT)) return unresolved;
  const double y = std::min(yFermi, end);
  const double width = (y * y) / params.DelA_kT;
  const double edge = weightsAt<CurrentDensity>(y, params, barrier)[0] * width * params.DelA_kT;
  if (!(edge > 0 && edge >= fermiEdgeShare * (C + edge))) return {rombergPointsPerExtrapolation, 1};
  // The step of stage j is end / 2**(j-1).
  int stage = rombergPointsPerExtrapolation;
  while (stage < rombergMaxStages && end / std::ldexp(1.0, stage - 1) > width) ++stage;
  return {stage, 1};
}

PointSetup pointSetup(const Barrier& barrier, double Tw, double Af, const RombergSettings& settings,
                      const EmissionModel& model, bool withHandOverTerms) {
  PointSetup point{};
  point.barrier = &barrier;
  point.Ew = barrier.Ew();
  point.Tw = Tw;
  point.Af = Af;
  point.A = model.richardsonConstant();
  point.params = integrandParamsFor(barrier.Ew(), Tw, Af);
  point.z = barrier.handOverLevel_kT(Tw, Af);
  point.C = closedFormTerm(point.z, model.murphyGood);
  point.closedForm = model.murphyGood;
  point.settings = settings;
  point.edgeEvaluations = 0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  point.closedFormSlope = withHandOverTerms ? closedFormTermSlope(point.z, point.closedForm) : nan;
  point.energySupplyAtZ = withHandOverTerms ? point.z * supplyAt(point.z) + supplyAbove(point.z) : nan;
  point.energySupplyAboveZ = withHandOverTerms ? energySupplyAbove(point.z) : nan;
  if (settings.rule == ConvergenceRule::confirmed) {
    const FermiEdgeStage edge = fermiEdgeStage(point.params, point.z, point.C, barrier, settings.confirmationTolerance);
    point.settings.firstAcceptedStage = std::max(settings.firstAcceptedStage, edge.stage);
    point.edgeEvaluations = edge.evaluations;
  }
  return point;
}

RichardsonSchottkyPoint richardsonSchottkyPoint(double Ew, double Tw, double Af, double A) {
  return {Ew, Tw, Af, schottkyLowering_eV(Ew), thermalEnergy_eV(Tw), A, richardsonSchottkyCurrent(Ew, Tw, Af, A)};
}

}  // namespace emission
