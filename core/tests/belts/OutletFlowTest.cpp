#include "belts/OutletFlow.h"

#include <gtest/gtest.h>

namespace vude::belts {
namespace {

flow::StepLoad loads(std::vector<double> q) {
  flow::StepLoad l;
  for (double v : q) l.outs.push_back({v, 0, 0});
  return l;
}

TEST(OutletFlow, JoinedOutletsAndSplitSharesLandOnTheRightBelt) {
  scheme::Step s;
  s.to = {"k9", "+", "P"};
  s.split = {0, 50, 10};
  const flow::StepLoad l = loads({10, 20, 30});
  struct Case {
    int j;
    double q;
  } cases[] = {
      {0, 10 + 20 * 0.5 + 30 * 0.1},  // own flow plus every split-off share
      {1, 0},                         // joined into the next outlet: no belt of its own
      {2, 20 * 0.5 + 30 * 0.9},       // the joined deck and its own, less their shares
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(outletFlow(s, l, c.j), c.q) << c.j;
  EXPECT_DOUBLE_EQ(outletFlow(s, l, 0) + outletFlow(s, l, 2), 60) << "nothing lost or counted twice";
}

TEST(OutletFlow, SplitOnTheFirstOutletStaysOnItsBelt) {
  scheme::Step s;
  s.to = {"k9", "P"};
  s.split = {25, 0};
  EXPECT_DOUBLE_EQ(outletFlow(s, loads({40, 60}), 0), 40);
  EXPECT_DOUBLE_EQ(outletFlow(s, loads({40, 60}), 1), 60);
}

}  // namespace
}  // namespace vude::belts
