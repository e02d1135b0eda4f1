#include "physics/tabulated_integrand.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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

// q = DelA_kT / y.
EMISSION_VECTOR_CLONES
void divideAll(double* q, double DelA_kT, const double* y, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) q[i] = DelA_kT / y[i];
}

// Deep below the Fermi level L = 0 - a, a = Af_kT - q; L replaces q.
EMISSION_VECTOR_CLONES
void deepSupplyOfAll(double* qToL, double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) qToL[i] = 0 - (Af_kT - qToL[i]);
}

// The series of e = exp(-a), replacing e.
EMISSION_VECTOR_CLONES
void supplySeriesOfAll(double* eToL, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) eToL[i] = supplySeries(eToL[i]);
}

// f = (L * D) / y2, the last step of func; f replaces L.
EMISSION_VECTOR_CLONES
void integrandOfAll(double* LToF, const double* D, const double* y2, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) LToF[i] = (LToF[i] * D[i]) / y2[i];
}

}  // namespace

TabulatedIntegrand::TabulatedIntegrand(const TransmissionTable& transmission, const IntegrandParams& params)
    : transmission_(transmission),
      params_(params),
      // DelA_kT >= 0 makes q fall and a rise as y rises (division and
      // subtraction round monotonically).
      risingFiniteLevels_(std::abs(params.Af_kT) <= levelBound && params.DelA_kT >= 0 && params.DelA_kT <= levelBound) {
}

void TabulatedIntegrand::operator()(const TrapezoidStage& stage, std::span<double> f) const {
  const std::span<const double> y = stage.abscissae;
  // Stage 1 samples the ends: y = 0, where func's zero test gives 0 before
  // anything else, and y = sqrt(2). func itself serves them.
  if (stage.number == 1) {
    for (std::size_t i = 0; i < y.size(); ++i) f[i] = func(y[i], params_, transmission_.model());
    return;
  }
  // From stage 2 on every abscissa lies inside (0, sqrt(2)), in increasing
  // order.
  const std::span<const double> y2 = abscissaQuantities(stage.number, transmission_.model()).y2;
  const std::span<const double> D = transmission_.stage(stage.number);
  for (std::size_t first = 0; first < y.size(); first += blockSize) {
    const std::size_t n = std::min(blockSize, y.size() - first);
    if (risingFiniteLevels_) {
      formBlock(y.data() + first, y2.data() + first, D.data() + first, f.data() + first, n);
    } else {
      formEach(y.data() + first, y2.data() + first, D.data() + first, f.data() + first, n);
    }
  }
}

void TabulatedIntegrand::formBlock(const double* y, const double* y2, const double* D, double* f, std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  // f holds q = DelA_kT / y first, then the supply term L, then the value.
  divideAll(f, params_.DelA_kT, y, n);
  // The ranges of the branches: the level a = Af_kT - q rises with i.
  const auto level = [f, Af_kT](std::size_t i) { return Af_kT - f[i]; };
  const auto firstWhere = [n](std::size_t from, auto&& above) {
    std::size_t lo = from;
    std::size_t hi = n;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (above(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  };
  const std::size_t directFrom = firstWhere(0, [&](std::size_t i) { return !(level(i) < deepLevel); });
  const std::size_t seriesFrom = firstWhere(directFrom, [&](std::size_t i) { return level(i) > seriesOnlyLevel; });
  const std::size_t noneFrom = firstWhere(seriesFrom, [&](std::size_t i) { return level(i) > seriesUnderflowLevel; });

  deepSupplyOfAll(f, Af_kT, directFrom);
  // No transmission: with finite levels L is finite and >= +0 on every
  // branch, so (L * +0) / y2 is +0 whatever L is; +0 stands for L, and its
  // exponentials and logarithms are spared.
  for (std::size_t i = directFrom; i < seriesFrom; ++i) {
    f[i] = D[i] == 0 ? 0.0 : supplyTerm(f[i], Af_kT);
  }
  // The series of exp(-a); q - Af_kT is exactly -a. The series of +0 is +0.
  for (std::size_t i = seriesFrom; i < noneFrom; ++i) f[i] = D[i] == 0 ? 0.0 : std::exp(f[i] - Af_kT);
  supplySeriesOfAll(f + seriesFrom, noneFrom - seriesFrom);
  std::fill(f + noneFrom, f + n, 0.0);

  integrandOfAll(f, D, y2, n);
}

void TabulatedIntegrand::formEach(const double* y, const double* y2, const double* D, double* f, std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  for (std::size_t i = 0; i < n; ++i) {
    const double q = params_.DelA_kT / y[i];
    f[i] = (supplyWithShortcuts(Af_kT - q, q, Af_kT) * D[i]) / y2[i];
  }
}

}  // namespace emission
