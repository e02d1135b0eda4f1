// The driver's Schottky lowering of the work function, Del_Af, which decides
// which points get the classical comparison formulas. Its coefficient is one
// unit lower in the last digit than the one inside the emission formulas;
// the difference is deliberate and decides which points get the warning of
// the classical formulas.
#pragma once

#include <cmath>

namespace emission {

inline constexpr double driverSchottkyCoefficient_eV_per_sqrtVm = 3.794687302e-5;

inline double Del_Af_eV(double Ew) { return std::sqrt(Ew) * driverSchottkyCoefficient_eV_per_sqrtVm; }

}  // namespace emission
