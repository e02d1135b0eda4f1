// The barrier transmission D(y) = w / (w + 1), w = exp(-TunnelFac * v(y) /
// y**(3/2)), of one field value at every abscissa of the Romberg
// integration. TunnelFac depends on the field alone, so the integrations of
// all temperatures of that field share one table.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "integration/romberg.h"
#include "physics/romberg_abscissae.h"

namespace emission {

// Stages are filled on first use, by the first thread that needs them, so a
// sweep pays only for the stages that some temperature reaches. The values
// depend on the flush-to-zero mode (w can be subnormal), so every thread
// that uses a table must run in the same mode.
class TransmissionTable {
 public:
  // The table of the field Ew (V/m).
  explicit TransmissionTable(double Ew);
  TransmissionTable(const TransmissionTable&) = delete;
  TransmissionTable& operator=(const TransmissionTable&) = delete;

  double Ew() const { return Ew_; }
  double TunnelFac() const { return TunnelFac_; }

  // D at the calls of stage n (1 to 20), indexed by position within the
  // stage, formed exactly as the integrand forms it.
  const double* stage(int n) const;

 private:
  void fillOnce(int n) const;
  void fill(int n) const;

  double Ew_;
  double TunnelFac_;
  // A stage is read only after its flag is seen set (acquire), and the flag
  // is set (release) after the stage is filled under fillMutex_.
  mutable std::array<std::atomic<bool>, rombergMaxStages + 1> filled_{};
  mutable std::mutex fillMutex_;
  mutable std::array<std::unique_ptr<double[]>, rombergMaxStages + 1> storage_;
};

}  // namespace emission
