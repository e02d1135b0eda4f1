/*
 * Builds a grid point's table-row values. Without comparison, sweepRowValues gives only Ew and
 * jMG. With comparison, comparisonRow adds Del_Af and jH/jMG. While Af exceeds Del_Af it also adds
 * the classical ratios through Emission, which may write its console warning first.
 */
#include "driver/comparison.h"

#include "driver/schottky.h"
#include "ground/console.h"
#include "physics/jh_formula.h"

namespace emission {

void writeEmissionWarning(double Ew) {
  consoleWrite({"Warning from subroutine Emission: the ", "Schottky correction for Ew=", Ew,
                " exceeds the work function. ", "The Richardson-Schottky and Fowler-Nordheim formulas are ",
                "surely invalid. Note that evaluation of jRS for Tw=300K and ",
                "Ew >~3.1E11 V/m may result in overflow."});
}

ClassicalCurrents Emission(double Ew, double Tw, double Af) {
  // The formulas are still evaluated: the warning only tells the user that
  // jRS and jFN have lost their meaning for this field.
  if (schottkyLowering_eV(Ew) >= Af) {
    writeEmissionWarning(Ew);
  }
  return classicalCurrents(Ew, Tw, Af);
}

ComparisonRow comparisonRow(double Ew, double Tw, double jMG, double Af) {
  const double Del_Af = Del_Af_eV(Ew);
  const double jH = jHcalc(Ew, Tw);
  // Where Del_Af reaches Af, the row stops at four values, and neither the classical formulas nor
  // their warning run.
  if (Af > Del_Af) {
    const ClassicalCurrents classical = Emission(Ew, Tw, Af);
    return {{Ew, jMG, Del_Af, jH / jMG, classical.jR / jMG, classical.jRS / jMG, classical.jFN / jMG}, 7};
  }
  return {{Ew, jMG, Del_Af, jH / jMG}, 4};
}

ComparisonRow sweepRowValues(double Ew, double Tw, double jMG, double Af, bool compare) {
  if (compare) return comparisonRow(Ew, Tw, jMG, Af);
  return {{Ew, jMG}, 2};
}

}  // namespace emission
