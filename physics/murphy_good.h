// The Murphy-Good thermo-field current density jMG (A/m**2): the emitted
// current of a Fermi-Dirac electron gas through and over the Schottky-lowered
// image-force barrier. Below 10 V/m it is the Richardson-Schottky value;
// from 10 V/m on it is Richardson's A*Tw**2 times the supply-weighted
// transmission summed over all energy levels: a closed-form term for the
// levels above the level z (where the barrier is crossed almost freely) plus
// a Romberg integral of the integrand for the levels below it
// (point_components.h, point_integrals.h). This file holds the closed-form
// term.
#pragma once

#include "physics/emission_model.h"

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

}  // namespace emission
