#include "physics/tabulated_integrand.h"

#include <algorithm>
#include <bit>

#include "physics/vector_clones.h"
#include "physics/physical_constants.h"

namespace emission {

namespace {

// With |Af_kT| and |DelA_kT| at most this, a = Af_kT - DelA_kT / y stays
// finite for every abscissa: y >= sqrt(2)/2**19 > 2.6e-6 makes |DelA_kT / y|
// at most 3.9e305.
constexpr double levelBound = 1e300;

bool sameBits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

// The vectorisable passes of a block. Vector division, multiplication and
// addition round exactly as the scalar ones, so every processor variant
// gives the same doubles.

EMISSION_VECTOR_CLONES
void divideAll(double* quotient, double numerator, const double* denominator, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) quotient[i] = numerator / denominator[i];
}

EMISSION_VECTOR_CLONES
void supplySeriesOfAll(double* L, const double* e, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) L[i] = supplySeries(e[i]);
}

// f = (L * D) / y2, the last step of func.
EMISSION_VECTOR_CLONES
void integrandOfAll(double* f, const double* L, const double* D, const double* y2, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) f[i] = (L[i] * D[i]) / y2[i];
}

}  // namespace

TabulatedIntegrand::TabulatedIntegrand(const TransmissionTable& transmission, const IntegrandParams& params)
    : transmission_(transmission),
      params_(params),
      sameField_(sameBits(params.TunnelFac, transmission.TunnelFac())),
      boundedLevels_(std::abs(params.Af_kT) <= levelBound && std::abs(params.DelA_kT) <= levelBound) {}

void TabulatedIntegrand::nextBlock() {
  const std::int64_t k = blockFirst_ + blockCount_;
  if (k >= stageEnd_) enterStage(k);
  blockFirst_ = k;
  if (!tabulated_) {
    blockCount_ = 1;
    next_ = &untabulated_;
    end_ = next_ + 1;
    return;
  }
  blockCount_ = std::min(blockCalls, stageEnd_ - k);
  formBlock(k - stageFirst_, blockCount_);
  next_ = block_.data();
  end_ = next_ + blockCount_;
}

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

void TabulatedIntegrand::formBlock(std::int64_t first, std::int64_t count) {
  const double* y = y_ + first;
  const double* y2 = y2_ + first;
  const double* D = D_ + first;
  const double Af_kT = params_.Af_kT;
  const std::size_t n = static_cast<std::size_t>(count);
  std::array<double, blockCalls> q;  // DelA_kT / y
  std::array<double, blockCalls> L;  // the supply term
  // The calls that take the series: exp(-a), and where the result goes.
  std::array<double, blockCalls> e;
  std::array<double, blockCalls> series;
  std::array<std::uint16_t, blockCalls> seriesCall;
  std::size_t seriesCount = 0;

  divideAll(q.data(), params_.DelA_kT, y, n);

  // The exponentials and logarithms, call by call: supplyWithShortcuts, with
  // the series left to a vectorised pass.
  for (std::size_t i = 0; i < n; ++i) {
    // No transmission: with bounded levels L is finite and >= +0 on every
    // branch, so (L * +0) / y2 is +0 whatever L is; +0 stands for it.
    if (D[i] == 0 && boundedLevels_) {
      L[i] = 0.0;
      continue;
    }
    const double a = Af_kT - q[i];
    bool takesSeries = false;
    switch (supplyBranch(a)) {
      case SupplyBranch::deep:
        L[i] = 0 - a;
        break;
      case SupplyBranch::vanishing:
        L[i] = 0.0;
        break;
      case SupplyBranch::seriesOnly:
        L[i] = 0.0;  // the series pass fills it
        takesSeries = true;
        break;
      case SupplyBranch::direct:
        L[i] = directSupply(a);
        takesSeries = seriesReplacesDirect(L[i], a);
        break;
    }
    if (takesSeries) {
      e[seriesCount] = std::exp(q[i] - Af_kT);
      seriesCall[seriesCount] = static_cast<std::uint16_t>(i);
      ++seriesCount;
    }
  }

  supplySeriesOfAll(series.data(), e.data(), seriesCount);
  for (std::size_t j = 0; j < seriesCount; ++j) L[seriesCall[j]] = series[j];

  std::array<double, blockCalls> f;
  integrandOfAll(f.data(), L.data(), D, y2, n);
  // func's zero test: y = 0 gives 0 before anything else. Only stage 1
  // calls there; every later stage starts half a step above 0.
  if (stageFirst_ == 0) {
    for (std::size_t i = 0; i < n; ++i) {
      if (std::abs(y[i]) < smallestNormalDouble) f[i] = 0.0;
    }
  }
  for (std::size_t i = 0; i < n; ++i) block_[i] = Call{y[i], f[i]};
}

}  // namespace emission
