/*
 * Computes the barrier transmission D and its field slope at each abscissa of a Romberg stage,
 * from the model's root and v columns and the field's TunnelFac, and hands every stage's array to
 * a StageArrays member, which fills it through the given callback.
 */
#include "physics/transmission_table.h"

#include <cmath>
#include <cstddef>

#include "physics/abscissa_quantities.h"
#include "physics/integrand.h"
#include "physics/integrand_params.h"

namespace emission {

TransmissionTable::TransmissionTable(double Ew, MurphyGoodModel model)
    : Ew_(Ew), TunnelFac_(tunnellingFactor(Ew)), model_(model) {}

std::span<const double> TransmissionTable::stage(int n) const {
  const auto count = static_cast<std::size_t>(stageSize(n));
  // The callback writes count values, one per abscissa and in the abscissae's order, so index i of
  // the span matches abscissa i.
  const double* D = stages_.get(n, count, [this, n, count](double* out) {
    const AbscissaStage abscissae = abscissaQuantities(n, model_);
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = transmission(TunnelFac_, abscissae.root[i], abscissae.v[i]);
    }
  });
  return {D, count};
}

std::span<const double> TransmissionTable::fieldSlope(int n) const {
  const auto count = static_cast<std::size_t>(stageSize(n));
  // The slopes are kept in their own arrays, so filling D's stages never requires computing the
  // slopes.
  const double* S = fieldSlopes_.get(n, count, [this, n, count](double* out) {
    const AbscissaStage abscissae = abscissaQuantities(n, model_);
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = transmissionFieldSlope(TunnelFac_, abscissae.root[i], abscissae.v[i]);
    }
  });
  return {S, count};
}

}  // namespace emission
