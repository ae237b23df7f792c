#pragma once
#include <vector>

namespace vude::belts {

// Outcome of a sharing request: several outlets asked to share one belt into
// step `t` (or one product pile when `t` is -1).
struct SharedBelt {
  int t = -1;
  std::vector<int> mem;  // the member steps
  bool full = false;     // one collecting belt serves them all; false: they join each other's belts
};

}  // namespace vude::belts
