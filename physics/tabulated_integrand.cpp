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

// Deep below the Fermi level L = 0 - a, a = Af_kT - q, from q into L (the
// same array or another).
EMISSION_VECTOR_CLONES
void deepSupplyOfAll(double* L, const double* q, double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) L[i] = 0 - (Af_kT - q[i]);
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
  // f holds the supply term L first, then the value (L * D) / y2.
  const std::span<const double> y2 = abscissaQuantities(stage.number, transmission_.model()).y2;
  const std::span<const double> D = transmission_.stage(stage.number);
  for (std::size_t first = 0; first < y.size(); first += blockSize) {
    const std::size_t n = std::min(blockSize, y.size() - first);
    supplyOfBlock(stage, first, n, f.data() + first);
    integrandOfAll(f.data() + first, D.data() + first, y2.data() + first, n);
  }
}

void TabulatedIntegrand::supplyOfBlock(const TrapezoidStage& stage, std::size_t first, std::size_t count, double* L,
                                       double* q) const {
  // From stage 2 on every abscissa lies inside (0, sqrt(2)), in increasing
  // order.
  const double* y = stage.abscissae.data() + first;
  if (risingFiniteLevels_) {
    supplyOfRisingLevels(y, transmission_.stage(stage.number).data() + first, L, q, count);
  } else {
    supplyOfEach(y, L, q, count);
  }
}

void TabulatedIntegrand::supplyOfRisingLevels(const double* y, const double* D, double* L, double* q,
                                              std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  // q = DelA_kT / y, in q when it is asked for, else in L, where the
  // supply term L then replaces it.
  double* const quotients = q ? q : L;
  divideAll(quotients, params_.DelA_kT, y, n);
  // The ranges of the branches: the level a = Af_kT - q rises with i.
  const auto level = [quotients, Af_kT](std::size_t i) { return Af_kT - quotients[i]; };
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

  deepSupplyOfAll(L, quotients, Af_kT, directFrom);
  // No transmission: with finite levels L is finite and >= +0 on every
  // branch, so (L * +0) / y2 is +0 whatever L is; +0 stands for L, and its
  // exponentials and logarithms are spared.
  for (std::size_t i = directFrom; i < seriesFrom; ++i) {
    L[i] = D[i] == 0 ? 0.0 : supplyTerm(quotients[i], Af_kT);
  }
  // The series of exp(-a); q - Af_kT is exactly -a. The series of +0 is +0.
  for (std::size_t i = seriesFrom; i < noneFrom; ++i) L[i] = D[i] == 0 ? 0.0 : std::exp(quotients[i] - Af_kT);
  supplySeriesOfAll(L + seriesFrom, noneFrom - seriesFrom);
  std::fill(L + noneFrom, L + n, 0.0);
}

void TabulatedIntegrand::supplyOfEach(const double* y, double* L, double* q, std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  for (std::size_t i = 0; i < n; ++i) {
    const double qi = params_.DelA_kT / y[i];
    L[i] = supplyWithShortcuts(Af_kT - qi, qi, Af_kT);
    if (q) q[i] = qi;
  }
}

}  // namespace emission
