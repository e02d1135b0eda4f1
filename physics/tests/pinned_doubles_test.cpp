// Exact doubles of the formulas at a few points across the regimes, so that
// a regrouped formula (which the tolerances of the other tests let pass)
// fails here. The table was produced by pinned_doubles.py beside this file,
// an independent evaluation of the same formulas in the order written, in
// Python floats (IEEE doubles, no fused multiply-add), with the same C
// library's exp, log, sqrt and pow; a test of the suite checks that the
// script still prints exactly these lines. The values hold with subnormals
// kept (the test thread's default mode), as the script computes them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "physics/emission_formulas.h"
#include "physics/integrand.h"
#include "physics/jh_formula.h"
#include "physics/murphy_good.h"
#include "physics/point_integrals.h"
#include "tests/support/test_support.h"

namespace emission {
namespace {

struct PinnedPoint {
  double Tw, Ew, Af;
  double z, C, jMG, jR, jRS, jFN, jH;
};

struct PinnedIntegrand {
  double y, TunnelFac, Af_kT, DelA_kT;
  double f;
};

// clang-format off
const PinnedPoint points[] = {
    {0x1.f400000000000p+10, 0x1.dcd6500000000p+29, 0x1.2000000000000p+2, 0x1.52ddb25133263p+4, 0x1.5c7deb524d206p-31, 0x1.02291286083c5p+15, 0x1.6352a0595b38fp+4, 0x1.6da36249243a7p+14, 0x1.c66116f6c25e3p-47, 0x1.f11ca418fe48dp+14},  // thermo-field
    {0x1.2c00000000000p+8, 0x1.2a05f20000000p+32, 0x1.2000000000000p+2, 0x1.928de239fe7e7p+6, 0x1.c096d4aab391ep-146, 0x1.c2c38a7e2a5dep+31, 0x1.8933fb5114380p-215, 0x1.3c711690934d0p-65, 0x1.c446fbca294ffp+31, 0x1.60b8cd60d2b71p+31},  // field emission
    {0x1.7700000000000p+11, 0x1.312d000000000p+23, 0x1.2000000000000p+2, 0x1.1128465468298p+4, 0x1.4acdabdc5f470p-25, 0x1.d1fb9926234dbp+18, 0x1.24fb90a0caa7ep+18, 0x1.d1f81af25ed70p+18, 0x0.0p+0, 0x1.b57c21bfba633p+18},  // thermionic
    {0x1.9000000000000p+5, 0x1.dcd6500000000p+29, 0x1.2000000000000p+2, 0x1.a7951ee57fefcp+9, 0x0.0p+0, 0x1.0212164f890cap-46, 0x0.0p+0, 0x0.0p+0, 0x1.c66116f6c25e3p-47, 0x1.a2d01d00d0b04p-47},  // cryogenic: exp(a) overflows in the supply tail
    {0x1.f400000000000p+9, 0x1.2abb1a5045d15p+32, 0x1.8000000000000p+1, 0x1.987b06a4bfed6p+3, 0x1.7fbc77c56e360p-19, 0x1.7ab30df5602d9p+41, 0x1.e4cb177eb7c43p-11, 0x1.d74d4f3b74a3bp+34, 0x1.78f10a193ccebp+41, 0x1.218890a38583bp+32},  // low work function, where the first pass was premature
    {0x1.7700000000000p+10, 0x1.2a05f20000000p+33, 0x1.4000000000000p+1, -0x1.6acb2017f452bp+0, 0x1.35c2d85e2d81dp+1, 0x1.51cbbcb3e1485p+47, 0x1.530f0aa1652a1p+13, 0x1.ac81b7524f91cp+55, 0x1.2e2b340c94cc3p+49, 0x1.279aef6805a36p+42},  // barrier top below the Fermi level: z < 0
    {0x1.f400000000000p+10, 0x1.3ff7ced916873p+3, 0x1.2000000000000p+2, 0x1.a19a40ecd10dep+4, 0x1.45416227ede08p-38, 0x1.6391f4becc477p+4, 0x1.6352a0595b38fp+4, 0x1.6391f4becc477p+4, 0x0.0p+0, 0x1.c584c24b9287bp+4},  // below 10 V/m: Richardson-Schottky
};

const PinnedIntegrand integrands[] = {
    {0x1.3333333333333p-2, 0x1.1f56331cbbde1p+3, 0x1.a19c44f56f07fp+4, 0x1.bd721bba5762fp+2, 0x1.6eef2d24cc930p-70},  // direct supply, y < 1
    {0x1.3333333333333p+0, 0x1.804eaa6e3be4cp+2, 0x1.5c02397731dbfp+7, 0x1.9f0501e9dd992p+6, 0x1.e2f5e66d5692ep-128},  // series, y > 1
    {0x1.147ae147ae148p-2, 0x1.1f56331cbbde1p+3, 0x1.0501ab196564fp+10, 0x1.16675154769ddp+8, 0x1.993565ec62773p-98},  // cryogenic, near the Fermi level
    {0x1.6a09e667f3bcdp+0, 0x1.c651b9cab0fd2p+4, 0x1.16682df8f4affp+4, 0x1.db2461d7d4adfp-2, 0x1.4acd7dfc06cb8p-26},  // series at the upper end
    {0x1.999999999999ap-5, 0x1.801459c49d9a6p+2, 0x1.16682df8f4affp+5, 0x1.f29d48ce4f4e9p+4, 0x1.6a4c80a726aeep-753},  // deep below the Fermi level
    {0x1.0000000000000p+0, 0x1.4329a185c99a1p+2, 0x1.35574f8665355p+4, 0x1.d58a8120a1f59p+4, 0x1.4066c13b188d3p+2},  // barrier top
};
// clang-format on

using testing_support::bitsOf;

TEST(PinnedDoublesTest, CurrentDensitiesAndClosedFormTerm) {
  for (const PinnedPoint& p : points) {
    SCOPED_TRACE(testing::Message() << p.Tw << " K, " << p.Ew << " V/m, " << p.Af << " eV");
    EXPECT_EQ(bitsOf(closedFormTerm(p.z)), bitsOf(p.C));
    EXPECT_EQ(bitsOf(evaluateJmg(p.Ew, p.Tw, p.Af)[0].value), bitsOf(p.jMG));
    const ClassicalCurrents classical = classicalCurrents(p.Ew, p.Tw, p.Af);
    EXPECT_EQ(bitsOf(classical.jR), bitsOf(p.jR));
    EXPECT_EQ(bitsOf(classical.jRS), bitsOf(p.jRS));
    EXPECT_EQ(bitsOf(classical.jFN), bitsOf(p.jFN));
    EXPECT_EQ(bitsOf(jHcalc(p.Ew, p.Tw)), bitsOf(p.jH));
  }
}

TEST(PinnedDoublesTest, Integrand) {
  for (const PinnedIntegrand& p : integrands) {
    const IntegrandParams params{p.TunnelFac, p.Af_kT, p.DelA_kT};
    EXPECT_EQ(bitsOf(func(p.y, params)), bitsOf(p.f)) << "y = " << p.y;
  }
}

}  // namespace
}  // namespace emission
