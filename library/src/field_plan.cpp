#include "library/src/field_plan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace emission::library {

FieldPlan::FieldPlan(std::span<const double> Ew, std::size_t points, std::size_t pointsPerChunk) : order_(points) {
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
  groups_ = std::vector<Group>(counts.size());
  std::vector<std::size_t> cursor(counts.size());
  std::size_t first = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    groups_[g].Ew = fields[g];
    groups_[g].count = counts[g];
    groups_[g].remaining.store(counts[g], std::memory_order_relaxed);
    cursor[g] = first;
    for (std::size_t offset = 0; offset < counts[g]; offset += pointsPerChunk) {
      chunks_.push_back({g, first + offset, std::min(pointsPerChunk, counts[g] - offset)});
    }
    first += counts[g];
  }
  for (std::size_t i = 0; i < points; ++i) order_[cursor[groupOf[i]]++] = i;
}

const FieldEvaluator& FieldPlan::evaluator(const Chunk& chunk, const RombergSettings& integration,
                                           const EmissionModel& model) {
  Group& group = groups_[chunk.group];
  std::call_once(group.made, [&group, &integration, &model] {
    group.evaluator = std::make_unique<const FieldEvaluator>(group.Ew, static_cast<std::int64_t>(group.count),
                                                             JmgEvaluation::tabulated, integration, model);
  });
  return *group.evaluator;
}

void FieldPlan::finished(const Chunk& chunk) {
  Group& group = groups_[chunk.group];
  // The last chunk of the group done: no thread reads its evaluator any more.
  if (group.remaining.fetch_sub(chunk.count, std::memory_order_acq_rel) == chunk.count) group.evaluator.reset();
}

}  // namespace emission::library
