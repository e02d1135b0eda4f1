/*
 * Fills a barrier's per-stage tables on first use: IntegrationRange::stage puts y2 then 1 / y2
 * into one block of 2 * count doubles, and Barrier::column fills each column from the derived
 * barrier's columnAt. PlanarBarrier forms its columns from TunnelFac and the model's barrier
 * function; the planar range is one never-freed static that every planar barrier refers to.
 */
#include "physics/barrier.h"

#include <cmath>
#include <cstddef>

#include "physics/integrand_params.h"

namespace emission {

IntegrationRange::Stage IntegrationRange::stage(int n) const {
  const std::span<const double> y = abscissae_.stage(n).abscissae;
  const std::size_t count = y.size();
  const double* squares = squares_.get(n, 2 * count, [y, count](double* out) {
    for (std::size_t i = 0; i < count; ++i) {
      const double y2 = y[i] * y[i];
      out[i] = y2;
      out[count + i] = 1 / y2;
    }
  });
  return {y, {squares, count}, {squares + count, count}};
}

const IntegrationRange& planarRange() {
  static const auto* const range = new IntegrationRange(upperIntegrationLimit);
  return *range;
}

double Barrier::handOverLevel_kT(double Tw, double Af) const { return levelAt_kT(Ew_, Tw, Af, range_.end()); }

std::span<const double> Barrier::column(BarrierColumn which, int n) const {
  const std::span<const double> y = range_.abscissae().stage(n).abscissae;
  // One table per column, indexed by the enumerator's value; each entry comes from the same
  // columnAt a single abscissa uses.
  const double* values = columns_[static_cast<std::size_t>(which)].get(n, y.size(), [this, which, y](double* out) {
    for (std::size_t i = 0; i < y.size(); ++i) out[i] = columnAt(which, y[i]);
  });
  return {values, y.size()};
}

PlanarBarrier::PlanarBarrier(double Ew, MurphyGoodModel model)
    : Barrier(Ew, planarRange()), TunnelFac_(tunnellingFactor(Ew)), model_(model) {}

double PlanarBarrier::columnAt(BarrierColumn column, double y) const {
  if (column == BarrierColumn::fieldSlope) {
    return planarTransmissionFieldSlope(TunnelFac_, std::sqrt((y * y) * y), barrierFunction(y, model_));
  }
  return planarTransmissionAt(TunnelFac_, y, model_);
}

}  // namespace emission
