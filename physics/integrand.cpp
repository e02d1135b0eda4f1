#include "physics/integrand.h"

#include <optional>

namespace emission {

double func(double x, const IntegrandParams& params, MurphyGoodModel model) {
  if (const std::optional<double> edge = integrandAtEdge(x)) return *edge;
  const IntegrandPieces p = integrandPieces(x, params, model);
  return (p.L * p.D) / p.y2;
}

}  // namespace emission
