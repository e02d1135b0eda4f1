// The barrier seam: what the integrals of one field value ask of the
// potential barrier. A barrier is built once per field value and serves
// every temperature and work function of that field. It gives
// - the integration range in the barrier variable y, [0, y_end], with the
//   abscissae of every Romberg stage over it;
// - the hand-over level, the level of y_end, above which the closed-form
//   terms take over from the integrals;
// - the transmission D(y), at any abscissa and, for the stages of its
//   range, as tables it owns (filled on first use, shared by all
//   temperatures).
// Per-abscissa quantities that some integral needs beside D (for example
// derivatives of the Gamow exponent) join as further BarrierColumns: each
// has a value at any abscissa (columnAt) and a table per stage (column).
//
// The level of an abscissa y is the program's a(y) = Af_kT - DelA_kT / y
// (in kT from the Fermi level), with DelA the Schottky lowering of the field;
// y = 1 is the top of the planar image-force barrier.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>

#include "integration/romberg_abscissae.h"
#include "integration/stage_arrays.h"
#include "physics/barrier_function.h"
#include "physics/emission_model.h"

namespace emission {

// The range [0, end] of the variable y, its abscissae stage by stage, and
// the abscissa-only quantities y**2 and 1 / y**2 of every stage from 2 on
// (none of them subnormal for end near sqrt(2): the smallest abscissa is
// end / 2**19, so they do not depend on the flush-to-zero mode).
class IntegrationRange {
 public:
  explicit IntegrationRange(double end) : abscissae_(0.0, end) {}
  IntegrationRange(const IntegrationRange&) = delete;
  IntegrationRange& operator=(const IntegrationRange&) = delete;

  double end() const { return abscissae_.b(); }
  const RombergAbscissae& abscissae() const { return abscissae_; }

  struct Stage {
    std::span<const double> y;          // the abscissae
    std::span<const double> y2;         // y*y
    std::span<const double> inverseY2;  // 1 / y2
  };
  // Stage n, 2 to rombergMaxStages, formed on first use. Safe to call from
  // several threads at once.
  Stage stage(int n) const;

 private:
  RombergAbscissae abscissae_;
  StageArrays<rombergMaxStages> squares_;  // y2, then 1 / y2
};

// The planar image-force barrier's range [0, sqrt(2)], shared by every
// planar barrier (never destroyed, so that a thread still running while the
// process ends never reads freed memory).
const IntegrationRange& planarRange();

// The per-abscissa quantities a barrier gives. A new column is an
// enumerator here, its value in each barrier's columnAt and, where an
// integral reads it, a piece of AbscissaPieces.
enum class BarrierColumn : std::size_t {
  transmission,  // D(y) = 1 / (1 + exp(G(y))), G the Gamow exponent
  fieldSlope,    // Ew dD/dEw at fixed y, for the field derivatives (derivatives.h)
};
inline constexpr std::size_t barrierColumnCount = 2;

// The barrier of one field value.
class Barrier {
 public:
  virtual ~Barrier() = default;
  Barrier(const Barrier&) = delete;
  Barrier& operator=(const Barrier&) = delete;

  // The field (V/m) the barrier was built for.
  double Ew() const { return Ew_; }
  // The range of y and its stage quantities.
  const IntegrationRange& range() const { return range_; }
  // The level z (in kT from the Fermi level) of the end of the range at wall
  // temperature Tw (K) and work function Af (eV), where the integrals hand
  // over to the closed-form terms.
  double handOverLevel_kT(double Tw, double Af) const;

  // A column's value at an abscissa y inside (0, end], formed exactly as its
  // table forms it.
  virtual double columnAt(BarrierColumn column, double y) const = 0;
  double transmissionAt(double y) const { return columnAt(BarrierColumn::transmission, y); }

  // A column's values at the abscissae of stage n (2 to rombergMaxStages) of
  // range(), indexed like them; filled on first use by the first thread that
  // needs them. The values may depend on the flush-to-zero mode (D can be
  // subnormal), so every thread that reads a barrier must run in one mode.
  std::span<const double> column(BarrierColumn column, int n) const;
  std::span<const double> transmission(int n) const { return column(BarrierColumn::transmission, n); }
  std::span<const double> fieldSlope(int n) const { return column(BarrierColumn::fieldSlope, n); }

 protected:
  Barrier(double Ew, const IntegrationRange& range) : Ew_(Ew), range_(range) {}

 private:
  double Ew_;
  const IntegrationRange& range_;
  std::array<StageArrays<rombergMaxStages>, barrierColumnCount> columns_;
};

// The transmission w / (w + 1), w = exp(-TunnelFac * v / root), of the
// planar barrier at an abscissa y with root = y**(3/2) and v = v(y): the
// program's form, in which w may underflow to 0 far below the barrier top.
inline double planarTransmission(double TunnelFac, double root, double v) {
  const double w = std::exp(((-TunnelFac) / root) * v);
  return w / (w + 1);
}

// Ew dD/dEw at fixed y of the planar barrier, D's response to the field
// through TunnelFac ~ Ew**(-1/4): D (1 - D) G / 4 with G = TunnelFac v /
// root, from the same w as planarTransmission. Positive below the barrier
// top, negative above it (v < 0 there). w stays finite from 10 V/m on
// (TunnelFac <= 898 makes -G at most 413), and D / (w + 1) keeps
// 1 - D = 1 / (w + 1) free of cancellation where D is close to 1.
inline double planarTransmissionFieldSlope(double TunnelFac, double root, double v) {
  const double minusG = ((-TunnelFac) / root) * v;
  const double w = std::exp(minusG);
  return ((w / (w + 1)) / (w + 1)) * (-0.25 * minusG);
}

// The same at the abscissa y (inside (0, sqrt(2)]), with y**(3/2) formed as
// sqrt(y*y*y) and the barrier function of the model.
inline double planarTransmissionAt(double TunnelFac, double y, MurphyGoodModel model) {
  const double y2 = y * y;
  return planarTransmission(TunnelFac, std::sqrt(y2 * y), barrierFunction(y, model));
}

// The planar image-force barrier of the Murphy-Good models: G(y) =
// TunnelFac * v(y) / y**(3/2), TunnelFac = 1596.765526 / Ew**(1/4), with the
// model's barrier function v, on [0, sqrt(2)].
class PlanarBarrier final : public Barrier {
 public:
  PlanarBarrier(double Ew, MurphyGoodModel model);

  double TunnelFac() const { return TunnelFac_; }
  MurphyGoodModel model() const { return model_; }

  double columnAt(BarrierColumn column, double y) const override;

 private:
  double TunnelFac_;
  MurphyGoodModel model_;
};

}  // namespace emission
