#include "physics/tabulated_integrand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "physics/abscissa_quantities.h"
#include "physics/integrand.h"
#include "physics/supply_shortcuts.h"
#include "physics/vector_clones.h"

namespace emission {

namespace {

// With |Af_kT| and |DelA_kT| at most this, a = Af_kT - DelA_kT / y stays
// finite for every abscissa: y >= sqrt(2)/2**19 > 2.6e-6 makes |DelA_kT / y|
// at most 3.9e305.
constexpr double levelBound = 1e300;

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
      boundedLevels_(std::abs(params.Af_kT) <= levelBound && std::abs(params.DelA_kT) <= levelBound) {}

void TabulatedIntegrand::operator()(const TrapezoidStage& stage, std::span<double> f) const {
  const std::span<const double> y = stage.abscissae;
  // Stage 1 samples the ends: y = 0, where func's zero test gives 0 before
  // anything else, and y = sqrt(2). func itself serves them.
  if (stage.number == 1) {
    for (std::size_t i = 0; i < y.size(); ++i) f[i] = func(y[i], params_);
    return;
  }
  const std::span<const double> y2 = abscissaQuantities(stage.number).y2;
  const std::span<const double> D = transmission_.stage(stage.number);
  for (std::size_t first = 0; first < y.size(); first += blockSize) {
    const std::size_t n = std::min(blockSize, y.size() - first);
    formBlock(y.data() + first, y2.data() + first, D.data() + first, f.data() + first, n);
  }
}

void TabulatedIntegrand::formBlock(const double* y, const double* y2, const double* D, double* f,
                                   std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  std::array<double, blockSize> q;  // DelA_kT / y
  std::array<double, blockSize> L;  // the supply term
  // The abscissae that take the series: exp(-a), and where the result goes.
  std::array<double, blockSize> e;
  std::array<double, blockSize> series;
  std::array<std::uint16_t, blockSize> seriesAt;
  std::size_t seriesCount = 0;

  divideAll(q.data(), params_.DelA_kT, y, n);

  // The exponentials and logarithms, abscissa by abscissa, with the series
  // left to a vectorised pass.
  for (std::size_t i = 0; i < n; ++i) {
    // No transmission: with bounded levels L is finite and >= +0 on every
    // branch, so (L * +0) / y2 is +0 whatever L is; +0 stands for it.
    if (D[i] == 0 && boundedLevels_) {
      L[i] = 0.0;
      continue;
    }
    const SupplyStep step = supplyStep(Af_kT - q[i]);
    L[i] = step.L;
    if (step.takesSeries) {
      e[seriesCount] = std::exp(q[i] - Af_kT);
      seriesAt[seriesCount] = static_cast<std::uint16_t>(i);
      ++seriesCount;
    }
  }

  supplySeriesOfAll(series.data(), e.data(), seriesCount);
  for (std::size_t j = 0; j < seriesCount; ++j) L[seriesAt[j]] = series[j];

  integrandOfAll(f, L.data(), D, y2, n);
}

}  // namespace emission
