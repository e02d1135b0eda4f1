// The inversion temperature T* (K) of the Nottingham effect: the wall
// temperature at which the energy flux of the emitted electrons changes
// sign (Charbonnier, Strayer, Swanson & Martin 1964). Below it the
// electrons tunnel from beneath the Fermi level and the emission heats the
// wall (q < 0); above it they leave from above and the emission cools it.
#pragma once

#include <functional>

#include "integration/romberg.h"

namespace emission {

// The mean emitted energy q / j (eV) at one temperature, or the failure of
// its integration.
struct MeanEnergySample {
  double meanEnergy;           // eV from the Fermi level
  IntegrationFailure failure;  // none, or why the integration failed
};

enum class InversionSearch {
  found,               // T* is the root
  noSignChange,        // the mean energy keeps its sign from 5000 K down to 1 K
                       // (or to where nothing is emitted any more)
  integrationFailure,  // an integration failed before a sign change was found
};

struct InversionOutcome {
  double Tstar;                // K; NaN unless found
  InversionSearch search;      // how the search ended
  IntegrationFailure failure;  // the failure, for integrationFailure
  double failedAt;             // the temperature (K) of that failure
};

// Temperatures searched, in K.
inline constexpr double lowestInversionTemperature_K = 1.0;
inline constexpr double highestInversionTemperature_K = 5000.0;
// The root is bracketed to this share of itself.
inline constexpr double inversionRelativeTolerance = 1e-6;

// The highest temperature in [1, 5000] K at which meanEnergyAt changes sign
// (from negative below to positive above). The mean energy rises with the
// temperature; the search steps down from 5000 K by halving the temperature
// until it finds a negative mean energy, then narrows the bracket by the
// Illinois variant of regula falsi, with bisection whenever a step does not
// halve it, to inversionRelativeTolerance. A temperature at which nothing
// is emitted (a mean energy that is NaN because j = 0) ends the descent
// with noSignChange.
InversionOutcome findInversionTemperature(const std::function<MeanEnergySample(double Tw)>& meanEnergyAt);

}  // namespace emission
