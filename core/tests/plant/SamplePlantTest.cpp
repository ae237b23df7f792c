#include "plant/SamplePlant.h"

#include <gtest/gtest.h>

#include "plant/EvaluatePlant.h"

namespace vude::plant {
namespace {

// The benchmarks compare plants of these sizes: each must be as long as
// asked and loaded like a real plant, every machine fed and none overloaded.
TEST(SamplePlant, HasTheAskedLengthAndRealisticLoads) {
  for (int n : {4, 5, 10, 20, 40, 80}) {
    const Evaluation e = evaluatePlant(samplePlant(n));
    ASSERT_EQ(static_cast<int>(e.S.steps.size()), n) << n;
    EXPECT_FALSE(e.F.bad) << n;
    for (std::size_t i = 0; i < e.F.st.size(); ++i) {
      EXPECT_GT(e.F.st[i].q, 0) << n << " step " << i;
      EXPECT_LE(e.F.st[i].r, 1.02) << n << " step " << i << " " << e.S.steps[i].m;
    }
    EXPECT_GE(e.R.piles.size(), static_cast<std::size_t>(n / 4)) << n;
  }
}

}  // namespace
}  // namespace vude::plant
