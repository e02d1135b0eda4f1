// Constants shared by the emission formulas, used exactly as written.
#pragma once

namespace emission {

// The model's own values of two physical constants, deliberately not the
// CODATA ones: every table of the model was computed with these, and a
// well-meant correction would shift every current it gives.
//
// Richardson's constant 4 pi m e k**2 / h**3 is about 1201732.3 A/(m**2 K**2)
// in CODATA values; the model's is 1201744.27.
inline constexpr double richardsonConstant_A_per_m2K2 = 1201744.27;
// An energy E in eV divided by kT is E * 11600.2896451846 / Tw. The model's
// factor lies 0.036 % below e / k_B (about 11604.518 K/eV).
inline constexpr double kelvinPerElectronvolt_K_per_eV = 11600.2896451846;
// kT in eV at the wall temperature Tw (K), with the model's factor.
inline double thermalEnergy_eV(double Tw_K) { return Tw_K / kelvinPerElectronvolt_K_per_eV; }
// Schottky lowering of the work function inside the emission formulas,
// DelA = 3.794687303e-5 * sqrt(Ew).
inline constexpr double schottkyCoefficient_eV_per_sqrtVm = 3.794687303e-5;
// Below this field the Murphy-Good treatment gives way to Richardson-Schottky.
inline constexpr double murphyGoodThresholdField_V_per_m = 10.0;

}  // namespace emission
