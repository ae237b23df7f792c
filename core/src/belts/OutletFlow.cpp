#include "belts/OutletFlow.h"

#include <algorithm>

namespace vude::belts {

int resolvedOutlet(const scheme::Step& step, int j) {
  const int last = static_cast<int>(step.to.size()) - 1;
  while (j < last && step.to[j] == scheme::kJoinNext) ++j;
  return j;
}

double outletFlow(const scheme::Step& step, const flow::StepLoad& load, int j) {
  const int outs = static_cast<int>(std::min(step.to.size(), load.outs.size()));
  auto split = [&](int a) { return a < static_cast<int>(step.split.size()) ? step.split[a] / 100 : 0.0; };
  double q = 0;
  for (int a = 0; a <= j && a < outs; ++a)
    if (resolvedOutlet(step, a) == j) q += load.outs[a].q * (1 - split(a));
  // Split-off shares all go where outlet 0 goes (outlet 0's own share
  // included, so that nothing is lost whichever outlet carries a split).
  if (outs > 0 && resolvedOutlet(step, 0) == j)
    for (int a = 0; a < outs; ++a) q += load.outs[a].q * split(a);
  return q;
}

}  // namespace vude::belts
