// The Murphy-Good thermo-field current density jMG (A/m**2): the emitted
// current of a Fermi-Dirac electron gas through and over the Schottky-lowered
// image-force barrier. Below 10 V/m it is the Richardson-Schottky value;
// from 10 V/m on it is Richardson's A*Tw**2 times the supply-weighted
// transmission summed over all energy levels: a closed-form term for the
// levels above the level z (where the barrier is crossed almost freely) plus
// a Romberg integral of the integrand for the levels below it.
#pragma once

#include <cstdint>

#include "integration/romberg.h"
#include "physics/integrand_params.h"

namespace emission {

// The integrand parameters of the point: field Ew (V/m), wall temperature Tw
// (K), work function Af (eV).
IntegrandParams integrandParamsFor(double Ew, double Tw, double Af);

// The supply integral over the levels u from z to infinity of
// ln(1 + exp(-u)) (levels in units of kT): a rational approximation in
// exp(-|z|), reflected for z < 0; 0 where exp(-|z|) is not above the
// smallest normal double.
double closedFormTerm(double z);

struct JmgOutcome {
  double jMG;                  // A/m**2; NaN when the integration failed
  IntegrationFailure failure;  // none, or why the integration failed
  int stages;                  // Romberg stages used (0 below 10 V/m)
  std::int64_t evaluations;    // integrand evaluations (0 below 10 V/m)
};

// jMG for field Ew (V/m), wall temperature Tw (K), work function Af (eV),
// with the integration's failure returned, never acted on.
JmgOutcome evaluateJmg(double Ew, double Tw, double Af);

// jMG as a sequential run needs it: a failed integration ends the run with
// its console text.
double jMGcalc(double Ew, double Tw, double Af);

}  // namespace emission
