#include "physics/inversion_temperature.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace emission {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

InversionOutcome found(double Tstar) { return {Tstar, InversionSearch::found, IntegrationFailure::none, nan}; }

InversionOutcome failed(const MeanEnergySample& s, double Tw) {
  return {nan, InversionSearch::integrationFailure, s.failure, Tw};
}

InversionOutcome noSignChange() { return {nan, InversionSearch::noSignChange, IntegrationFailure::none, nan}; }

}  // namespace

InversionOutcome findInversionTemperature(const std::function<MeanEnergySample(double Tw)>& meanEnergyAt) {
  // The bracket [lo, hi] with mean energies eLo < 0 < eHi.
  double hi = highestInversionTemperature_K;
  MeanEnergySample sample = meanEnergyAt(hi);
  if (sample.failure != IntegrationFailure::none) return failed(sample, hi);
  double eHi = sample.meanEnergy;
  if (eHi == 0) return found(hi);
  if (!(eHi > 0)) return noSignChange();
  double lo = hi;
  double eLo = eHi;
  while (eLo > 0) {
    if (lo == lowestInversionTemperature_K) return noSignChange();
    hi = lo;
    eHi = eLo;
    lo = std::max(lo / 2, lowestInversionTemperature_K);
    sample = meanEnergyAt(lo);
    if (sample.failure != IntegrationFailure::none) return failed(sample, lo);
    eLo = sample.meanEnergy;
    if (std::isnan(eLo)) return noSignChange();
  }
  if (eLo == 0) return found(lo);

  // Illinois: regula falsi that halves the remembered value of an end that
  // stays put twice, so that both ends converge; a step that fails to halve
  // the bracket is followed by a bisection.
  int side = 0;  // which end moved last: -1 lo, +1 hi
  double previousWidth = hi - lo;
  bool bisectNext = false;
  while (hi - lo > inversionRelativeTolerance * lo) {
    const double T = bisectNext ? 0.5 * (lo + hi) : (lo * eHi - hi * eLo) / (eHi - eLo);
    sample = meanEnergyAt(T);
    if (sample.failure != IntegrationFailure::none) return failed(sample, T);
    const double e = sample.meanEnergy;
    if (e == 0) return found(T);
    if (std::isnan(e)) return noSignChange();
    if (e < 0) {
      lo = T;
      eLo = e;
      if (side == -1) eHi *= 0.5;
      side = -1;
    } else {
      hi = T;
      eHi = e;
      if (side == +1) eLo *= 0.5;
      side = +1;
    }
    const double width = hi - lo;
    bisectNext = !bisectNext && width > 0.5 * previousWidth;
    previousWidth = width;
  }
  return found((lo * eHi - hi * eLo) / (eHi - eLo));
}

}  // namespace emission
