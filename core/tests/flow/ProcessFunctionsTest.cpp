/*
 * Checks which size curve a crusher step is given and how screening and crushing redistribute a
 * feed. Sizes form an ascending ladder, and a distribution lists the cumulative amount finer than
 * each size, so its last entry is the total and the difference of two entries is the amount
 * between those sizes. Shares are worked out from the ladder first and then applied to the feed,
 * so both must use the same ladder.
 */
#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "flow/ProcessFunctions.h"
#include "flow/SizeDistribution.h"

namespace vude::flow {
namespace {

TEST(ProcessFunctions, CurveFollowsKindInnerCrusherAndDuty) {
  struct Case {
    const char* m;
    std::optional<std::string> use;  // step's duty override
    // nullopt means that no crushing curve applies to the model.
    std::optional<CurveKind> want;
  };
  const Case cases[] = {
      {"JRV-710", {}, CurveKind::Jaw},
      {"QMV-560", {}, CurveKind::Cone},
      {"MCT400", {}, CurveKind::Cone},
      {"IMV-1320V", {}, CurveKind::Impact},
      {"MJQ710J", {}, CurveKind::Jaw},        // mobile station with a jaw inside
      {"MJQ1315I", {}, CurveKind::Impact},    // with an impact crusher inside
      {"KLZ-1100", {}, CurveKind::SandMaking},  // the model's own duty
      {"KLZ-1100", "整形", CurveKind::Shaping},
      {"KLZX-950", {}, CurveKind::Shaping},
      {"KLZX-950", "", CurveKind::Shaping},  // an empty duty is no choice
      {"GRQ100 Max", {}, CurveKind::Hpgr},
      {"3CSQ-2460", {}, std::nullopt},
      {"RGV-490×110II", {}, std::nullopt},
      {"WSQ-915", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const catalog::Record* r = catalog::lookupModel(c.m);
    // Stops the test when the lookup fails, because r is dereferenced below.
    ASSERT_NE(r, nullptr) << c.m;
    scheme::Step s;
    s.m = c.m;
    s.use = c.use;
    EXPECT_EQ(curveFor(*r, s), c.want) << c.m;
  }
}

TEST(ProcessFunctions, ScreenDecksPassByClassAgainstTheAperture) {
  std::vector<double> ladder(kStandardSievesMm.begin(), kStandardSievesMm.end());
  // passing() finds sizes by exact equality, so the 10 mm aperture has to be a ladder entry;
  // sorting restores the ascending order.
  ladder.push_back(10);
  std::sort(ladder.begin(), ladder.end());
  const std::vector<double> in = rawFeed(ladder, 100, 50);
  auto passing = [&](double size) {
    for (std::size_t i = 0; i < ladder.size(); ++i)
      if (ladder[i] == size) return in[i];
    return -1.0;
  };
  const std::vector<double> mesh = {10, 4.75};
  const std::vector<double> shares = deckPassShares(ladder, mesh);
  std::vector<double> a(ladder.size()), b(ladder.size()), c(ladder.size()), classes(ladder.size());
  // Two decks give three products: what stays on each deck, then what passes both.
  std::vector<std::span<double>> outs = {a, b, c};
  screen(in, shares, 2, classes, outs);

  // Deck 1 (10 mm): up to 5 mm 98 % through, 5–10 mm 90 %, coarser stays.
  const double fine = passing(4.75), mid = passing(10) - passing(4.75);
  const double through1 = 0.98 * fine + 0.9 * mid;
  EXPECT_NEAR(a.back(), 100 - through1, 1e-9);
  // Deck 2 (4.75 mm): of what came through, up to 2.36 mm 98 %, 2.36–4.75 mm 90 %.
  const double veryFine = passing(2.36), near = passing(4.75) - passing(2.36);
  // The finest part meets both decks, so 0.98 × 0.98 = 0.9604 of it passes; the next class passes
  // 0.98 × 0.9 = 0.882.
  const double through2 = 0.98 * 0.98 * veryFine + 0.9 * 0.98 * near;
  EXPECT_NEAR(c.back(), through2, 1e-9);
  EXPECT_NEAR(a.back() + b.back() + c.back(), 100, 1e-9);
  // Nothing coarser than an aperture gets through it.
  EXPECT_NEAR(c[ladder.size() - 1] - c[4], 0, 1e-9);
}

TEST(ProcessFunctions, CrusherKeepsItsFinesAndTotal) {
  const std::vector<double> ladder(kStandardSievesMm.begin(), kStandardSievesMm.end());
  const std::vector<double> in = rawFeed(ladder, 300, 900);
  for (CurveKind k : {CurveKind::Jaw, CurveKind::Cone, CurveKind::Impact, CurveKind::Shaping,
                      CurveKind::SandMaking, CurveKind::Hpgr}) {
    std::vector<double> out(ladder.size());
    crush(in, crushShares(ladder, k, 40), out);
    EXPECT_EQ(out.back(), 300);
    for (std::size_t i = 0; i < ladder.size(); ++i) {
      // Crushing only moves material to finer sizes, so the amount passing a size may not fall
      // below the feed's; 1e-9 absorbs rounding.
      EXPECT_GE(out[i], in[i] - 1e-9);
      if (i) EXPECT_GE(out[i], out[i - 1] - 1e-9);
    }
  }
}

}  // namespace
}  // namespace vude::flow
