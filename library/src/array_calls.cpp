// The array functions: every point checked first, then the points spread
// over threads in chunks. jMG groups the points by field value, so that all
// points of one field share that field's transmission table, as the sweep
// of emission_TF does.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "emission/emission.h"
#include "library/src/arguments.h"
#include "library/src/parallel_chunks.h"
#include "library/src/point_kernels.h"
#include "physics/murphy_good.h"
#include "physics/tabulated_murphy_good.h"
#include "physics/transmission_table.h"

namespace emission {
namespace {

using library::at;

// A closed formula costs well below a microsecond: large chunks keep the
// threads' bookkeeping out of the time.
constexpr std::size_t formulaChunkPoints = 4096;
// A jMG costs about a microsecond: small chunks still keep the threads
// busy until the end.
constexpr std::size_t jmgChunkPoints = 16;
// From this many points of one field value on, a transmission table pays:
// filling it costs about what the transmission costs in one straightforward
// evaluation.
constexpr std::size_t minTabulatedPoints = 2;

std::size_t chunkCount(std::size_t items, std::size_t perChunk) { return (items + perChunk - 1) / perChunk; }

template <class Kernel>
std::vector<double> formulaAtPoints(const char* function, Kernel kernel, std::span<const double> Tw,
                                    std::span<const double> Ew, std::span<const double> Af, unsigned threads) {
  const std::size_t points = library::pointCount(function, Tw, Ew, Af);
  library::checkPoints(function, Tw, Ew, Af);
  std::vector<double> result(points);
  const std::size_t chunks = chunkCount(points, formulaChunkPoints);
  library::runChunks(chunks, library::threadsFor(threads, chunks), [&](std::size_t c) {
    const std::size_t end = std::min(points, (c + 1) * formulaChunkPoints);
    for (std::size_t i = c * formulaChunkPoints; i < end; ++i) result[i] = kernel(at(Tw, i), at(Ew, i), at(Af, i));
  });
  return result;
}

// The points of one field value.
struct FieldGroup {
  double Ew = 0.0;
  std::size_t first = 0;  // its first point in the plan's order
  std::size_t count = 0;
  std::once_flag tableMade;
  // Alive from the first of its points evaluated to the last.
  std::unique_ptr<const TransmissionTable> table;
  std::atomic<std::size_t> remaining{0};

  bool tabulated() const { return count >= minTabulatedPoints; }
};

// Consecutive points of one group in the plan's order.
struct Chunk {
  std::size_t group;
  std::size_t first;
  std::size_t count;
};

// The order of evaluation: the points grouped by field value (groups in the
// order of their first point, points within a group in index order), cut
// into chunks. Field values are told apart by their bits, so a group's
// points have exactly the field its table is made for.
class JmgPlan {
 public:
  JmgPlan(std::span<const double> Ew, std::size_t points) : order_(points) {
    std::vector<std::size_t> groupOf(points, 0);
    std::vector<std::size_t> counts;
    std::vector<double> fields;
    if (Ew.size() == 1) {
      counts.push_back(points);
      fields.push_back(Ew[0]);
    } else {
      std::unordered_map<std::uint64_t, std::size_t> groupOfField;
      for (std::size_t i = 0; i < points; ++i) {
        // A grid repeats each field over a run of temperatures: only a new
        // field value needs the look-up.
        if (i > 0 && std::bit_cast<std::uint64_t>(Ew[i]) == std::bit_cast<std::uint64_t>(Ew[i - 1])) {
          groupOf[i] = groupOf[i - 1];
        } else {
          const auto [entry, isNew] = groupOfField.try_emplace(std::bit_cast<std::uint64_t>(Ew[i]), counts.size());
          if (isNew) {
            counts.push_back(0);
            fields.push_back(Ew[i]);
          }
          groupOf[i] = entry->second;
        }
        ++counts[groupOf[i]];
      }
    }
    groups_ = std::vector<FieldGroup>(counts.size());
    std::vector<std::size_t> cursor(counts.size());
    std::size_t first = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      groups_[g].Ew = fields[g];
      groups_[g].first = first;
      groups_[g].count = counts[g];
      groups_[g].remaining.store(counts[g], std::memory_order_relaxed);
      cursor[g] = first;
      for (std::size_t offset = 0; offset < counts[g]; offset += jmgChunkPoints) {
        chunks_.push_back({g, first + offset, std::min(jmgChunkPoints, counts[g] - offset)});
      }
      first += counts[g];
    }
    for (std::size_t i = 0; i < points; ++i) order_[cursor[groupOf[i]]++] = i;
  }

  std::size_t chunkCount() const { return chunks_.size(); }
  const Chunk& chunk(std::size_t c) const { return chunks_[c]; }
  FieldGroup& group(std::size_t g) { return groups_[g]; }
  std::size_t point(std::size_t k) const { return order_[k]; }

 private:
  std::vector<std::size_t> order_;  // point indices, group after group
  std::vector<FieldGroup> groups_;
  std::vector<Chunk> chunks_;
};

// The failed integration with the lowest point index.
class FirstFailure {
 public:
  void note(std::size_t index, IntegrationFailure failure) {
    const std::lock_guard lock(mutex_);
    if (index < index_) {
      index_ = index;
      failure_ = failure;
    }
  }
  bool any() const { return index_ != none; }
  std::size_t index() const { return index_; }
  IntegrationFailure failure() const { return failure_; }

 private:
  static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::mutex mutex_;
  std::size_t index_ = none;
  IntegrationFailure failure_ = IntegrationFailure::none;
};

}  // namespace

std::vector<double> jMG(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                        unsigned threads) {
  const std::size_t points = library::pointCount("jMG", Tw_K, Ew_V_per_m, Af_eV);
  library::checkPoints("jMG", Tw_K, Ew_V_per_m, Af_eV);
  std::vector<double> result(points);
  JmgPlan plan(Ew_V_per_m, points);
  FirstFailure failure;
  library::runChunks(plan.chunkCount(), library::threadsFor(threads, plan.chunkCount()), [&](std::size_t c) {
    const Chunk& chunk = plan.chunk(c);
    FieldGroup& group = plan.group(chunk.group);
    if (group.tabulated()) {
      std::call_once(group.tableMade, [&group] { group.table = std::make_unique<const TransmissionTable>(group.Ew); });
    }
    for (std::size_t k = chunk.first; k < chunk.first + chunk.count; ++k) {
      const std::size_t i = plan.point(k);
      const JmgOutcome outcome = group.tabulated() ? evaluateJmgTabulated(*group.table, at(Tw_K, i), at(Af_eV, i))
                                                   : evaluateJmg(group.Ew, at(Tw_K, i), at(Af_eV, i));
      result[i] = outcome.jMG;
      if (outcome.failure != IntegrationFailure::none) failure.note(i, outcome.failure);
    }
    // The last chunk of the group done: no thread reads its table any more.
    if (group.remaining.fetch_sub(chunk.count, std::memory_order_acq_rel) == chunk.count) group.table.reset();
  });
  if (failure.any()) {
    const std::size_t i = failure.index();
    throw IntegrationError(i, true, at(Tw_K, i), at(Ew_V_per_m, i), at(Af_eV, i),
                           library::integrationFailureText(failure.failure()));
  }
  return result;
}

std::vector<double> jR(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                       unsigned threads) {
  return formulaAtPoints("jR", library::jRAt, Tw_K, Ew_V_per_m, Af_eV, threads);
}

std::vector<double> jRS(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                        unsigned threads) {
  return formulaAtPoints("jRS", library::jRSAt, Tw_K, Ew_V_per_m, Af_eV, threads);
}

std::vector<double> jFN(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                        unsigned threads) {
  return formulaAtPoints("jFN", library::jFNAt, Tw_K, Ew_V_per_m, Af_eV, threads);
}

std::vector<double> jH(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                       unsigned threads) {
  return formulaAtPoints("jH", library::jHAt, Tw_K, Ew_V_per_m, Af_eV, threads);
}

}  // namespace emission
