#include "library/src/field_plan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace emission::library {

namespace {

// Field values told apart by their bits, each with its group's number in
// the order of first appearance.
class FieldGroups {
 public:
  // The group of point i; a grid repeats each field over a run of
  // temperatures, so only a new field value needs the look-up.
  std::size_t of(std::span<const double> Ew, std::size_t i) {
    const auto bits = std::bit_cast<std::uint64_t>(Ew[i]);
    if (i == 0 || bits != previousBits_) {
      previousBits_ = bits;
      const auto [entry, isNew] = numbers_.try_emplace(bits, numbers_.size());
      previous_ = entry->second;
      isNew_ = isNew;
    } else {
      isNew_ = false;
    }
    return previous_;
  }
  // Whether the last look-up met its field for the first time.
  bool wasNew() const { return isNew_; }
  std::size_t count() const { return numbers_.size(); }

 private:
  std::unordered_map<std::uint64_t, std::size_t> numbers_;
  std::uint64_t previousBits_ = 0;
  std::size_t previous_ = 0;
  bool isNew_ = false;
};

}  // namespace

FieldPlan::FieldPlan(std::span<const double> Ew, std::size_t points, std::size_t pointsPerChunk) {
  std::vector<std::size_t> counts;
  std::vector<double> fields;
  // The points are in the plan's order already when each field's points
  // come one after the other (one field for all, or a grid's fields in
  // runs): the plan then keeps no order of its own, which for a large call
  // is memory the size of an argument.
  bool grouped = true;
  if (Ew.size() == 1) {
    counts.push_back(points);
    fields.push_back(Ew[0]);
  } else {
    FieldGroups groups;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < points; ++i) {
      const std::size_t g = groups.of(Ew, i);
      if (groups.wasNew()) {
        counts.push_back(0);
        fields.push_back(Ew[i]);
      } else if (g != previous) {
        grouped = false;  // a field met again after another
      }
      previous = g;
      ++counts[g];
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
  if (grouped) return;
  // The group of each point once more, from the same look-ups in the same
  // order, rather than kept from the first pass.
  order_.resize(points);
  FieldGroups groups;
  for (std::size_t i = 0; i < points; ++i) order_[cursor[groups.of(Ew, i)]++] = i;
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
