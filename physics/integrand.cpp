/*
 * Evaluates the current's integrand at one abscissa, either through the planar barrier from
 * TunnelFac and the model or through a given barrier's weightsAt, taking its first component.
 */
#include "physics/integrand.h"

#include <optional>

#include "physics/abscissa_pieces.h"
#include "physics/point_components.h"

namespace emission {

double func(double x, const IntegrandParams& params, MurphyGoodModel model) {
  if (const std::optional<double> edge = integrandAtEdge(x, upperIntegrationLimit)) return *edge;
  return CurrentDensity::weight(abscissaPieces(x, params, planarTransmissionAt(params.TunnelFac, x, model)));
}

double func(double x, const IntegrandParams& params, const Barrier& barrier) {
  return weightsAt<CurrentDensity>(x, params, barrier)[0];
}

}  // namespace emission
