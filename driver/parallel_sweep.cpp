#include "driver/parallel_sweep.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "driver/field_evaluator.h"
#include "driver/fp_mode.h"

namespace emission {

namespace {

// How far the workers may run ahead of the next point to deliver: far
// enough that one slow point (up to 524,289 integrand values) does not idle
// the other workers, near enough to keep only a few field tables alive.
constexpr std::int64_t pointsAhead = 1024;

struct Slot {
  std::int64_t point = -1;  // the point whose outcome the slot holds
  GridPoint where{};
  JmgOutcome outcome{};
};

class ParallelSweep {
 public:
  ParallelSweep(const SweepGrid& grid, double Af, const SweepOptions& options)
      : grid_(grid),
        Af_(Af),
        evaluation_(options.evaluation),
        threads_(options.threads < 1 ? 1 : options.threads),
        total_(gridPointCount(grid)),
        perField_(std::int64_t{grid.NstepsTw} + 1),
        slots_(static_cast<std::size_t>(pointsAhead)) {}

  void run(const OutcomeSink& sink);

 private:
  void work();
  std::shared_ptr<const FieldEvaluator> fieldFor(std::int32_t fieldIndex);
  void releaseField(std::int32_t fieldIndex);
  void cancelAndJoin();

  const SweepGrid& grid_;
  const double Af_;
  const JmgEvaluation evaluation_;
  const int threads_;
  const std::int64_t total_;
  const std::int64_t perField_;

  std::atomic<std::int64_t> nextPoint_{0};
  std::vector<std::thread> workers_;

  std::mutex mutex_;                       // guards slots_, delivered_, cancelled_
  std::condition_variable outcomeStored_;  // the delivering thread waits on it
  std::condition_variable roomAhead_;      // workers wait on it
  std::vector<Slot> slots_;                // ring indexed by point % pointsAhead
  std::int64_t delivered_ = 0;             // points handed to the sink
  bool cancelled_ = false;

  std::mutex fieldsMutex_;  // guards fields_
  std::map<std::int32_t, std::shared_ptr<const FieldEvaluator>> fields_;
};

void ParallelSweep::run(const OutcomeSink& sink) {
  // Whatever way this returns, no worker outlives it.
  struct JoinOnExit {
    ParallelSweep& sweep;
    ~JoinOnExit() { sweep.cancelAndJoin(); }
  } joinOnExit{*this};
  for (int t = 0; t < threads_; ++t) workers_.emplace_back([this] { work(); });

  for (std::int64_t p = 0; p < total_; ++p) {
    Slot slot;
    {
      std::unique_lock lock(mutex_);
      Slot& stored = slots_[static_cast<std::size_t>(p % pointsAhead)];
      outcomeStored_.wait(lock, [&stored, p] { return stored.point == p; });
      slot = stored;
      delivered_ = p + 1;
    }
    roomAhead_.notify_all();
    // Every point of a field is evaluated before its last one is delivered.
    if (slot.where.temperatureIndex == grid_.NstepsTw) releaseField(slot.where.fieldIndex);
    if (!sink(slot.where, slot.outcome)) return;
  }
}

void ParallelSweep::work() {
  // The floating-point mode belongs to the thread: set it as the run does.
  setFlushToZeroMode();
  while (true) {
    const std::int64_t p = nextPoint_.fetch_add(1);
    if (p >= total_) return;
    {
      std::unique_lock lock(mutex_);
      roomAhead_.wait(lock, [this, p] { return cancelled_ || p < delivered_ + pointsAhead; });
      if (cancelled_) return;
    }
    const auto fieldIndex = static_cast<std::int32_t>(p / perField_);
    const auto temperatureIndex = static_cast<std::int32_t>(p % perField_);
    const std::shared_ptr<const FieldEvaluator> field = fieldFor(fieldIndex);
    const double Tw = temperatureAt(grid_, temperatureIndex);
    const JmgOutcome outcome = field->at(Tw);
    {
      std::lock_guard lock(mutex_);
      slots_[static_cast<std::size_t>(p % pointsAhead)] =
          Slot{p, GridPoint{fieldIndex, temperatureIndex, field->Ew(), Tw}, outcome};
    }
    outcomeStored_.notify_one();
  }
}

std::shared_ptr<const FieldEvaluator> ParallelSweep::fieldFor(std::int32_t fieldIndex) {
  std::lock_guard lock(fieldsMutex_);
  std::shared_ptr<const FieldEvaluator>& field = fields_[fieldIndex];
  if (!field) field = std::make_shared<const FieldEvaluator>(fieldAt(grid_, fieldIndex), Af_, evaluation_);
  return field;
}

void ParallelSweep::releaseField(std::int32_t fieldIndex) {
  std::lock_guard lock(fieldsMutex_);
  fields_.erase(fieldIndex);
}

void ParallelSweep::cancelAndJoin() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  roomAhead_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

}  // namespace

void evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink) {
  ParallelSweep sweep(grid, Af, options);
  sweep.run(sink);
}

}  // namespace emission
