// What the integrals of one point start from: the point itself, its
// integrand parameters, the hand-over level with the current's closed-form
// term above it, and the integration settings; and, below 10 V/m, the
// Richardson-Schottky point that stands for the integrals there.
#pragma once

#include <cstdint>

#include "integration/romberg.h"
#include "physics/emission_model.h"
#include "physics/integrand_params.h"

namespace emission {

class Barrier;

// One point from 10 V/m on.
struct PointSetup {
  const Barrier* barrier;  // the field's barrier (for tails that read it at the hand-over level)
  double Ew;               // field, V/m
  double Tw;               // wall temperature, K
  double Af;               // work function, eV
  double A;                // Richardson constant, A/(m**2 K**2)
  IntegrandParams params;
  double z;                    // the hand-over level of the barrier, in kT from the Fermi level
  double C;                    // the current's closed-form term above z (the model's)
  MurphyGoodModel closedForm;  // the model whose closed-form term C is
  // The integration settings of the point (the default rule's first
  // accepted stage resolves the Fermi edge), and the one integrand value
  // the Fermi-edge check cost.
  RombergSettings settings;
  std::int64_t edgeEvaluations;
  // The hand-over terms of the derivatives (derivatives.h), formed once for
  // a pass that takes them, else NaN: C'(z) (the model's), g(z) = z L(z) +
  // C(z) and C_E(z).
  double closedFormSlope;
  double energySupplyAtZ;
  double energySupplyAboveZ;
};

// One point below 10 V/m, where no integral is taken: the emission is the
// Richardson-Schottky current, thermionic electrons over the top of the
// lowered barrier with Boltzmann statistics. Every quantity of the point
// has its closed form here (point_components.h).
struct RichardsonSchottkyPoint {
  double Ew;    // V/m
  double Tw;    // K
  double Af;    // eV
  double DelA;  // the Schottky lowering, eV
  double kT;    // eV
  double A;     // Richardson constant, A/(m**2 K**2)
  double j;     // jRS, A/m**2
};

}  // namespace emission
