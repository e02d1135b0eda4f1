#include "driver/comparison.h"

#include <array>

#include "driver/schottky.h"
#include "physics/emission_formulas.h"
#include "physics/jh_formula.h"

namespace emission {

void completeComparisonPoint(ResultTable& table, double Ew, double Tw, std::int32_t TwRounded, double jMG,
                             double Af) {
  const double Del_Af = schottkyLowering_eV(Ew);
  const double jH = jHcalc(Ew, Tw);
  if (Af > Del_Af) {
    const ClassicalCurrents classical = Emission(Ew, Tw, Af);
    const std::array<double, 7> row{Ew, jMG, Del_Af, jH / jMG, classical.jR / jMG, classical.jRS / jMG,
                                    classical.jFN / jMG};
    writeTableRow(table, TwRounded, row);
  } else {
    const std::array<double, 4> row{Ew, jMG, Del_Af, jH / jMG};
    writeTableRow(table, TwRounded, row);
  }
}

}  // namespace emission
