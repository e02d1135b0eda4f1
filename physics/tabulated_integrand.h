// The Murphy-Good integrand func of one grid point, evaluated a stage at a
// time from tables: the abscissa-only quantities come from the program's
// abscissa table, the transmission D from the table of the point's field
// value, and only the supply term, which depends on the temperature, is
// computed per abscissa. Every value is bit for bit the value of func: the
// same operations in the same order, with shortcuts only where they provably
// give the same double.
#pragma once

#include <cstddef>
#include <span>

#include "integration/romberg_abscissae.h"
#include "physics/integrand_params.h"
#include "physics/transmission_table.h"

namespace emission {

// The integrand of the stage form for qromb over murphyGoodAbscissae(): its
// tables are indexed by stage, so the stages it is given must be those
// abscissae's. params must be those of the table's field (same TunnelFac).
class TabulatedIntegrand {
 public:
  TabulatedIntegrand(const TransmissionTable& transmission, const IntegrandParams& params);

  // Writes func's values at the stage's abscissae into f.
  void operator()(const TrapezoidStage& stage, std::span<double> f) const;

  // Abscissae are taken a block at a time, so that the passes over a block
  // stay in the cache.
  static constexpr std::size_t blockSize = 1024;

  // The supply term ln(1 + exp(-a)) at the `count` abscissae of stage n >= 2
  // from index `first` on, as func forms it, into L; where the transmission
  // is 0, +0 may stand in its stead (any finite supply times +0 gives func's
  // +0). The integrands that share func's supply (the energy flux) start
  // from it, a block at a time.
  // With q, it also writes q = DelA_kT / y there, the quotient the level
  // a = Af_kT - q is formed from.
  void supplyOfBlock(const TrapezoidStage& stage, std::size_t first, std::size_t count, double* L,
                     double* q = nullptr) const;

  const TransmissionTable& transmissionTable() const { return transmission_; }
  const IntegrandParams& params() const { return params_; }

 private:
  // The supply term at n abscissae y (increasing) with transmission D, into
  // L.
  void supplyOfRisingLevels(const double* y, const double* D, double* L, double* q, std::size_t n) const;
  // The same, abscissa by abscissa, for levels that are not finite or do not
  // rise with y.
  void supplyOfEach(const double* y, double* L, double* q, std::size_t n) const;

  const TransmissionTable& transmission_;
  IntegrandParams params_;
  // Every level a = Af_kT - DelA_kT / y of the integration is finite, and a
  // rises (never falls) with y: the abscissae of a block fall into ranges of
  // the supply term's branches, in the order deep, direct, series, none.
  bool risingFiniteLevels_;
};

}  // namespace emission
