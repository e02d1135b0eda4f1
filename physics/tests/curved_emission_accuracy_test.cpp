// Thermo-field emission through the curved emitter's barrier: the
// long-double reference of curved_barrier_reference.h against the check
// values published with the request for the curved model.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/tests/curved_barrier_reference.h"

namespace emission {
namespace {

namespace ref = reference;

struct CheckValue {
  double radius_nm, Ew, Tw, Af;  // nm, V/m, K, eV; gamma = 10
  double j, q;                   // A/m**2, W/m**2
};

// The converged values published with the request for the curved model
// (gamma = 10).
constexpr CheckValue checkValues[] = {
    {200, 3e9, 3000, 4.5, 2108297250.935076, 5172055196.236566},
    {20, 6e9, 300, 4.5, 26848597874.718025, -5970752525.450768},
    {10, 5e9, 1000, 4.5, 1645899364.1560779, -58524201.59670137},
    {5, 4e9, 2000, 4.5, 166646819.40068883, 241244470.52974215},
    {2, 8e9, 1000, 5.5, 385916847.312289, -9524221.7237071},
};
constexpr double checkGamma = 10;

TEST(CurvedEmissionReferenceTest, ReproducesThePublishedCheckValues) {
  for (const CheckValue& c : checkValues) {
    const ref::Fluxes r = ref::curvedCurrentAndEnergyFlux(c.Ew, c.Tw, c.Af, c.radius_nm, checkGamma);
    // Measured: within 1.1e-13 of each value, the quadratures' own
    // estimates below 1e-11.
    EXPECT_LT(r.jError, 1e-10L);
    EXPECT_LT(r.qError, 1e-10L);
    EXPECT_NEAR(static_cast<double>(r.j), c.j, 1e-12 * c.j) << c.radius_nm << " nm";
    EXPECT_NEAR(static_cast<double>(r.q), c.q, 1e-12 * static_cast<double>(std::abs(r.q) + r.kT * r.j))
        << c.radius_nm << " nm";
  }
}

}  // namespace
}  // namespace emission
