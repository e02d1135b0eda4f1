#include "physics/jh_formula.h"

#include <cmath>

namespace emission {

namespace {

constexpr double centimetresPerMetre = 100.0;
// Fitted coefficients of the interpolation for Tw in K and E in V/cm. The
// rational prefactor N / D and the bracket of G are pure numbers; the scale
// of G carries the unit A/m**2.
constexpr double numeratorCubic_per_K3 = 8100.0;
constexpr double numeratorField_per_Vcm2 = 0.35;
constexpr double denominatorCubic_per_K3 = 9100.0;
constexpr double denominatorMixed_per_VcmK = 5300.0;
constexpr double denominatorField_per_Vcm2 = 0.75;
constexpr double thermalTerm_per_K2 = 120.0;
constexpr double fieldTerm_per_Vcm1_125 = 406.0;
constexpr double fieldExponent = 1.125;
constexpr double emissionScale_A_per_m2 = 14500.0;
// Squared temperature and field scales inside the exponential.
constexpr double temperatureScale_K2 = 2727000000.0;
constexpr double fieldScale_V2_per_cm2 = 4.252e17;

// The terms that depend on the field alone (E in V/cm).
struct JhFieldTerms {
  double p1;  // 5300 E
  double p2;  // 0.35 E**2
  double p3;  // 0.75 E**2
  double p4;  // E**2 / 4.252e17
  double P;   // E**1.125
};

JhFieldTerms jhFieldTerms(double Ew) {
  const double E = Ew / centimetresPerMetre;
  JhFieldTerms terms{};
  terms.p1 = denominatorMixed_per_VcmK * E;
  terms.p2 = (numeratorField_per_Vcm2 * E) * E;
  terms.p3 = (denominatorField_per_Vcm2 * E) * E;
  terms.p4 = (E * E) / fieldScale_V2_per_cm2;
  terms.P = std::pow(E, fieldExponent);
  return terms;
}

double jHfromTerms(const JhFieldTerms& terms, double Tw) {
  const double Q = 1 / std::sqrt((Tw * Tw) / temperatureScale_K2 + terms.p4);
  const double X = std::exp(-Q);
  const double N = ((numeratorCubic_per_K3 * Tw) * Tw) * Tw + terms.p2;
  const double D = (((denominatorCubic_per_K3 * Tw) * Tw) - terms.p1) * Tw + terms.p3;
  const double G = ((((thermalTerm_per_K2 * Tw) * Tw) + terms.P * fieldTerm_per_Vcm1_125) * emissionScale_A_per_m2) * X;
  return (N / D) * G;
}

}  // namespace

double jHcalc(double Ew, double Tw) { return jHfromTerms(jhFieldTerms(Ew), Tw); }

}  // namespace emission
