// The order in which an array call evaluates a quantity that is integrated
// per field value: the points grouped by field, so that all points of one
// field share one FieldEvaluator (and with it, where the evaluator's policy
// says so, the field's transmission table), cut into chunks for the threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "integration/romberg.h"
#include "physics/emission_model.h"
#include "physics/field_evaluator.h"

namespace emission::library {

class FieldPlan {
 public:
  // Consecutive points of one group in the plan's order.
  struct Chunk {
    std::size_t group;
    std::size_t first;  // position in the plan's order
    std::size_t count;
  };

  // The plan for the fields Ew (one value per point, or a single one for
  // all) of `points` points. Field values are told apart by their bits, so
  // a group's points have exactly the field its evaluator is made for.
  FieldPlan(std::span<const double> Ew, std::size_t points, std::size_t pointsPerChunk);

  std::size_t chunkCount() const { return chunks_.size(); }
  const Chunk& chunk(std::size_t c) const { return chunks_[c]; }
  // The index of the point at position k of the plan's order.
  std::size_t point(std::size_t k) const { return order_.empty() ? k : order_[k]; }

  // The evaluator of the chunk's field, made by the first thread that asks
  // for it; it lives until finished() has been called for every chunk of
  // the field.
  const FieldEvaluator& evaluator(const Chunk& chunk, const RombergSettings& integration, const EmissionModel& model);
  void finished(const Chunk& chunk);

 private:
  struct Group {
    double Ew = 0.0;
    std::size_t count = 0;
    std::once_flag made;
    std::unique_ptr<const FieldEvaluator> evaluator;
    std::atomic<std::size_t> remaining{0};
  };

  // Point indices, group after group; empty where that is the points' own
  // order.
  std::vector<std::size_t> order_;
  std::vector<Group> groups_;
  std::vector<Chunk> chunks_;
};

}  // namespace emission::library
