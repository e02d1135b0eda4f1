// The integrands of one point's pass, evaluated a stage at a time from
// tables: the abscissa-only quantities from the barrier's range, the
// transmission D from the barrier's table for the field, and only the
// supply, which depends on the temperature, per abscissa. The pieces are
// formed once per block of abscissae, then each component's weight in a
// vector loop of its own. Every value is bit for bit the value of
// weightsAt: the same operations in the same order, with shortcuts only
// where they provably give the same double (a zero of the transmission may
// give a zero of the other sign, which no trapezoid sum sees: they start
// from +0).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "ground/vector_clones.h"
#include "integration/romberg_abscissae.h"
#include "integration/stage_sums.h"
#include "physics/abscissa_pieces.h"
#include "physics/barrier.h"
#include "physics/integrand_params.h"

namespace emission {

// The supply ln(1 + exp(-a)) and the quotient q = DelA_kT / y of one point
// at a block of a stage's abscissae, as the pieces form them.
class TabulatedSupply {
 public:
  explicit TabulatedSupply(const IntegrandParams& params);

  // Abscissae are taken a block at a time, so that the passes over a block
  // stay in the cache.
  static constexpr std::size_t blockSize = 1024;

  // At the n (at most blockSize) abscissae y of a stage >= 2 (increasing,
  // inside (0, end]) with transmissions D: q = DelA_kT / y into q and the
  // supply into L, where +0 may stand for the supply at a transmission of
  // +0 (any finite supply times +0 gives the weights' +0); and, unless f is
  // null, the occupation (occupationAt) into f, from the supply's own
  // exponentials, with +0 standing for it where the transmission is +0.
  void ofBlock(const double* y, const double* D, double* L, double* q, double* f, std::size_t n) const;

  const IntegrandParams& params() const { return params_; }

 private:
  // For levels that rise with y and stay finite.
  void ofRisingLevels(const double* y, const double* D, double* L, double* q, double* f, std::size_t n) const;
  // Abscissa by abscissa, for levels that are not finite or do not rise.
  void ofEach(const double* y, double* L, double* q, double* f, std::size_t n) const;

  IntegrandParams params_;
  // Every level a = Af_kT - DelA_kT / y of the integration is finite, and a
  // rises (never falls) with y: the abscissae of a block fall into ranges of
  // the supply term's branches, in the order deep, direct, series, none.
  bool risingFiniteLevels_;
};

// One component's weight at n abscissae from the pieces' arrays (with the
// derivatives' occupation and field slope where the pass takes them).
// Vector division, multiplication and addition round exactly as the scalar
// ones, so every processor variant gives the same doubles.
template <class Component, bool withDerivativePieces>
EMISSION_VECTOR_CLONES void weightOfBlock(double* __restrict f, const double* __restrict q, const double* __restrict L,
                                          const double* __restrict D, const double* __restrict y2,
                                          const double* __restrict inverseY2, const double* __restrict occupations,
                                          const double* __restrict fieldSlopes, const double* __restrict energies,
                                          double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    AbscissaPieces p{Af_kT - q[i], L[i], D[i], y2[i], inverseY2[i]};
    if constexpr (withDerivativePieces) {
      p.quotient = q[i];
      p.f = occupations[i];
      p.S = fieldSlopes[i];
      p.g = energies[i];
    }
    f[i] = Component::weight(p);
  }
}

// Whether a component's sums are taken in lanes (its arithmetic is
// RombergArithmetic::lanes).
template <class Component>
constexpr bool summedInLanes() {
  if constexpr (requires { Component::arithmetic; }) {
    return Component::arithmetic == RombergArithmetic::lanes;
  } else {
    return false;
  }
}

// The weights of the summed components (summedInLanes) at n abscissae from
// the pieces' arrays, added to their stage's lanes (StageLanes: value i of
// the block, which begins at a multiple of four, to lane i % 4, and its
// magnitude where the component's integrand changes sign) instead of
// stored: the components side by side, four abscissae at a time.
template <class... Components>
EMISSION_VECTOR_CLONES void addWeightsToLanes(std::array<StageLanes, sizeof...(Components)>& lanes,
                                              const double* __restrict q, const double* __restrict L,
                                              const double* __restrict D, const double* __restrict y2,
                                              const double* __restrict inverseY2, const double* __restrict occupations,
                                              const double* __restrict fieldSlopes, const double* __restrict energies,
                                              double Af_kT, std::size_t n) {
  constexpr std::size_t K = sizeof...(Components);
  std::array<std::array<double, StageLanes::lanes>, K> plain;
  std::array<std::array<double, StageLanes::lanes>, K> absolute;
  for (std::size_t k = 0; k < K; ++k) {
    plain[k] = lanes[k].plain;
    absolute[k] = lanes[k].absolute;
  }
  const auto add = [&](std::size_t i, std::size_t l) {
    AbscissaPieces p{Af_kT - q[i], L[i], D[i], y2[i], inverseY2[i]};
    p.quotient = q[i];
    p.f = occupations[i];
    p.S = fieldSlopes[i];
    p.g = energies[i];
    std::size_t k = 0;
    const auto one = [&]<class Component>() {
      if constexpr (summedInLanes<Component>()) {
        const double w = Component::weight(p);
        plain[k][l] = plain[k][l] + w;
        if constexpr (Component::changesSign) absolute[k][l] = absolute[k][l] + std::abs(w);
      }
      ++k;
    };
    (one.template operator()<Components>(), ...);
  };
  std::size_t i = 0;
  for (; i + StageLanes::lanes <= n; i += StageLanes::lanes) {
    for (std::size_t l = 0; l < StageLanes::lanes; ++l) add(i + l, l);
  }
  for (std::size_t l = 0; i + l < n; ++l) add(i + l, l);
  for (std::size_t k = 0; k < K; ++k) {
    lanes[k].plain = plain[k];
    lanes[k].absolute = absolute[k];
  }
}

// The energy supply at the levels a = Af_kT - q of n abscissae with
// supplies L, as the pieces form it.
EMISSION_VECTOR_CLONES
inline void energySupplyOfBlock(double* __restrict g, const double* __restrict q, const double* __restrict L,
                                double Af_kT, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) g[i] = energySupply(Af_kT - q[i], L[i]);
}

// The vector integrand of the stage form for qrombVector over the barrier's
// range: component k is the weight of the k-th of Components. The barrier
// and the parameters must be those of one point (the barrier's field).
template <class... Components>
class TabulatedIntegrand {
 public:
  static constexpr std::size_t size = sizeof...(Components);
  // The components it sums itself on large stages: those of the lanes
  // arithmetic, whose weights it adds to their lanes while they are in
  // registers, never storing them.
  static constexpr std::array<bool, size> summedComponents{summedInLanes<Components>()...};

  TabulatedIntegrand(const Barrier& barrier, const IntegrandParams& params) : barrier_(barrier), supply_(params) {}

  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, size>& f) const {
    evaluate(stage, f, nullptr);
  }

  // A stage of at least lanedStageSize values, with the summed components'
  // sums.
  void operator()(const TrapezoidStage& stage, const std::array<std::span<double>, size>& f,
                  MidpointSums<size>& sums) const {
    evaluate(stage, f, &sums);
  }

 private:
  void evaluate(const TrapezoidStage& stage, const std::array<std::span<double>, size>& f,
                MidpointSums<size>* sums) const {
    const std::span<const double> y = stage.abscissae;
    const IntegrandParams& params = supply_.params();
    // Stage 1 samples the ends: y = 0, where every integrand is 0 before
    // anything else is formed, and the end of the range.
    if (stage.number == 1) {
      for (std::size_t i = 0; i < y.size(); ++i) {
        const std::array<double, size> values = weightsAt<Components...>(y[i], params, barrier_);
        for (std::size_t k = 0; k < size; ++k) f[k][i] = values[k];
      }
      return;
    }
    const IntegrationRange::Stage quantities = barrier_.range().stage(stage.number);
    const std::span<const double> D = barrier_.transmission(stage.number);
    constexpr bool derivatives = takesDerivativePieces<Components...>;
    std::span<const double> S;
    if constexpr (derivatives) S = barrier_.fieldSlope(stage.number);
    std::array<double, TabulatedSupply::blockSize> L;
    std::array<double, TabulatedSupply::blockSize> q;
    std::array<double, derivatives ? TabulatedSupply::blockSize : 1> occupations;
    std::array<double, derivatives ? TabulatedSupply::blockSize : 1> energies;
    constexpr bool summing = (summedInLanes<Components>() || ...);
    // Zeroed only for a stage whose sums it forms.
    std::array<StageLanes, summing ? size : 0> lanes;
    if (summing && sums != nullptr) lanes = {};
    for (std::size_t first = 0; first < y.size(); first += TabulatedSupply::blockSize) {
      const std::size_t n = std::min(TabulatedSupply::blockSize, y.size() - first);
      supply_.ofBlock(y.data() + first, D.data() + first, L.data(), q.data(),
                      derivatives ? occupations.data() : nullptr, n);
      const double* slopes = nullptr;
      if constexpr (derivatives) {
        energySupplyOfBlock(energies.data(), q.data(), L.data(), params.Af_kT, n);
        slopes = S.data() + first;
      }
      std::size_t k = 0;
      const auto component = [&]<class Component>() {
        if (!summedInLanes<Component>() || sums == nullptr) {
          weightOfBlock<Component, derivatives>(f[k].data() + first, q.data(), L.data(), D.data() + first,
                                                quantities.y2.data() + first, quantities.inverseY2.data() + first,
                                                occupations.data(), slopes, energies.data(), params.Af_kT, n);
        }
        ++k;
      };
      (component.template operator()<Components>(), ...);
      if constexpr (summing && derivatives) {
        if (sums != nullptr) {
          addWeightsToLanes<Components...>(lanes, q.data(), L.data(), D.data() + first, quantities.y2.data() + first,
                                           quantities.inverseY2.data() + first, occupations.data(), slopes,
                                           energies.data(), params.Af_kT, n);
        }
      }
    }
    if constexpr (summing) {
      if (sums != nullptr) {
        for (std::size_t k = 0; k < size; ++k) {
          if (!summedComponents[k]) continue;
          sums->plain[k] = lanes[k].plainSum();
          sums->absolute[k] = lanes[k].absoluteSum();
        }
      }
    }
  }

  const Barrier& barrier_;
  TabulatedSupply supply_;
};

}  // namespace emission
