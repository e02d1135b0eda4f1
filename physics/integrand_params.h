// Parameters of the Murphy-Good integrand for one grid point.
#pragma once

namespace emission {

struct IntegrandParams {
  double TunnelFac = 0.0;  // scale of the tunnelling exponent, 1596.765526 / Ew**(1/4)
  double Af_kT = 0.0;      // work function in units of kT
  double DelA_kT = 0.0;    // Schottky lowering in units of kT
};

}  // namespace emission
