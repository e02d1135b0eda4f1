#include "physics/transmission_table.h"

#include <cmath>

#include "physics/murphy_good.h"

namespace emission {

namespace {

// TunnelFac depends on the field alone; any temperature and work function
// give the same value.
constexpr double anyTemperature_K = 1.0;
constexpr double anyWorkFunction_eV = 1.0;

}  // namespace

TransmissionTable::TransmissionTable(double Ew)
    : Ew_(Ew), TunnelFac_(integrandParamsFor(Ew, anyTemperature_K, anyWorkFunction_eV).TunnelFac) {}

const double* TransmissionTable::stage(int n) const {
  if (!filled_[n].load(std::memory_order_acquire)) fillOnce(n);
  return storage_[n].get();
}

void TransmissionTable::fillOnce(int n) const {
  const std::lock_guard lock(fillMutex_);
  if (filled_[n].load(std::memory_order_relaxed)) return;
  fill(n);
  filled_[n].store(true, std::memory_order_release);
}

void TransmissionTable::fill(int n) const {
  const AbscissaStage abscissae = rombergAbscissae().stage(n);
  const std::int64_t count = stageCalls(n).count;
  storage_[n] = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(count));
  double* D = storage_[n].get();
  for (std::int64_t i = 0; i < count; ++i) {
    const double w = std::exp(((-TunnelFac_) / abscissae.root[i]) * abscissae.v[i]);
    D[i] = w / (w + 1);
  }
}

}  // namespace emission
