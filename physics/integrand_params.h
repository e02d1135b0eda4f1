// Parameters of the Murphy-Good integrand for one grid point.
#pragma once

namespace emission {

struct IntegrandParams {
  double TunnelFac = 0.0;  // scale of the tunnelling exponent, 1596.765526 / Ew**(1/4)
  double Af_kT = 0.0;      // work function in units of kT
  double DelA_kT = 0.0;    // Schottky lowering in units of kT
};

// The integrand parameters of the point: field Ew (V/m), wall temperature Tw
// (K), work function Af (eV).
IntegrandParams integrandParamsFor(double Ew, double Tw, double Af);

// The level z (in kT from the Fermi level) at y = sqrt(2), where the
// integral over the levels below hands over to the closed-form term above,
// for the point Ew (V/m), Tw (K), Af (eV).
double handOverLevel_kT(double Ew, double Tw, double Af);

// TunnelFac, which depends on the field Ew (V/m) alone.
double tunnellingFactor(double Ew);

}  // namespace emission
