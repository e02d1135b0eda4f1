#include "physics/tabulated_integrand.h"

#include <bit>

namespace emission {

namespace {

// With |Af_kT| and |DelA_kT| at most this, a = Af_kT - DelA_kT / y stays
// finite for every abscissa: y >= sqrt(2)/2**19 > 2.6e-6 makes |DelA_kT / y|
// at most 3.9e305.
constexpr double levelBound = 1e300;

bool sameBits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

}  // namespace

TabulatedIntegrand::TabulatedIntegrand(const TransmissionTable& transmission, const IntegrandParams& params)
    : transmission_(transmission),
      params_(params),
      sameField_(sameBits(params.TunnelFac, transmission.TunnelFac())),
      boundedLevels_(std::abs(params.Af_kT) <= levelBound && std::abs(params.DelA_kT) <= levelBound) {}

void TabulatedIntegrand::enterStage(std::int64_t k) {
  if (k >= rombergMaxCalls || !sameField_) {
    tabulated_ = false;
    stageFirst_ = k;
    stageEnd_ = std::numeric_limits<std::int64_t>::max();
    return;
  }
  const int n = stageOfCall(k);
  const AbscissaStage abscissae = rombergAbscissae().stage(n);
  tabulated_ = true;
  stageFirst_ = stageCalls(n).first;
  stageEnd_ = stageFirst_ + stageCalls(n).count;
  y_ = abscissae.y;
  y2_ = abscissae.y2;
  D_ = transmission_.stage(n);
}

}  // namespace emission
