#include "driver/comparison.h"

#include "driver/schottky.h"
#include "physics/emission_formulas.h"
#include "physics/jh_formula.h"

namespace emission {

ComparisonRow comparisonRow(double Ew, double Tw, double jMG, double Af) {
  const double Del_Af = schottkyLowering_eV(Ew);
  const double jH = jHcalc(Ew, Tw);
  if (Af > Del_Af) {
    const ClassicalCurrents classical = Emission(Ew, Tw, Af);
    return {{Ew, jMG, Del_Af, jH / jMG, classical.jR / jMG, classical.jRS / jMG, classical.jFN / jMG}, 7};
  }
  return {{Ew, jMG, Del_Af, jH / jMG}, 4};
}

void completeComparisonPoint(ResultTable& table, double Ew, double Tw, std::int32_t TwRounded, double jMG,
                             double Af) {
  const ComparisonRow row = comparisonRow(Ew, Tw, jMG, Af);
  writeTableRow(table, TwRounded, row.columns());
}

}  // namespace emission
