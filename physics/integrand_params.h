// Parameters of the Murphy-Good integrand for one grid point, and the
// levels of the barrier variable y.
#pragma once

#include <numbers>

namespace emission {

// sqrt(2) as a double: the top of the planar barrier lies at y = 1, and
// y = sqrt(2) is the level where the closed-form term takes over; the
// planar barrier's integrals run over [0, sqrt(2)].
inline constexpr double upperIntegrationLimit = std::numbers::sqrt2;

struct IntegrandParams {
  double TunnelFac = 0.0;  // the planar barrier's tunnelling scale, 1596.765526 / Ew**(1/4)
  double Af_kT = 0.0;      // work function in units of kT
  double DelA_kT = 0.0;    // Schottky lowering in units of kT
};

// The integrand parameters of the point: field Ew (V/m), wall temperature Tw
// (K), work function Af (eV).
IntegrandParams integrandParamsFor(double Ew, double Tw, double Af);

// The level a(y) = Af_kT - DelA_kT / y of the abscissa y (in kT from the
// Fermi level) for the point Ew (V/m), Tw (K), Af (eV), formed as
// ((Af - DelA / y) * 11600.2896451846) / Tw.
double levelAt_kT(double Ew, double Tw, double Af, double y);

// The level z at y = sqrt(2), where the planar barrier's integral over the
// levels below hands over to the closed-form term above.
inline double handOverLevel_kT(double Ew, double Tw, double Af) {
  return levelAt_kT(Ew, Tw, Af, upperIntegrationLimit);
}

// TunnelFac, which depends on the field Ew (V/m) alone.
double tunnellingFactor(double Ew);

}  // namespace emission
