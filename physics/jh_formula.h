// The jH interpolation formula for the thermo-field current density as a
// function of field and wall temperature alone (the work function does not
// enter it). The formula works with the field in V/cm.
#pragma once

namespace emission {

// jH (A/m**2) for the field Ew (V/m) and the wall temperature Tw (K).
// Nothing is guarded: below about 1028.9 K the denominator has two roots in
// the field, between which jH is negative.
double jHcalc(double Ew, double Tw);

}  // namespace emission
