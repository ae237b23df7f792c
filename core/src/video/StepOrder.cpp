/*
 * Lists the steps in the order a depth-first walk along their outlets meets them, starting at step
 * 0, and gathers the steps that share a head. The walk leaves out steps whose par names an
 * existing step; groupWith finds them by the head's id.
 */
#include "video/StepOrder.h"

#include <functional>

namespace vude::video {

std::vector<int> flowWalkOrder(const plant::Evaluation& e) {
  const scheme::Scheme& s = e.S;
  const layout::Layout& y = e.Y;
  const int n = static_cast<int>(s.steps.size());
  std::vector<bool> seen(n, false);
  std::vector<int> order;
  auto member = [&](int i) { return s.steps[i].par.has_value() && scheme::indexOf(s, *s.steps[i].par) >= 0; };
  auto loop = [&](int i) { return i < static_cast<int>(y.loop.size()) && y.loop[i]; };
  std::function<void(int)> walk = [&](int i) {
    if (seen[i] || member(i)) return;
    seen[i] = true;
    order.push_back(i);
    std::vector<int> targets;
    for (const std::string& t : s.steps[i].to)
      if (int k = scheme::indexOf(s, t); k >= 0) targets.push_back(k);
    // Targets flagged in y.loop are followed to their end before the others; seen stops a cycle.
    for (int k : targets)
      if (loop(k)) walk(k);
    for (int k : targets)
      if (!loop(k)) walk(k);
  };
  if (n > 0) walk(0);
  // Adds steps that step 0 does not reach, in list order.
  for (int i = 0; i < n; ++i) walk(i);
  return order;
}

std::vector<int> groupWith(const scheme::Scheme& s, int head) {
  std::vector<int> g{head};
  for (int k = 0; k < static_cast<int>(s.steps.size()); ++k)
    if (k != head && s.steps[k].par && *s.steps[k].par == s.steps[head].id) g.push_back(k);
  return g;
}

}  // namespace vude::video
