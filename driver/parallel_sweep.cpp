#include "driver/parallel_sweep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/field_evaluator.h"
#include "ground/fp_mode.h"

namespace emission {

namespace {

// How far the points in evaluation may run ahead of the next point to
// deliver: far enough that one slow point (up to 524,289 integrand values)
// does not idle the other threads. The field values are bounded too: each
// one in evaluation holds a transmission table (up to 4 MiB when a point
// needs all 20 stages), so at most a few fields beyond the one being
// delivered may be started.
constexpr std::int64_t pointsAhead = 1024;
constexpr std::int64_t fieldsAheadPerThread = 2;
constexpr std::int64_t minFieldsAhead = 8;

// Points a worker takes at a time. A typical point costs a few
// microseconds, not much more than handing it between cores; taking a few
// at once keeps the shared counter from dominating, while no thread holds
// more than a few points that others could be evaluating. The calling
// thread takes one point at a time, so that it is soon back to delivering.
constexpr std::int64_t pointsPerWorkerClaim = 8;
constexpr std::int64_t pointsPerCallerClaim = 1;

constexpr std::int64_t noPoint = -1;

// One outcome on its way to delivery, on a cache line of its own.
struct alignas(64) Slot {
  std::atomic<std::int64_t> point{noPoint};  // published last, with release
  GridPoint where{};
  JmgOutcome outcome{};
};

// The field evaluator a thread works with, fetched again only when the
// thread's points move on to another field value.
class FieldInHand {
 public:
  template <class Fetch>
  const FieldEvaluator& of(std::int32_t fieldIndex, Fetch fetch) {
    if (!field_ || fieldIndex != fieldIndex_) {
      field_ = fetch(fieldIndex);
      fieldIndex_ = fieldIndex;
    }
    return *field_;
  }

 private:
  std::shared_ptr<const FieldEvaluator> field_;
  std::int32_t fieldIndex_ = 0;
};

// The calling thread delivers the outcomes in row order and, between
// deliveries, evaluates points itself; the workers only evaluate. Outcomes
// travel through atomics: nobody takes a lock per point, and nobody is
// woken while it has work (the calling thread sleeps only when it has
// nothing to evaluate and the next outcome is not ready, a worker only when
// it is too far ahead of the deliveries).
class ParallelSweep {
 public:
  ParallelSweep(const SweepGrid& grid, double Af, const SweepOptions& options)
      : grid_(grid),
        Af_(Af),
        evaluation_(options.evaluation),
        convergence_(options.convergence),
        workerCount_(options.threads < 2 ? 1 : options.threads - 1),
        total_(gridPointCount(grid)),
        perField_(std::int64_t{grid.NstepsTw} + 1),
        fieldsAhead_(std::max(minFieldsAhead, fieldsAheadPerThread * (workerCount_ + 1))) {}

  void run(const OutcomeSink& sink);

 private:
  struct Claim {
    std::int64_t first;
    std::int64_t end;
  };
  Claim claim(std::int64_t points) {
    const std::int64_t first = std::min(nextPoint_.fetch_add(points, std::memory_order_relaxed), total_);
    return {first, std::min(first + points, total_)};
  }
  Slot& slotOf(std::int64_t p) { return slots_[static_cast<std::size_t>(p % pointsAhead)]; }
  // Whether point p may be evaluated while the points before delivered are
  // delivered: its slot is free, and its field is not too far ahead.
  bool roomFor(std::int64_t p, std::int64_t delivered) const {
    return p < delivered + pointsAhead && p / perField_ < delivered / perField_ + fieldsAhead_;
  }

  void work();
  void evaluateInto(std::int64_t p, FieldInHand& field);
  // Hands every ready outcome in order to sink; false when sink refused.
  bool deliverReady(const OutcomeSink& sink);
  // Waits for the next outcome and delivers it; false when sink refused.
  bool deliverNext(const OutcomeSink& sink);
  bool deliver(Slot& slot, const OutcomeSink& sink);
  std::shared_ptr<const FieldEvaluator> fieldFor(std::int32_t fieldIndex);
  void releaseField(std::int32_t fieldIndex);
  void cancelAndJoin();

  const SweepGrid& grid_;
  const double Af_;
  const JmgEvaluation evaluation_;
  const ConvergenceCheck convergence_;
  const int workerCount_;
  const std::int64_t total_;
  const std::int64_t perField_;
  const std::int64_t fieldsAhead_;

  alignas(64) std::atomic<std::int64_t> nextPoint_{0};
  alignas(64) std::atomic<std::int64_t> delivered_{0};  // written by the calling thread only
  alignas(64) std::atomic<bool> cancelled_{false};
  alignas(64) std::atomic<std::int64_t> callerWaitsFor_{noPoint};  // the point the calling thread sleeps for
  alignas(64) std::atomic<int> workersWaiting_{0};                 // workers asleep for room
  std::array<Slot, pointsAhead> slots_;  // ring indexed by point % pointsAhead
  std::vector<std::thread> workers_;

  std::mutex fieldsMutex_;  // guards fields_
  std::map<std::int32_t, std::shared_ptr<const FieldEvaluator>> fields_;
};

void ParallelSweep::run(const OutcomeSink& sink) {
  // Whatever way this returns, no worker outlives it.
  struct JoinOnExit {
    ParallelSweep& sweep;
    ~JoinOnExit() { sweep.cancelAndJoin(); }
  } joinOnExit{*this};
  // A worker the system refuses is not needed for the result: this thread
  // evaluates whatever the others do not take.
  try {
    for (int t = 0; t < workerCount_; ++t) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
  }

  // Delivering comes first: a point of its own only when the next outcome is
  // not ready.
  FieldInHand field;
  for (Claim mine = claim(pointsPerCallerClaim); mine.first < total_; mine = claim(pointsPerCallerClaim)) {
    for (std::int64_t p = mine.first; p < mine.end; ++p) {
      // Only this thread delivers: it makes the room itself.
      while (!roomFor(p, delivered_.load(std::memory_order_relaxed))) {
        if (!deliverNext(sink)) return;
      }
      evaluateInto(p, field);
      if (!deliverReady(sink)) return;
    }
  }
  // Nothing left to take: the rest comes from the workers.
  while (delivered_.load(std::memory_order_relaxed) < total_) {
    if (!deliverNext(sink)) return;
  }
}

void ParallelSweep::work() {
  // The floating-point mode belongs to the thread: set it as the run does.
  setFlushToZeroMode();
  FieldInHand field;
  // The deliveries as last seen: room only grows, so an older count errs on
  // the safe side, and the shared counter is read only when it runs short.
  std::int64_t delivered = 0;
  for (Claim mine = claim(pointsPerWorkerClaim); mine.first < total_; mine = claim(pointsPerWorkerClaim)) {
    for (std::int64_t p = mine.first; p < mine.end; ++p) {
      while (!roomFor(p, delivered) && !cancelled_.load(std::memory_order_acquire)) {
        // Announce the wait before the last look at the count: the calling
        // thread wakes waiters only when it sees one announced.
        workersWaiting_.fetch_add(1, std::memory_order_seq_cst);
        const std::int64_t seen = delivered_.load(std::memory_order_seq_cst);
        if (seen == delivered && !cancelled_.load(std::memory_order_seq_cst)) {
          delivered_.wait(seen, std::memory_order_acquire);
        }
        workersWaiting_.fetch_sub(1, std::memory_order_relaxed);
        delivered = delivered_.load(std::memory_order_acquire);
      }
      if (cancelled_.load(std::memory_order_relaxed)) return;
      evaluateInto(p, field);
    }
  }
}

void ParallelSweep::evaluateInto(std::int64_t p, FieldInHand& field) {
  const auto fieldIndex = static_cast<std::int32_t>(p / perField_);
  const auto temperatureIndex = static_cast<std::int32_t>(p % perField_);
  const FieldEvaluator& evaluator = field.of(fieldIndex, [this](std::int32_t i) { return fieldFor(i); });
  const double Tw = temperatureAt(grid_, temperatureIndex);
  const JmgOutcome outcome = evaluator.at(Tw);
  Slot& slot = slotOf(p);
  slot.where = GridPoint{fieldIndex, temperatureIndex, evaluator.Ew(), Tw};
  slot.outcome = outcome;
  slot.point.store(p, std::memory_order_seq_cst);
  // Waking costs an atomic operation on memory shared by all threads: only
  // when the calling thread has announced that it waits for this point.
  if (callerWaitsFor_.load(std::memory_order_seq_cst) == p) slot.point.notify_one();
}

bool ParallelSweep::deliverReady(const OutcomeSink& sink) {
  for (std::int64_t p = delivered_.load(std::memory_order_relaxed); p < total_; ++p) {
    Slot& slot = slotOf(p);
    if (slot.point.load(std::memory_order_acquire) != p) return true;
    if (!deliver(slot, sink)) return false;
  }
  return true;
}

bool ParallelSweep::deliverNext(const OutcomeSink& sink) {
  const std::int64_t p = delivered_.load(std::memory_order_relaxed);
  Slot& slot = slotOf(p);
  if (slot.point.load(std::memory_order_acquire) != p) {
    // Announce the wait before the last look at the slot: the worker wakes
    // this thread only when it sees the announcement.
    callerWaitsFor_.store(p, std::memory_order_seq_cst);
    for (std::int64_t seen = slot.point.load(std::memory_order_seq_cst); seen != p;
         seen = slot.point.load(std::memory_order_acquire)) {
      slot.point.wait(seen, std::memory_order_acquire);
    }
    callerWaitsFor_.store(noPoint, std::memory_order_relaxed);
  }
  return deliver(slot, sink);
}

bool ParallelSweep::deliver(Slot& slot, const OutcomeSink& sink) {
  const GridPoint where = slot.where;
  const JmgOutcome outcome = slot.outcome;
  delivered_.store(slot.point.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
  if (workersWaiting_.load(std::memory_order_seq_cst) > 0) delivered_.notify_all();
  // Every point of a field is evaluated before its last one is delivered.
  if (where.temperatureIndex == grid_.NstepsTw) releaseField(where.fieldIndex);
  return sink(where, outcome);
}

std::shared_ptr<const FieldEvaluator> ParallelSweep::fieldFor(std::int32_t fieldIndex) {
  std::lock_guard lock(fieldsMutex_);
  std::shared_ptr<const FieldEvaluator>& field = fields_[fieldIndex];
  if (!field) field = std::make_shared<const FieldEvaluator>(fieldAt(grid_, fieldIndex), Af_, evaluation_, convergence_);
  return field;
}

void ParallelSweep::releaseField(std::int32_t fieldIndex) {
  std::lock_guard lock(fieldsMutex_);
  fields_.erase(fieldIndex);
}

void ParallelSweep::cancelAndJoin() {
  cancelled_.store(true, std::memory_order_release);
  // Wakes the workers that wait for room: the value changes, and no point
  // reaches past the last one.
  delivered_.store(total_, std::memory_order_release);
  delivered_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

}  // namespace

void evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options, const OutcomeSink& sink) {
  // The ring is large: keep it off the stack.
  const auto sweep = std::make_unique<ParallelSweep>(grid, Af, options);
  sweep->run(sink);
}

}  // namespace emission
