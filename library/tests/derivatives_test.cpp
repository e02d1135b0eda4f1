// The library's derivatives: j and q as currentAndEnergyFlux gives them,
// the array call against the single call bit for bit, the Richardson
// factor, the models and the error modes. Their accuracy is tested in
// physics/tests/derivatives_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "emission/emission.h"

namespace emission {
namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

std::array<double, 8> fieldsOf(const Derivatives& d) {
  return {d.j_A_per_m2,        d.q_W_per_m2,       d.dj_dTw_A_per_m2K, d.dj_dEw_A_per_Vm,
          d.dj_dAf_A_per_m2eV, d.dq_dTw_W_per_m2K, d.dq_dEw_W_per_Vm,  d.dq_dAf_W_per_m2eV};
}

std::array<double, 8> fieldsOf(const DerivativesArrays& d, std::size_t i) {
  return {d.j_A_per_m2[i],        d.q_W_per_m2[i],       d.dj_dTw_A_per_m2K[i], d.dj_dEw_A_per_Vm[i],
          d.dj_dAf_A_per_m2eV[i], d.dq_dTw_W_per_m2K[i], d.dq_dEw_W_per_Vm[i],  d.dq_dAf_W_per_m2eV[i]};
}

Options withModel(Model model) {
  Options options;
  options.model = model;
  return options;
}

// Temperatures by fields (below 10 V/m, thermionic, thermo-field, cold
// field emission), so that the array call shares each field's barrier.
const std::vector<double> temperatures = {300, 1000, 2500};
const std::vector<double> fields = {5, 1e6, 1e9, 5e9, 1e10};

TEST(DerivativesCallTest, ArrayCallGivesTheSingleCallsAndCurrentAndEnergyFluxBits) {
  for (const Model model : {Model::approximate, Model::exact}) {
    const Options options = withModel(model);
    std::vector<double> Tw, Ew;
    for (double E : fields) {
      for (double T : temperatures) {
        Tw.push_back(T);
        Ew.push_back(E);
      }
    }
    const std::vector<double> Af = {4.5};
    const DerivativesArrays all = derivatives(Tw, Ew, Af, 2, options);
    const CurrentAndEnergyFluxes fluxes = currentAndEnergyFlux(Tw, Ew, Af, 2, options);
    ASSERT_EQ(all.dq_dAf_W_per_m2eV.size(), Tw.size());
    for (std::size_t i = 0; i < Tw.size(); ++i) {
      const std::array<double, 8> single = fieldsOf(derivatives(Tw[i], Ew[i], 4.5, options));
      const std::array<double, 8> inArray = fieldsOf(all, i);
      for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(bits(inArray[k]), bits(single[k])) << "point " << i << ", field " << k;
      EXPECT_EQ(bits(single[0]), bits(fluxes.j_A_per_m2[i])) << "point " << i;
      EXPECT_EQ(bits(single[1]), bits(fluxes.q_W_per_m2[i])) << "point " << i;
      const CurrentAndEnergyFlux pair = currentAndEnergyFlux(Tw[i], Ew[i], 4.5, options);
      EXPECT_EQ(bits(single[0]), bits(pair.j_A_per_m2)) << "point " << i;
      EXPECT_EQ(bits(single[1]), bits(pair.q_W_per_m2)) << "point " << i;
    }
  }
}

// The values published with the request for the derivatives (model B, the
// approximate model; A, the exact one), within 1e-5.
TEST(DerivativesCallTest, PublishedValuesHoldInTheirModels) {
  struct Point {
    double Tw, Ew, Af;
    Model model;
    double dj_dTw, dj_dEw;
  };
  constexpr Point points[] = {
      {2500, 1e6, 4.5, Model::approximate, 69.5078416303, 6.73774701856e-4},
      {2000, 3e9, 4.5, Model::exact, 184501.4104, 0.129231810299},
      {300, 5e9, 4.5, Model::approximate, 623108.864894, 10.6325275935},
  };
  for (const Point& p : points) {
    const Derivatives d = derivatives(p.Tw, p.Ew, p.Af, withModel(p.model));
    EXPECT_NEAR(d.dj_dTw_A_per_m2K / p.dj_dTw, 1.0, 1e-5) << p.Tw << " K";
    EXPECT_NEAR(d.dj_dEw_A_per_Vm / p.dj_dEw, 1.0, 1e-5) << p.Tw << " K";
  }
}

// The Richardson constant is a factor of every field: the integrals and
// their convergence do not depend on it.
TEST(DerivativesCallTest, RichardsonFactorScalesAllEightFields) {
  Options scaled;
  scaled.richardsonFactor = 0.37;
  for (double Ew : fields) {
    const std::array<double, 8> plain = fieldsOf(derivatives(1000, Ew, 4.5));
    const std::array<double, 8> withFactor = fieldsOf(derivatives(1000, Ew, 4.5, scaled));
    for (std::size_t k = 0; k < 8; ++k) {
      EXPECT_NEAR(withFactor[k] / plain[k], 0.37, 0.37 * 1e-15) << Ew << " V/m, field " << k;
    }
  }
}

TEST(DerivativesCallTest, ImpossiblePointsThrowOrGiveNan) {
  EXPECT_THROW(derivatives(-1, 1e9, 4.5), InvalidArgument);
  try {
    derivatives(1000, 1e9, 0);
    FAIL() << "a work function of 0 eV was accepted";
  } catch (const InvalidArgument& e) {
    EXPECT_STREQ(e.function(), "derivatives");
    EXPECT_STREQ(e.argument(), "Af_eV");
  }
  Options nanOnError;
  nanOnError.errors = ErrorMode::nan;
  for (const double value : fieldsOf(derivatives(1000, -1, 4.5, nanOnError))) EXPECT_TRUE(std::isnan(value));
  const std::vector<double> Tw = {1000, -5, 2000};
  const DerivativesArrays some = derivatives(Tw, std::vector<double>{1e9}, std::vector<double>{4.5}, 1, nanOnError);
  for (const double value : fieldsOf(some, 1)) EXPECT_TRUE(std::isnan(value));
  for (const std::size_t i : {0u, 2u}) {
    for (const double value : fieldsOf(some, i)) EXPECT_TRUE(std::isfinite(value)) << "point " << i;
  }
}

}  // namespace
}  // namespace emission
