// Arrays of doubles, one per Romberg stage, each filled on first use. Safe
// to use from several threads at once: the first thread that asks for a
// stage fills it, the others wait for it and then share it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

namespace emission {

// Stage numbers run from 1 to MaxStage.
template <int MaxStage>
class StageArrays {
 public:
  StageArrays() = default;
  StageArrays(const StageArrays&) = delete;
  StageArrays& operator=(const StageArrays&) = delete;

  // The array of stage n, of length doubles; fill(double*) writes it the
  // first time it is asked for. Every call for one stage must give the same
  // length.
  template <class Fill>
  const double* get(int n, std::size_t length, Fill&& fill) const {
    // A stage is read only after its flag is seen set (acquire), and the
    // flag is set (release) after the stage is filled under the mutex.
    if (!filled_[n].load(std::memory_order_acquire)) {
      const std::lock_guard lock(fillMutex_);
      if (!filled_[n].load(std::memory_order_relaxed)) {
        storage_[n] = std::make_unique_for_overwrite<double[]>(length);
        fill(storage_[n].get());
        filled_[n].store(true, std::memory_order_release);
      }
    }
    return storage_[n].get();
  }

 private:
  mutable std::array<std::atomic<bool>, MaxStage + 1> filled_{};
  mutable std::mutex fillMutex_;
  mutable std::array<std::unique_ptr<double[]>, MaxStage + 1> storage_;
};

}  // namespace emission
