// The barrier transmission D(y) = w / (w + 1), w = exp(-TunnelFac * v(y) /
// y**(3/2)), of one field value at every abscissa of the Murphy-Good
// integration. TunnelFac depends on the field alone, so the integrations of
// all temperatures of that field share one table.
#pragma once

#include <span>

#include "integration/romberg_abscissae.h"
#include "integration/stage_arrays.h"
#include "physics/emission_model.h"

namespace emission {

// Stages are filled on first use, by the first thread that needs them, so a
// sweep pays only for the stages that some temperature reaches. The values
// depend on the flush-to-zero mode (w can be subnormal), so every thread
// that uses a table must run in the same mode.
class TransmissionTable {
 public:
  // The table of the field Ew (V/m) with the barrier function of the model.
  explicit TransmissionTable(double Ew, MurphyGoodModel model = MurphyGoodModel::approximate);
  TransmissionTable(const TransmissionTable&) = delete;
  TransmissionTable& operator=(const TransmissionTable&) = delete;

  double Ew() const { return Ew_; }
  double TunnelFac() const { return TunnelFac_; }
  MurphyGoodModel model() const { return model_; }

  // D at the abscissae of stage n (2 to 20) of murphyGoodAbscissae(),
  // indexed like them, formed exactly as the integrand forms it.
  std::span<const double> stage(int n) const;

  // Ew dD/dEw at fixed y at the same abscissae (transmissionFieldSlope),
  // for the field derivatives; filled on first use like D.
  std::span<const double> fieldSlope(int n) const;

 private:
  double Ew_;
  double TunnelFac_;
  MurphyGoodModel model_;
  StageArrays<rombergMaxStages> stages_;
  StageArrays<rombergMaxStages> fieldSlopes_;
};

}  // namespace emission
