// Constants shared by the emission formulas, used exactly as written.
#pragma once

namespace emission {

inline constexpr double richardsonConstant_A_per_m2K2 = 1201744.27;
// An energy E in eV divided by kT is E * 11600.2896451846 / Tw.
inline constexpr double kelvinPerElectronvolt_K_per_eV = 11600.2896451846;
// Schottky lowering of the work function inside the emission formulas,
// DelA = 3.794687303e-5 * sqrt(Ew).
inline constexpr double schottkyCoefficient_eV_per_sqrtVm = 3.794687303e-5;
// Below this field the Murphy-Good treatment gives way to Richardson-Schottky.
inline constexpr double murphyGoodThresholdField_V_per_m = 10.0;
// Threshold of the zero tests: magnitudes below it count as zero.
inline constexpr double smallestNormalDouble = 2.2250738585072014e-308;

}  // namespace emission
