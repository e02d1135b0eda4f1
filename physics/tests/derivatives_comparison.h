// How the derivatives' pass is compared with the pinned long-double
// reference (derivatives_reference_values.h): the accuracy measure and the
// approximate model's own share of the derivatives, which the comparison
// takes out. Shared by the accuracy test and tools/derivatives_survey.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "physics/barrier.h"
#include "physics/derivatives.h"
#include "physics/model_barrier.h"
#include "physics/murphy_good.h"
#include "physics/tests/derivatives_reference_values.h"

namespace emission::derivatives_comparison {

// The positions of j, q and the six derivatives in the pass.
constexpr std::size_t J = 0, Q = 1, JT = 2, JE = 3, JA = 4, QT = 5, QE = 6, QA = 7;

inline EmissionModel modelOf(bool exact) {
  return {exact ? MurphyGoodModel::exact : MurphyGoodModel::approximate, 1.0};
}

// The accuracy measure: relative to |derivative| for j's, and to
// max(|derivative|, (|q| + kT j) / x) for q's, x the variable; j and q
// relative to j and to |q| + kT j.
inline std::array<double, 8> deviations(const PointOutcome<8>& o, const std::array<long double, 8>& r, long double kT,
                                        double Tw, double Ew, double Af) {
  const long double qScale = std::abs(r[Q]) + kT * r[J];
  const std::array<long double, 8> scale = {r[J],
                                            qScale,
                                            std::abs(r[JT]),
                                            std::abs(r[JE]),
                                            std::abs(r[JA]),
                                            std::max(std::abs(r[QT]), qScale / Tw),
                                            std::max(std::abs(r[QE]), qScale / Ew),
                                            std::max(std::abs(r[QA]), qScale / Af)};
  std::array<double, 8> d{};
  for (std::size_t k = 0; k < 8; ++k) d[k] = static_cast<double>(std::abs((o[k].value - r[k]) / scale[k]));
  return d;
}

// The approximate model's closed-form term is a rational approximation of
// the exact one (within 5e-5 of its part); the reference integrates the
// levels above z instead. Its share of j's derivatives, the difference the
// approximation makes to their hand-over terms, is the model's and not an
// error of the derivatives: it reaches 1.6e-5 of dj/dTw where z is near 0
// (2000 K, 1e10 V/m, 2.5 eV). The comparison takes it out.
inline std::array<long double, 8> closedFormShare(const reference::PinnedDerivatives& p) {
  std::array<long double, 8> share{};
  if (p.exact) return share;
  const auto barrier = makeBarrier(p.Ew, modelOf(false));
  const PointSetup point = pointSetup(*barrier, p.Tw, p.Af, {}, modelOf(false));
  const double z = point.z;
  const double C = closedFormTerm(z, MurphyGoodModel::approximate) - closedFormTerm(z, MurphyGoodModel::exact);
  const double slope =
      closedFormTermSlope(z, MurphyGoodModel::approximate) - closedFormTermSlope(z, MurphyGoodModel::exact);
  share[J] = C * CurrentDensity::scale(point);
  share[JT] = (2 * C - z * slope) * CurrentTemperatureSlope::scale(point);
  share[JE] = -(slope * handOverShift(point)) * CurrentFieldSlope::scale(point);
  share[JA] = slope * CurrentWorkFunctionSlope::scale(point);
  return share;
}

// The reference's eight fields with the approximate model's share put in.
inline std::array<long double, 8> referenceFields(const reference::PinnedDerivatives& p) {
  std::array<long double, 8> r = {p.j, p.q, p.dj_dTw, p.dj_dEw, p.dj_dAf, p.dq_dTw, p.dq_dEw, p.dq_dAf};
  const std::array<long double, 8> share = closedFormShare(p);
  for (std::size_t k = 0; k < 8; ++k) r[k] += share[k];
  return r;
}

}  // namespace emission::derivatives_comparison
