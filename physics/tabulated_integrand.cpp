#include "physics/tabulated_integrand.h"

#include <algorithm>
#include <cmath>

#include "physics/supply_shortcuts.h"
#include "physics/supply_term.h"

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

// Deep below the Fermi level L = 0 - a, a = Af_kT - q.
EMISSION_VECTOR_CLONES
void deepSupplyOfAll(double* L, const double* q, double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) L[i] = 0 - (Af_kT - q[i]);
}

// The occupation e / (1 + e) of e = exp(-a) into f, and the series of e,
// replacing e, in one pass.
EMISSION_VECTOR_CLONES
void occupationAndSupplySeriesOfAll(double* __restrict f, double* __restrict eToL, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const double e = eToL[i];
    f[i] = e / (1 + e);
    eToL[i] = supplySeries(e);
  }
}

// The series of e = exp(-a), replacing e.
EMISSION_VECTOR_CLONES
void supplySeriesOfAll(double* eToL, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) eToL[i] = supplySeries(eToL[i]);
}

}  // namespace

TabulatedSupply::TabulatedSupply(const IntegrandParams& params)
    : params_(params),
      // DelA_kT >= 0 makes q fall and a rise as y rises (division and
      // subtraction round monotonically).
      risingFiniteLevels_(std::abs(params.Af_kT) <= levelBound && params.DelA_kT >= 0 && params.DelA_kT <= levelBound) {
}

void TabulatedSupply::ofBlock(const double* y, const double* D, double* L, double* q, double* f, std::size_t n) const {
  if (risingFiniteLevels_) {
    ofRisingLevels(y, D, L, q, f, n);
  } else {
    ofEach(y, L, q, f, n);
  }
}

void TabulatedSupply::ofRisingLevels(const double* y, const double* D, double* L, double* q, double* f,
                                     std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  divideAll(q, params_.DelA_kT, y, n);
  // The ranges of the branches: the level a = Af_kT - q rises with i.
  const auto level = [q, Af_kT](std::size_t i) { return Af_kT - q[i]; };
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

  deepSupplyOfAll(L, q, Af_kT, directFrom);
  // No transmission: with finite levels L (and f) is finite and >= +0 on
  // every branch, so any weight (which vanishes with D) is a zero whatever
  // L is; +0 stands for L, and its exponentials and logarithms are spared.
  if (f == nullptr) {
    for (std::size_t i = directFrom; i < seriesFrom; ++i) L[i] = D[i] == 0 ? 0.0 : supplyTerm(q[i], Af_kT);
  } else {
    // Deep below the Fermi level exp(a) + 1 rounds to 1: f is 1.
    std::fill(f, f + directFrom, 1.0);
    for (std::size_t i = directFrom; i < seriesFrom; ++i) {
      const SupplyAndOccupation s = D[i] == 0 ? SupplyAndOccupation{0.0, 0.0} : directSupplyAndOccupation(q[i], Af_kT);
      L[i] = s.L;
      f[i] = s.f;
    }
  }
  // The series of exp(-a); q - Af_kT is exactly -a. The series of +0 is +0.
  for (std::size_t i = seriesFrom; i < noneFrom; ++i) L[i] = D[i] == 0 ? 0.0 : std::exp(q[i] - Af_kT);
  if (f != nullptr) {
    occupationAndSupplySeriesOfAll(f + seriesFrom, L + seriesFrom, noneFrom - seriesFrom);
    std::fill(f + noneFrom, f + n, 0.0);
  } else {
    supplySeriesOfAll(L + seriesFrom, noneFrom - seriesFrom);
  }
  std::fill(L + noneFrom, L + n, 0.0);
}

void TabulatedSupply::ofEach(const double* y, double* L, double* q, double* f, std::size_t n) const {
  const double Af_kT = params_.Af_kT;
  for (std::size_t i = 0; i < n; ++i) {
    q[i] = params_.DelA_kT / y[i];
    L[i] = supplyWithShortcuts(Af_kT - q[i], q[i], Af_kT);
    if (f != nullptr) f[i] = occupationAt(Af_kT - q[i]);
  }
}

}  // namespace emission
