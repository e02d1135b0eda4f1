// The jH interpolation formula for the thermo-field current density as a
// function of field and wall temperature alone (the work function does not
// enter it). The formula works with the field in V/cm.
#pragma once

namespace emission {

// The terms of jH that depend on the field alone, so that a sweep over
// temperatures can form them once per field value. E is the field in V/cm.
struct JhFieldTerms {
  double p1;  // 5300 E
  double p2;  // 0.35 E**2
  double p3;  // 0.75 E**2
  double p4;  // E**2 / 4.252e17
  double P;   // E**1.125
};

// The field terms for the field Ew (V/m).
JhFieldTerms jhFieldTerms(double Ew);

// jH (A/m**2) from the field terms and the wall temperature Tw (K). Nothing
// is guarded: below about 1028.9 K the denominator has two roots in the
// field, between which jH is negative.
double jHfromTerms(const JhFieldTerms& terms, double Tw);

// jH (A/m**2) for the field Ew (V/m) and the wall temperature Tw (K).
double jHcalc(double Ew, double Tw);

}  // namespace emission
