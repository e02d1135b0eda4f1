// The Murphy-Good current density, and with it the energy flux, for every
// temperature of one field value, shared by the program's sweep and the
// library's array calls: the one home of the choice whether the
// temperatures of a field share a transmission table.
#pragma once

#include <cstdint>
#include <memory>

#include "integration/romberg.h"
#include "physics/emission_model.h"
#include "physics/derivatives.h"
#include "physics/energy_flux.h"
#include "physics/murphy_good.h"
#include "physics/transmission_table.h"

namespace emission {

enum class JmgEvaluation {
  straightforward,  // the integrand func at every abscissa
  tabulated,        // abscissa and field quantities from tables shared across temperatures
};

// From this many temperatures of one field value on, the tabulated
// evaluation makes a transmission table: filling it costs about what the
// transmission costs in one straightforward evaluation. Both give the same
// doubles, so the choice changes only the speed.
inline constexpr std::int64_t minTabulatedTemperatures = 2;

// Holds what the temperatures of one field value share: the integration's
// settings, the model and, where it pays, the field's transmission table.
// Safe to use from several threads at once, all in the same floating-point
// mode.
class FieldEvaluator {
 public:
  // For `temperatures` evaluations at the field Ew (V/m).
  FieldEvaluator(double Ew, std::int64_t temperatures, JmgEvaluation evaluation,
                 const RombergSettings& integration = {}, const EmissionModel& model = {});

  double Ew() const { return Ew_; }
  bool tabulated() const { return table_ != nullptr; }

  // jMG at wall temperature Tw (K) and work function Af (eV), with the
  // integration's failure as a value: the same outcome whether the field is
  // tabulated or not.
  JmgOutcome jmgAt(double Tw, double Af) const;

  // jMG and the energy flux in one pass, the same way: j is jmgAt's value.
  CurrentAndEnergyFluxOutcome currentAndEnergyFluxAt(double Tw, double Af) const;

  // j, q and their derivatives in Tw, Ew and Af in one pass, the same way:
  // j and q are currentAndEnergyFluxAt's values.
  DerivativesOutcome derivativesAt(double Tw, double Af) const;

 private:
  double Ew_;
  RombergSettings integration_;
  EmissionModel model_;
  std::unique_ptr<const TransmissionTable> table_;  // null: straightforward
};

}  // namespace emission
