// What every integrand of a point's integrals forms at an abscissa y before
// its own last step: the level, the electron supply there, the barrier's
// transmission and y**2. Each integral's weight (point_components.h) is a
// function of these pieces alone, so one pass forms them once for all.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "physics/barrier.h"
#include "physics/fermi_dirac_integrals.h"
#include "physics/integrand_params.h"
#include "physics/supply_shortcuts.h"
#include "physics/supply_term.h"

namespace emission {

// The pieces at one abscissa y of a point (Af_kT, DelA_kT).
struct AbscissaPieces {
  double level;      // a = Af_kT - DelA_kT / y, in kT from the Fermi level
  double L;          // the supply ln(1 + exp(-a)); the tabulated pass may put +0 where D is +0,
                     // so every weight that reads L must vanish with D
  double D;          // the barrier's transmission at y
  double y2;         // y*y
  double inverseY2;  // 1 / y2
  // Read by the derivatives alone (derivatives.h), and formed only in the
  // passes that take one (takesDerivativePieces), else 0:
  double quotient = 0;  // DelA_kT / y, the quotient the level is formed from
  double f = 0;         // the occupation 1 / (1 + exp(a)) = -dL/da (occupationAt)
  double S = 0;         // the barrier's Ew dD/dEw at fixed y (BarrierColumn::fieldSlope)
  // The energy supply g = energySupply(level, L): two derivatives read it,
  // and its series is their weights' largest cost, so it is formed once.
  double g = 0;
};

// Whether a component reads the derivatives' pieces (its
// readsDerivativePieces is true), and whether any of a pass's does.
template <class Component>
constexpr bool readsDerivativePieces() {
  if constexpr (requires { Component::readsDerivativePieces; }) {
    return Component::readsDerivativePieces;
  } else {
    return false;
  }
}
template <class... Components>
inline constexpr bool takesDerivativePieces = (readsDerivativePieces<Components>() || ...);

// The pieces at abscissa y inside (0, end] of the point of params, with the
// transmission D the barrier gives there: formed as the program forms them,
// the quotient DelA_kT / y first.
inline AbscissaPieces abscissaPieces(double y, const IntegrandParams& params, double D) {
  const double q = params.DelA_kT / y;
  const double y2 = y * y;
  return {params.Af_kT - q, supplyTerm(q, params.Af_kT), D, y2, 1 / y2};
}

// The pieces with the transmission read from the barrier.
inline AbscissaPieces integrandPieces(double y, const IntegrandParams& params, const Barrier& barrier) {
  return abscissaPieces(y, params, barrier.transmissionAt(y));
}

// The value of every integrand at an abscissa where it is not formed from
// the pieces: NaN outside [0, end] (the integrator only asks inside; a NaN
// is accepted by no integration), 0 at y = 0 (the limit a -> -infinity,
// where every integrand vanishes; any magnitude below the smallest normal
// double counts as 0). Empty elsewhere.
inline std::optional<double> integrandAtEdge(double y, double end) {
  if (y < 0 || y > end) return std::numeric_limits<double>::quiet_NaN();
  if (std::abs(y) < std::numeric_limits<double>::min()) return 0.0;
  return std::nullopt;
}

// The weights of the components at abscissa y, one by one from the
// barrier's transmission there: the reference form of the integrands, and
// the values of the tabulated pass bit for bit.
template <class... Components>
std::array<double, sizeof...(Components)> weightsAt(double y, const IntegrandParams& params, const Barrier& barrier) {
  if (const std::optional<double> edge = integrandAtEdge(y, barrier.range().end())) {
    std::array<double, sizeof...(Components)> values;
    values.fill(*edge);
    return values;
  }
  AbscissaPieces p = integrandPieces(y, params, barrier);
  if constexpr (takesDerivativePieces<Components...>) {
    p.quotient = params.DelA_kT / y;
    p.f = occupationAt(p.level);
    p.S = barrier.columnAt(BarrierColumn::fieldSlope, y);
    p.g = energySupply(p.level, p.L);
  }
  return {Components::weight(p)...};
}

}  // namespace emission
