#pragma once
// Following outlets to where their material goes.
#include <vector>

#include "flow/MassBalance.h"
#include "scheme/Scheme.h"

namespace vude::flow {

// Starting at outlet j, skip "+" outlets (never past the last one); answers
// the target found and its outlet index. `step` is left at -1: the caller
// knows the scheme.
OutletDest outletTarget(const scheme::Step& step, int j);

// For each step index, the step indices (in step order) that share one
// product belt and pile with it: single-outlet steps whose target is "P" and
// whose `sh[0]` is a "P:" key held by two or more such steps. Empty for a
// step in no such group.
std::vector<std::vector<int>> sharedPileGroups(const std::vector<scheme::Step>& steps);

}  // namespace vude::flow
