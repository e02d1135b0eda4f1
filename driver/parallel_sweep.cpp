#include "driver/parallel_sweep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "ground/fp_mode.h"
#include "integration/romberg.h"
#include "physics/field_evaluator.h"

namespace emission {

namespace {

// Two chunks are open for evaluation: while the calling thread hands over
// the rows of one, the others evaluate the next. One slot more holds the
// chunk handed over before: a thread held up in it may still be at a point
// that the calling thread has meanwhile evaluated itself.
constexpr int openChunks = 2;
constexpr int chunkSlots = openChunks + 1;

// A field's transmission table holds one double per abscissa that the
// deepest integration of its temperatures reached: 2**19 + 1 of them, 4 MiB,
// when a point needs all 20 Romberg stages.
constexpr std::int64_t transmissionTableMax_bytes =
    ((std::int64_t{1} << (rombergMaxStages - 1)) + 1) * std::int64_t{sizeof(double)};

// The tables alive at once are bounded by bytes, not by threads: whatever
// the thread count, the chunks in the slots hold at most this much of
// tables (beside the one abscissa table that all fields share).
constexpr std::int64_t transmissionTablesAlive_bytes = std::int64_t{25} << 20;
constexpr int fieldsPerChunk = static_cast<int>(
    std::max<std::int64_t>(1, transmissionTablesAlive_bytes / (chunkSlots * transmissionTableMax_bytes)));

// A chunk's points: enough that opening a chunk (one wake-up of the
// workers) costs little beside evaluating it, few enough that the rows
// follow the evaluation closely.
constexpr std::int64_t maxChunkPoints = 512;

// A thread takes a few points at a time, fewer as its chunk runs out, so
// that the shared counter stays cool and no thread ends a chunk long after
// the others.
constexpr std::int64_t maxClaimPoints = 8;

// How long the calling thread waits for the point to hand over next before
// it evaluates the point itself: a few times what a point takes it, so that
// a thread held up (descheduled on a busy machine) does not hold up the
// rows, while a thread merely at work is not overtaken.
constexpr double patienceInPoints = 4.0;
constexpr std::chrono::microseconds minPatience{20};
constexpr std::chrono::microseconds patienceBeforeAnyPoint{1000};

// The end of the open points when the sweep is called off.
constexpr std::int64_t calledOff = -1;

using Clock = std::chrono::steady_clock;

// How the points, in row order, are cut into chunks: a chunk holds the
// points of at most fieldsPerChunk consecutive fields and at most
// maxChunkPoints points; a field of more points is cut into chunks of
// maxChunkPoints. A pure function of the point, so that every thread finds
// a point's chunk without reading shared state.
class ChunkLayout {
 public:
  ChunkLayout(std::int64_t pointsPerField, std::int64_t totalPoints)
      : total_(totalPoints),
        perGroup_(std::clamp<std::int64_t>(maxChunkPoints / pointsPerField, 1, fieldsPerChunk) * pointsPerField),
        perChunk_(std::min(perGroup_, maxChunkPoints)),
        chunksPerGroup_((perGroup_ + perChunk_ - 1) / perChunk_) {}

  std::int64_t maxPoints() const { return std::min(perChunk_, total_); }
  std::int64_t indexOf(std::int64_t p) const { return p / perGroup_ * chunksPerGroup_ + p % perGroup_ / perChunk_; }
  std::int64_t endOf(std::int64_t p) const {
    const std::int64_t groupStart = p - p % perGroup_;
    const std::int64_t chunkStart = p - (p - groupStart) % perChunk_;
    return std::min({chunkStart + perChunk_, groupStart + perGroup_, total_});
  }

 private:
  std::int64_t total_;
  std::int64_t perGroup_;  // points of the fields that may share a chunk
  std::int64_t perChunk_;
  std::int64_t chunksPerGroup_;
};

struct PointResult {
  JmgOutcome outcome;                  // written by the thread that took the point
  std::atomic<bool> published{false};  // set (release) once outcome is written
};

struct Chunk {
  std::int64_t first = 0;  // points [first, end)
  std::int64_t end = 0;
  std::int32_t firstField = 0;
  std::array<double, fieldsPerChunk> Ew{};
  // Null where the evaluator could not be made; a field that runs on into
  // the next chunk has its evaluator, and table, shared by both.
  std::array<std::shared_ptr<const FieldEvaluator>, fieldsPerChunk> fields;
  std::unique_ptr<PointResult[]> results;  // by point - first
  // Points whose taker is done with them: the slot is reused only when all
  // are.
  alignas(64) std::atomic<std::int64_t> done{0};
};

struct Claim {
  std::int64_t first;
  std::int64_t end;
};

// The calling thread opens the chunks, evaluates beside the workers and
// hands the outcomes over in row order; the workers only evaluate. Nobody
// takes a lock per point; the workers sleep only when every open point is
// taken, and are woken once per chunk; the calling thread never waits long
// for another thread: a point held up too long it evaluates itself.
class ParallelSweep {
 public:
  ParallelSweep(const SweepGrid& grid, double Af, const SweepOptions& options)
      : grid_(grid),
        Af_(Af),
        options_(options),
        perField_(std::int64_t{grid.NstepsTw} + 1),
        total_(gridPointCount(grid)),
        layout_(perField_, total_) {
    for (Chunk& chunk : chunks_) chunk.results = std::make_unique<PointResult[]>(layout_.maxPoints());
    workers_.reserve(static_cast<std::size_t>(options_.threads - 1));
  }
  ~ParallelSweep() { callOffAndJoin(); }
  ParallelSweep(const ParallelSweep&) = delete;
  ParallelSweep& operator=(const ParallelSweep&) = delete;

  std::optional<std::int64_t> run(const OutcomeSink& sink);

 private:
  Chunk& chunkOf(std::int64_t p) { return chunks_[static_cast<std::size_t>(layout_.indexOf(p) % chunkSlots)]; }
  void openNextChunk();
  void startWorkers();
  void work();
  std::optional<Claim> claim(std::int64_t openEnd);
  bool evaluate(const Claim& claim);
  bool awaitOutcome(const PointResult& result);
  JmgOutcome evaluateHere(const Chunk& chunk, std::int64_t p);
  std::shared_ptr<const FieldEvaluator> makeField(double Ew) const {
    return std::make_shared<const FieldEvaluator>(Ew, perField_, options_.evaluation, integrationSettings(options_));
  }
  void callOffAndJoin();

  const SweepGrid& grid_;
  const double Af_;
  const SweepOptions options_;
  const std::int64_t perField_;
  const std::int64_t total_;
  const ChunkLayout layout_;

  alignas(64) std::atomic<std::int64_t> next_{0};  // the first point no thread has taken
  // The end of the open points, written by the calling thread only; no
  // thread takes a point at or beyond it.
  alignas(64) std::atomic<std::int64_t> openEnd_{0};
  std::array<Chunk, chunkSlots> chunks_;
  std::vector<std::thread> workers_;

  // The calling thread's own state.
  std::shared_ptr<const FieldEvaluator> lastOpenedField_;  // for a chunk that goes on with it
  std::int32_t lastOpenedFieldIndex_ = -1;
  std::shared_ptr<const FieldEvaluator> ownField_;  // where a chunk's evaluator could not be made
  std::int32_t ownFieldIndex_ = -1;
  Clock::duration timePerPoint_{};  // of its own points, smoothed; zero before the first
};

std::optional<std::int64_t> ParallelSweep::run(const OutcomeSink& sink) {
  for (int c = 0; c < openChunks; ++c) openNextChunk();
  startWorkers();
  for (std::int64_t p = 0; p < total_; ++p) {
    const Chunk& chunk = chunkOf(p);
    const PointResult& result = chunk.results[p - chunk.first];
    JmgOutcome outcome;
    if (awaitOutcome(result)) {
      outcome = result.outcome;
    } else {
      // The thread that took the point is held up, or was refused memory:
      // the same doubles come from this thread. Refused memory here too,
      // what is left is for a sequential run, without the others' tables.
      try {
        outcome = evaluateHere(chunk, p);
      } catch (const std::bad_alloc&) {
        return p;
      }
    }
    const auto fieldIndex = static_cast<std::int32_t>(p / perField_);
    const auto temperatureIndex = static_cast<std::int32_t>(p % perField_);
    const GridPoint where{fieldIndex, temperatureIndex,
                          chunk.Ew[static_cast<std::size_t>(fieldIndex - chunk.firstField)],
                          temperatureAt(grid_, temperatureIndex)};
    if (!sink(where, outcome)) return std::nullopt;
    if (p + 1 == chunk.end) openNextChunk();
  }
  return std::nullopt;
}

void ParallelSweep::openNextChunk() {
  const std::int64_t first = openEnd_.load(std::memory_order_relaxed);
  if (first >= total_) return;
  Chunk& chunk = chunkOf(first);
  // The slot's last chunk was handed over long ago; a thread held up in it
  // may still be finishing its points.
  for (std::int64_t done; (done = chunk.done.load(std::memory_order_acquire)) != chunk.end - chunk.first;) {
    chunk.done.wait(done, std::memory_order_acquire);
  }
  chunk.first = first;
  chunk.end = layout_.endOf(first);
  chunk.firstField = static_cast<std::int32_t>(first / perField_);
  const auto lastField = static_cast<std::int32_t>((chunk.end - 1) / perField_);
  chunk.fields = {};
  for (std::int32_t i = chunk.firstField; i <= lastField; ++i) {
    const auto f = static_cast<std::size_t>(i - chunk.firstField);
    chunk.Ew[f] = fieldAt(grid_, i);
    if (i != lastOpenedFieldIndex_) {
      lastOpenedField_.reset();
      // Refused memory, the field's points are left for the calling thread.
      try {
        lastOpenedField_ = makeField(chunk.Ew[f]);
      } catch (const std::bad_alloc&) {
      }
      lastOpenedFieldIndex_ = i;
    }
    chunk.fields[f] = lastOpenedField_;
  }
  for (std::int64_t p = 0; p < chunk.end - chunk.first; ++p) {
    chunk.results[p].published.store(false, std::memory_order_relaxed);
  }
  chunk.done.store(0, std::memory_order_relaxed);
  // Publishes the chunk: a thread reads it only after seeing its points open.
  openEnd_.store(chunk.end, std::memory_order_release);
  openEnd_.notify_all();
}

void ParallelSweep::startWorkers() {
  // A worker the system refuses is not needed for the result: the threads
  // that run take its points. No more threads than points.
  const std::int64_t threads = std::min<std::int64_t>(options_.threads, total_);
  for (std::int64_t t = 1; t < threads; ++t) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      return;
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

void ParallelSweep::work() {
  // The floating-point mode belongs to the thread: set it as the run does.
  setFlushToZeroMode();
  for (;;) {
    const std::int64_t openEnd = openEnd_.load(std::memory_order_acquire);
    if (openEnd == calledOff) return;
    if (const std::optional<Claim> mine = claim(openEnd)) {
      // Refused memory, this worker stops; the calling thread evaluates
      // what it leaves.
      if (!evaluate(*mine)) return;
      continue;
    }
    if (next_.load(std::memory_order_relaxed) >= total_) return;
    openEnd_.wait(openEnd, std::memory_order_acquire);
  }
}

std::optional<Claim> ParallelSweep::claim(std::int64_t openEnd) {
  std::int64_t first = next_.load(std::memory_order_relaxed);
  while (first < openEnd) {
    // openEnd is a chunk's end: the claim stays within one chunk.
    const std::int64_t left = layout_.endOf(first) - first;
    const std::int64_t points = std::clamp<std::int64_t>(left / (2 * options_.threads), 1, maxClaimPoints);
    if (next_.compare_exchange_weak(first, first + points, std::memory_order_relaxed)) {
      return Claim{first, first + points};
    }
  }
  return std::nullopt;
}

bool ParallelSweep::evaluate(const Claim& claim) {
  // The chunk was published before its points were open, and stays in its
  // slot until these points, among all others, are done.
  Chunk& chunk = chunkOf(claim.first);
  bool granted = true;
  for (std::int64_t p = claim.first; p < claim.end && granted; ++p) {
    const FieldEvaluator* field = chunk.fields[static_cast<std::size_t>(p / perField_ - chunk.firstField)].get();
    if (field == nullptr) continue;
    PointResult& result = chunk.results[p - chunk.first];
    try {
      result.outcome = field->jmgAt(temperatureAt(grid_, static_cast<std::int32_t>(p % perField_)), Af_);
      result.published.store(true, std::memory_order_release);
    } catch (const std::bad_alloc&) {
      granted = false;
    }
  }
  // The chunk's size is read before the count: once the count is full, the
  // calling thread may reopen the slot for another chunk at once.
  const std::int64_t points = claim.end - claim.first;
  const std::int64_t chunkPoints = chunk.end - chunk.first;
  if (chunk.done.fetch_add(points, std::memory_order_acq_rel) + points == chunkPoints) chunk.done.notify_one();
  return granted;
}

bool ParallelSweep::awaitOutcome(const PointResult& result) {
  Clock::time_point overtakeAt = Clock::time_point::max();
  for (;;) {
    if (result.published.load(std::memory_order_acquire)) return true;
    if (const std::optional<Claim> mine = claim(openEnd_.load(std::memory_order_relaxed))) {
      // Refused memory, the points stay unpublished, to be overtaken.
      const Clock::time_point start = Clock::now();
      evaluate(*mine);
      const Clock::duration perPoint = (Clock::now() - start) / (mine->end - mine->first);
      timePerPoint_ = timePerPoint_ == Clock::duration::zero() ? perPoint : (7 * timePerPoint_ + perPoint) / 8;
      overtakeAt = Clock::time_point::max();
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (overtakeAt == Clock::time_point::max()) {
      const auto patience =
          timePerPoint_ == Clock::duration::zero()
              ? Clock::duration(patienceBeforeAnyPoint)
              : std::max<Clock::duration>(
                    minPatience, std::chrono::duration_cast<Clock::duration>(patienceInPoints * timePerPoint_));
      overtakeAt = now + patience;
    } else if (now >= overtakeAt) {
      return false;
    }
    std::this_thread::yield();
  }
}

JmgOutcome ParallelSweep::evaluateHere(const Chunk& chunk, std::int64_t p) {
  const auto fieldIndex = static_cast<std::int32_t>(p / perField_);
  const auto f = static_cast<std::size_t>(fieldIndex - chunk.firstField);
  const FieldEvaluator* field = chunk.fields[f].get();
  if (field == nullptr) {
    if (ownFieldIndex_ != fieldIndex) {
      ownField_.reset();
      ownFieldIndex_ = -1;
      ownField_ = makeField(chunk.Ew[f]);
      ownFieldIndex_ = fieldIndex;
    }
    field = ownField_.get();
  }
  return field->jmgAt(temperatureAt(grid_, static_cast<std::int32_t>(p % perField_)), Af_);
}

void ParallelSweep::callOffAndJoin() {
  openEnd_.store(calledOff, std::memory_order_release);
  openEnd_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

}  // namespace

std::optional<std::int64_t> evaluateSweepInParallel(const SweepGrid& grid, double Af, const SweepOptions& options,
                                                    const OutcomeSink& sink) {
  std::unique_ptr<ParallelSweep> sweep;
  try {
    sweep = std::make_unique<ParallelSweep>(grid, Af, options);
  } catch (const std::bad_alloc&) {
    return 0;  // not even room for the chunks: all of it sequentially
  }
  return sweep->run(sink);
}

}  // namespace emission
