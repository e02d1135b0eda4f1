#include "driver/parallel_sweep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/field_evaluator.h"
#include "ground/fp_mode.h"
#include "integration/romberg.h"

namespace emission {

namespace {

// A field's transmission table holds one double per abscissa that the
// deepest integration of its temperatures reached: 2**19 + 1 of them, 4 MiB,
// when a point needs all 20 Romberg stages.
constexpr std::int64_t transmissionTableMax_bytes =
    ((std::int64_t{1} << (rombergMaxStages - 1)) + 1) * std::int64_t{sizeof(double)};

// The tables alive at once are bounded by bytes, not by threads: whatever
// the thread count, the open chunks span at most this many bytes of tables
// (next to the one abscissa table that all fields share).
constexpr std::int64_t transmissionTablesAlive_bytes = std::int64_t{20} << 20;

// Two chunks are open: while the calling thread hands over the rows of one,
// the others evaluate the next.
constexpr int openChunks = 2;
constexpr int fieldsPerChunk =
    static_cast<int>(std::max<std::int64_t>(1, transmissionTablesAlive_bytes / (openChunks * transmissionTableMax_bytes)));

// A chunk's points: enough that handing a chunk over (one wake-up of each
// side) costs little beside evaluating it, few enough that the rows follow
// the evaluation closely.
constexpr std::int64_t maxChunkPoints = 512;

// A thread takes a few points at a time, fewer as its chunk runs out, so
// that the shared counter stays cool and no thread ends a chunk long after
// the others.
constexpr std::int64_t maxClaimPoints = 8;

// The end of the open points when the sweep is called off.
constexpr std::int64_t calledOff = -1;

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
  JmgOutcome outcome;
  bool evaluated;  // false: the thread was refused memory for this point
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
  alignas(64) std::atomic<std::int64_t> done{0};
};

struct Claim {
  std::int64_t first;
  std::int64_t end;
};

// How far a chunk was handed over.
struct Handover {
  std::int64_t end;  // the first point not handed over: the chunk's end when all were
  bool sinkRefused;  // sink refused the point before end
};

// The calling thread opens the chunks, evaluates beside the workers and
// hands over the complete chunks; the workers only evaluate. Each side
// sleeps only when it has nothing to do, and is woken once per chunk at
// most: the calling thread when the chunk it waits for completes, the
// workers when a chunk opens.
class ParallelSweep {
 public:
  ParallelSweep(const SweepGrid& grid, double Af, const SweepOptions& options)
      : grid_(grid),
        Af_(Af),
        evaluation_(options.evaluation),
        threads_(options.threads),
        perField_(std::int64_t{grid.NstepsTw} + 1),
        total_(gridPointCount(grid)),
        layout_(perField_, total_) {
    for (Chunk& chunk : chunks_) chunk.results = std::make_unique_for_overwrite<PointResult[]>(layout_.maxPoints());
    workers_.reserve(static_cast<std::size_t>(threads_ - 1));
  }
  ~ParallelSweep() { callOffAndJoin(); }
  ParallelSweep(const ParallelSweep&) = delete;
  ParallelSweep& operator=(const ParallelSweep&) = delete;

  std::optional<std::int64_t> run(const OutcomeSink& sink);

 private:
  Chunk& chunkOf(std::int64_t p) { return chunks_[static_cast<std::size_t>(layout_.indexOf(p) % openChunks)]; }
  void openNextChunk();
  void startWorkers();
  void work();
  std::optional<Claim> claim(std::int64_t openEnd);
  bool evaluate(const Claim& claim);
  void evaluateUntilComplete(Chunk& chunk);
  Handover deliver(Chunk& chunk, const OutcomeSink& sink);
  void callOffAndJoin();

  const SweepGrid& grid_;
  const double Af_;
  const JmgEvaluation evaluation_;
  const int threads_;
  const std::int64_t perField_;
  const std::int64_t total_;
  const ChunkLayout layout_;

  alignas(64) std::atomic<std::int64_t> next_{0};  // the first point no thread has taken
  // The end of the open chunks, written by the calling thread only; no
  // thread takes a point at or beyond it.
  alignas(64) std::atomic<std::int64_t> openEnd_{0};
  std::array<Chunk, openChunks> chunks_;
  // The evaluator of the last field opened, for a chunk that goes on with it.
  std::shared_ptr<const FieldEvaluator> lastField_;
  std::int32_t lastFieldIndex_ = -1;
  std::vector<std::thread> workers_;
};

std::optional<std::int64_t> ParallelSweep::run(const OutcomeSink& sink) {
  for (int c = 0; c < openChunks; ++c) openNextChunk();
  startWorkers();
  for (std::int64_t first = 0; first < total_;) {
    Chunk& chunk = chunkOf(first);
    evaluateUntilComplete(chunk);
    const Handover handover = deliver(chunk, sink);
    if (handover.sinkRefused) return std::nullopt;
    if (handover.end < chunk.end) return handover.end;
    first = chunk.end;
    openNextChunk();  // into the chunk just handed over
  }
  return std::nullopt;
}

void ParallelSweep::openNextChunk() {
  const std::int64_t first = openEnd_.load(std::memory_order_relaxed);
  if (first >= total_) return;
  Chunk& chunk = chunkOf(first);
  chunk.first = first;
  chunk.end = layout_.endOf(first);
  chunk.firstField = static_cast<std::int32_t>(first / perField_);
  const auto lastField = static_cast<std::int32_t>((chunk.end - 1) / perField_);
  chunk.fields = {};
  for (std::int32_t i = chunk.firstField; i <= lastField; ++i) {
    const std::size_t f = static_cast<std::size_t>(i - chunk.firstField);
    chunk.Ew[f] = fieldAt(grid_, i);
    if (i != lastFieldIndex_) {
      // Refused memory, the field's points are left unevaluated, for the
      // calling thread to try again when it hands them over.
      try {
        lastField_ = std::make_shared<const FieldEvaluator>(chunk.Ew[f], Af_, evaluation_);
      } catch (const std::bad_alloc&) {
        lastField_.reset();
      }
      lastFieldIndex_ = i;
    }
    chunk.fields[f] = lastField_;
  }
  chunk.done.store(0, std::memory_order_relaxed);
  // Publishes the chunk: a thread reads it only after seeing its points open.
  openEnd_.store(chunk.end, std::memory_order_release);
  openEnd_.notify_all();
}

void ParallelSweep::startWorkers() {
  // A worker the system refuses is not needed for the result: the threads
  // that run take its points.
  for (int t = 1; t < threads_; ++t) {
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
      // Refused memory, this worker stops; the others, and the calling
      // thread at the latest, evaluate what it leaves.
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
    const std::int64_t points = std::clamp<std::int64_t>(left / (2 * threads_), 1, maxClaimPoints);
    if (next_.compare_exchange_weak(first, first + points, std::memory_order_relaxed)) {
      return Claim{first, first + points};
    }
  }
  return std::nullopt;
}

bool ParallelSweep::evaluate(const Claim& claim) {
  // The chunk was published before its points were open, and stays until
  // all of them, these included, are done.
  Chunk& chunk = chunkOf(claim.first);
  bool granted = true;
  for (std::int64_t p = claim.first; p < claim.end; ++p) {
    PointResult& result = chunk.results[p - chunk.first];
    result.evaluated = false;
    const FieldEvaluator* field = chunk.fields[static_cast<std::size_t>(p / perField_ - chunk.firstField)].get();
    if (!granted || field == nullptr) continue;
    try {
      result.outcome = field->at(temperatureAt(grid_, static_cast<std::int32_t>(p % perField_)));
      result.evaluated = true;
    } catch (const std::bad_alloc&) {
      granted = false;
    }
  }
  const std::int64_t points = claim.end - claim.first;
  if (chunk.done.fetch_add(points, std::memory_order_acq_rel) + points == chunk.end - chunk.first) {
    chunk.done.notify_one();
  }
  return granted;
}

void ParallelSweep::evaluateUntilComplete(Chunk& chunk) {
  for (;;) {
    const std::int64_t done = chunk.done.load(std::memory_order_acquire);
    if (done == chunk.end - chunk.first) return;
    // The calling thread refused memory leaves the point to deliver().
    if (const std::optional<Claim> mine = claim(openEnd_.load(std::memory_order_relaxed))) {
      evaluate(*mine);
    } else {
      chunk.done.wait(done, std::memory_order_acquire);
    }
  }
}

Handover ParallelSweep::deliver(Chunk& chunk, const OutcomeSink& sink) {
  for (std::int64_t p = chunk.first; p < chunk.end; ++p) {
    PointResult& result = chunk.results[p - chunk.first];
    const auto fieldIndex = static_cast<std::int32_t>(p / perField_);
    const auto temperatureIndex = static_cast<std::int32_t>(p % perField_);
    const std::size_t f = static_cast<std::size_t>(fieldIndex - chunk.firstField);
    const double Tw = temperatureAt(grid_, temperatureIndex);
    if (!result.evaluated) {
      // The thread that took the point was refused memory: try again here,
      // the workers still at work; failing that, sequentially from here.
      try {
        if (!chunk.fields[f]) chunk.fields[f] = std::make_shared<const FieldEvaluator>(chunk.Ew[f], Af_, evaluation_);
        result.outcome = chunk.fields[f]->at(Tw);
      } catch (const std::bad_alloc&) {
        return {p, false};
      }
    }
    if (!sink(GridPoint{fieldIndex, temperatureIndex, chunk.Ew[f], Tw}, result.outcome)) return {p, true};
  }
  return {chunk.end, false};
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
