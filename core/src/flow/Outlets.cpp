/*
 * Resolves where an outlet's material goes and which steps feed one shared pile.
 */
#include "flow/Outlets.h"

#include <map>

namespace vude::flow {

// With targets {"+", "+", "P"} outlet 0 resolves to "P" with j = 2. The last outlet ends the chain
// whatever it holds. The step index stays -1 for the caller to fill in.
OutletDest outletTarget(const scheme::Step& step, int j) {
  const int last = static_cast<int>(step.to.size()) - 1;
  if (j < 0 || j > last) return {std::string(), j, -1};
  while (j < last && step.to[static_cast<std::size_t>(j)] == scheme::kJoinNext) ++j;
  return {step.to[static_cast<std::size_t>(j)], j, -1};
}

std::vector<std::vector<int>> sharedPileGroups(const std::vector<scheme::Step>& steps) {
  // The keys are views into `steps`, which outlives this local map.
  std::map<std::string_view, std::vector<int>> byKey;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const scheme::Step& s = steps[i];
    if (s.to.size() == 1 && s.to[0] == scheme::kProduct && !s.sh.empty() &&
        s.sh[0].rfind(scheme::kPileKeyPrefix, 0) == 0)
      byKey[s.sh[0]].push_back(static_cast<int>(i));
  }
  std::vector<std::vector<int>> groups(steps.size());
  for (const auto& [key, members] : byKey) {
    if (members.size() < 2) continue;
    // Members are in ascending step order, so each copy of the list starts with the pile's first
    // step.
    for (int i : members) groups[static_cast<std::size_t>(i)] = members;
  }
  return groups;
}

}  // namespace vude::flow
