/*
 * Computes the classical emission current densities from field, wall temperature and work
 * function. Each field-dependent formula takes its barrier lowering from schottkyLowering_eV, and
 * classicalCurrents gathers the three with the default Richardson constant.
 */
#include "physics/emission_formulas.h"

#include <cmath>

#include "physics/physical_constants.h"

namespace emission {

namespace {

constexpr double firstFowlerNordheimConstant_AeV_per_V2 = 1.5414341e-6;
constexpr double secondFowlerNordheimConstant_V_per_m_eV3_2 = 6830888000.0;

}  // namespace

double schottkyLowering_eV(double Ew) { return std::sqrt(Ew) * schottkyCoefficient_eV_per_sqrtVm; }

double richardsonCurrent(double Tw, double Af, double A) {
  const double AT2 = (A * Tw) * Tw;
  // Af / kT is formed as Af times kelvins per electronvolt over Tw. Dividing by -Tw keeps the
  // exponent negative, so a higher work function or a lower temperature shrinks the current.
  return std::exp((kelvinPerElectronvolt_K_per_eV * Af) / (-Tw)) * AT2;
}

double richardsonSchottkyCurrent(double Ew, double Tw, double Af, double A) {
  const double DelA = schottkyLowering_eV(Ew);
  const double AT2 = (A * Tw) * Tw;
  return AT2 * std::exp(((Af - DelA) * kelvinPerElectronvolt_K_per_eV) / (-Tw));
}

double fowlerNordheimCurrent(double Ew, double Af) {
  const double DelA = schottkyLowering_eV(Ew);
  // Fowler-Nordheim functions of the barrier-lowering ratio y = DelA / Af:
  // v(y) reduces the tunnelling exponent, t(y) corrects the prefactor.
  const double y = DelA / Af;
  const double y2 = y * y;
  const double ly = std::log(y);
  const double v = 1 - (1 - ly / 3) * y2;
  const double t = (y2 / 9) * (1 - ly) + 1;

  // The prefactor is a Ew**2 / (Af t**2). The square of t divides here, so t near 1 at small y
  // leaves the plain Fowler-Nordheim prefactor.
  const double prefactor = (((firstFowlerNordheimConstant_AeV_per_V2 * Ew) * Ew) / Af) / (t * t);
  // sqrt(Af**3) gives Af**1.5. The exponent -b v Af**1.5 / Ew grows in size as the field falls.
  const double exponent = ((v * secondFowlerNordheimConstant_V_per_m_eV3_2) * std::sqrt((Af * Af) * Af)) / (-Ew);
  return prefactor * std::exp(exponent);
}

ClassicalCurrents classicalCurrents(double Ew, double Tw, double Af) {
  return ClassicalCurrents{richardsonSchottkyCurrent(Ew, Tw, Af), fowlerNordheimCurrent(Ew, Af),
                           richardsonCurrent(Tw, Af)};
}

}  // namespace emission
