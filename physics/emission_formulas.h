// The classical current densities of thermionic and field emission:
// Richardson, Richardson-Schottky and Fowler-Nordheim, the last with the
// closed approximations of the Fowler-Nordheim functions v(y) and t(y).
#pragma once

#include "physics/physical_constants.h"

namespace emission {

// Current densities in A/m**2.
struct ClassicalCurrents {
  double jRS;  // Richardson-Schottky: thermionic emission over the lowered barrier
  double jFN;  // Fowler-Nordheim: cold field emission through the barrier
  double jR;   // Richardson: thermionic emission without field
};

// The three current densities for field Ew (V/m), wall temperature Tw (K)
// and work function Af (eV). Pure computation: no console output, no check.
// A Schottky lowering not below Af gives physically meaningless values
// (and Ew = 0 a NaN jFN); they are returned as they come.
ClassicalCurrents classicalCurrents(double Ew, double Tw, double Af);

// A is the Richardson constant, A/(m**2 K**2): the model's own by default.
double richardsonCurrent(double Tw, double Af, double A = richardsonConstant_A_per_m2K2);
double richardsonSchottkyCurrent(double Ew, double Tw, double Af, double A = richardsonConstant_A_per_m2K2);
double fowlerNordheimCurrent(double Ew, double Af);

// The Schottky lowering inside the formulas, DelA = sqrt(Ew) * 3.794687303e-5
// (eV), Ew in V/m.
double schottkyLowering_eV(double Ew);

}  // namespace emission
