#include <gtest/gtest.h>

#include <cmath>

#include "plant/EvaluatePlant.h"
#include "scheme/Scheme.h"

namespace vude::belts {
namespace {

// A lone feeder sends the whole feed onto one product pile, so the pile's
// flow is the plant's throughput.
TEST(ProductPiles, HeightGrowsWithTheRootOfTheFlowWithinItsLimits) {
  struct Row {
    double tph;
    double h;  // [m] 4.2 + √f ÷ 5 held within 4.8 … 9
  } rows[] = {
      {2, 4.8},             // 4.48 is held at the lower limit
      {10, 4.83245553203},  // roots that are not whole numbers keep every digit
      {150, 6.64948974278},
      {600, 9},
      {1000, 9},
  };
  for (const Row& r : rows) {
    scheme::Scheme s = scheme::newScheme();
    s.tph = r.tph;
    s.top = 50;
    scheme::Step given;
    given.id = "k0";
    scheme::Step st = scheme::newStep("VFT-1003", given);  // a vibrating feeder;
    st.to = {"P"};
    s.steps = {st};
    const plant::Evaluation e = plant::evaluatePlant(s);
    ASSERT_EQ(e.R.piles.size(), 1u) << r.tph;
    const Pile& p = e.R.piles[0];
    EXPECT_NEAR(p.q, r.tph, 1e-9);
    EXPECT_NEAR(p.h, r.h, 1e-9) << r.tph << " t/h";
    EXPECT_NEAR(p.r, 1.28 * r.h, 1e-9) << r.tph << " t/h";
  }
}

}  // namespace
}  // namespace vude::belts
