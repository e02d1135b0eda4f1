/*
 * Records, per Romberg stage, the abscissae the integrator itself visits, with their squares,
 * y**(3/2) and vMG. A stage is built on its first request: stage() tests its flag, fillOnce fills
 * under the mutex, and stage() then hands out four views into one buffer.
 */
#include "physics/romberg_abscissae.h"

#include <bit>
#include <cmath>

#include "physics/integrand.h"

namespace emission {

// Example: k = 5 gives bit_width(4) = 3, so stage 4, which makes calls 5 to 8.
int stageOfCall(std::int64_t k) {
  if (k < 2) return 1;
  // Stage n >= 2 makes calls 2**(n-2) + 1 to 2**(n-1).
  return std::bit_width(static_cast<std::uint64_t>(k - 1)) + 1;
}

AbscissaStage RombergAbscissae::stage(int n) const {
  if (!filled_[n].load(std::memory_order_acquire)) fillOnce(n);
  const std::int64_t count = stageCalls(n).count;
  const double* base = storage_[n].get();
  return {base, base + count, base + 2 * count, base + 3 * count};
}

void RombergAbscissae::fillOnce(int n) const {
  const std::lock_guard lock(fillMutex_);
  // Another thread may have filled this stage while this one waited for the lock.
  if (filled_[n].load(std::memory_order_relaxed)) return;
  fill(n);
  filled_[n].store(true, std::memory_order_release);
}

void RombergAbscissae::fill(int n) const {
  const std::int64_t count = stageCalls(n).count;
  storage_[n] = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(4 * count));
  double* y = storage_[n].get();
  double* y2 = y + count;
  double* root = y + 2 * count;
  double* v = y + 3 * count;
  // The integrator's own stage visits the abscissae; the recorder keeps them.
  std::int64_t i = 0;
  auto record = [y, &i](double x) {
    y[i++] = x;
    return 0.0;
  };
  // The zero returns make the stage's sum meaningless; only the recorded abscissae are kept.
  trapstage(record, 0.0, upperIntegrationLimit, 0.0, n);
  for (std::int64_t j = 0; j < count; ++j) {
    y2[j] = y[j] * y[j];
    root[j] = std::sqrt(y2[j] * y[j]);
    v[j] = vMG(y[j]);
  }
}

const RombergAbscissae& rombergAbscissae() {
  static const RombergAbscissae* const table = new RombergAbscissae();
  return *table;
}

}  // namespace emission
