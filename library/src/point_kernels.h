// The current densities at one point as emission_TF computes them: no
// argument checks, in the calling thread's floating-point mode. The public
// functions check the point and set the mode around these.
#pragma once

#include "integration/romberg.h"
#include "physics/emission_formulas.h"
#include "physics/jh_formula.h"

namespace emission::library {

// The arguments in the library's order (Tw_K, Ew_V_per_m, Af_eV); the
// program's routines take the field first.
inline double jRAt(double Tw, double /*Ew: no field in Richardson's formula*/, double Af) { return richardsonCurrent(Tw, Af); }
inline double jRSAt(double Tw, double Ew, double Af) { return richardsonSchottkyCurrent(Ew, Tw, Af); }
inline double jFNAt(double /*Tw: cold emission*/, double Ew, double Af) { return fowlerNordheimCurrent(Ew, Af); }
inline double jHAt(double Tw, double Ew, double /*Af: jH does not depend on it*/) { return jHcalc(Ew, Tw); }

// What went wrong in a failed integration, for IntegrationError.
const char* integrationFailureText(IntegrationFailure failure);

}  // namespace emission::library
