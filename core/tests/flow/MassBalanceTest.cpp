/*
 * Checks the mass balance from its size curves up to the finished result: loads, bypass, products,
 * labels and warnings. Small plants are put together with step() and plant(), run through
 * massBalance, and read back by index, since the loads in st stand in the same order as the steps.
 * Products are a separate list, in which joined outlets, groups and shared piles count once. Some
 * tests register a machine of their own in the catalogue to get round capacities, and take it out
 * again afterwards.
 */
#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "flow/MassBalance.h"
#include "flow/Outlets.h"
#include "flow/ProcessFunctions.h"
#include "flow/SizeDistribution.h"
#include "flow/SizeRangeLabel.h"

namespace vude::flow {
namespace {

using scheme::Scheme;
using scheme::Step;

constexpr const char* kGrizzly = "RGV-490×110II";
constexpr const char* kVibratingFeeder = "VFT-1003";
constexpr const char* kJaw = "JKQ-1200×1500II";  // c 150–350
constexpr const char* kCone = "QMV-560";
constexpr const char* kScreen3 = "3CSQ-2460";

// Starts from the defaults of newStep, so a test sets just what it is about. The target list is
// replaced whole, and callers pass one target per outlet: four for a 3-deck screen, one for a
// crusher.
Step step(const char* id, const char* m, std::vector<std::string> to) {
  Step s = scheme::newStep(m);
  s.id = id;
  s.to = std::move(to);
  return s;
}

Scheme plant(double tph, std::optional<double> top, std::vector<Step> steps) {
  Scheme s = scheme::newScheme();
  s.tph = tph;
  s.top = top;
  s.steps = std::move(steps);
  return s;
}

// Reads a curve at one sieve size. The exact comparison is intended: a size that isn't on the
// ladder fails the test instead of being interpolated, and the 0 only lets the remaining checks
// run on.
double at(const std::vector<double>& dist, const std::vector<double>& ladder, double sizeMm) {
  for (std::size_t i = 0; i < ladder.size(); ++i)
    if (ladder[i] == sizeMm) return dist[i];
  ADD_FAILURE() << "no ladder size " << sizeMm;
  return 0;
}

std::vector<std::string> labels(const FlowResult& f) {
  std::vector<std::string> out;
  for (const Product& p : f.prods) out.push_back(sizeRangeLabel(p));
  return out;
}

TEST(MassBalanceExamples, RawFeedAndJawProduct) {
  const std::vector<double> ladder = sieveLadder(scheme::newScheme());
  ASSERT_EQ(ladder.size(), 34u);
  const std::vector<double> feed = rawFeed(ladder, 200, 600);
  std::vector<double> jaw(ladder.size());
  crush(feed, crushShares(ladder, CurveKind::Jaw, 190), jaw);
  struct Case {
    // -1 in feed or jaw means that no value is checked at this size.
    double sizeMm, feed, jaw;
  };
  // The curves are cumulative, in t/h passing each size, so they end at the full 200. The feed
  // gets there at its largest lump of 600 mm, the jaw product by 430 mm.
  const Case cases[] = {
      {4.75, 4.17, 8.08}, {100, 47.7, 97.12}, {180, 76.34, 146.63}, {300, 114.87, -1}, {430, -1, 200}, {600, 200, 200},
  };
  for (const Case& c : cases) {
    if (c.feed >= 0) EXPECT_NEAR(at(feed, ladder, c.sizeMm), c.feed, 0.01) << c.sizeMm;
    if (c.jaw >= 0) EXPECT_NEAR(at(jaw, ladder, c.sizeMm), c.jaw, 0.01) << c.sizeMm;
  }
  EXPECT_EQ(sizeAtPassing(feed, ladder, 0.97), 600);
  EXPECT_EQ(sizeAtPassing(jaw, ladder, 0.97), 360);
  // The answer is a sieve size, not an interpolated one. Half of 200 is 100 t/h, and with 97.12
  // passing at 100 mm the result moves on to the 125 mm sieve.
  EXPECT_EQ(sizeAtPassing(jaw, ladder, 0.5), 125);
}

TEST(MassBalanceExamples, GrizzlyBypassOnlyBehindAGrizzlyFeeder) {
  struct Case {
    const char* feeder;
    const char* crusher;
    std::optional<double> css;
    double by;
  };
  // The first value can be checked against the raw feed above: 0.6 × 190 = 114 is limited to 100
  // mm, where 47.7 of 200 t/h pass, so the share is 0.2385. For IMV-1320V the limit is 0.6 × 40 =
  // 24 mm. The last two rows give no bypass, one for a feeder without bars, the other for a cone
  // behind a grizzly.
  const Case cases[] = {
      {kGrizzly, kJaw, 190, 0.2385},  // fines below min(100, 0.6 × 190)
      {kGrizzly, kJaw, 150, 0.2191},  // below 90 mm, between the 85 and 100 mm sieves
      {kGrizzly, kJaw, std::nullopt, 0.2191},  // no setting: the low end of the range, as it crushes
      {kGrizzly, "IMV-1320V", 40, 0.0761},
      {kVibratingFeeder, kJaw, 190, 0},
      {kGrizzly, kCone, 19, 0},
  };
  for (const Case& c : cases) {
    Step crusher = step("c", c.crusher, {"P"});
    crusher.css = c.css;
    Scheme s = plant(200, 600, {step("f", c.feeder, {"c"}), crusher});
    const FlowResult f = massBalance(s);
    EXPECT_NEAR(f.st[1].by, c.by, 5e-4) << c.feeder << ' ' << c.crusher;
    // At a share of 0.2385, 152.3 of the 200 t/h count as load.
    EXPECT_NEAR(f.st[1].q, f.st[1].all * (1 - f.st[1].by), 1e-9);
    // The bypass lightens the load only: the whole stream is still crushed.
    EXPECT_NEAR(f.st[1].outs[0].q, 200, 0.05);
  }
}

TEST(MassBalanceExamples, ScreenProductLabels) {
  struct Case {
    std::vector<std::string> to;
    std::vector<std::string> want;
  };
  // Outlet 0 carries what stays above 31.5 mm, and each later outlet the range between two
  // apertures. A "+" joins its outlet to the next one, so in the second row 5–10 and 0–5 become
  // 0–10. "x" names no step here, so its outlets make no product. A range that includes outlet 0
  // has no upper limit and gets the open label.
  const Case cases[] = {
      {{"x", "P", "P", "P"}, {"10–31.5 mm", "5–10 mm", "0–5 mm"}},
      {{"x", "P", "+", "P"}, {"10–31.5 mm", "0–10 mm"}},
      {{"P", "x", "x", "x"}, {"31.5 mm 以上"}},
      {{"+", "+", "P", "x"}, {"5 mm 以上"}},
  };
  for (const Case& c : cases) {
    Step sc = step("s", kScreen3, c.to);
    sc.mesh = {31.5, 10, 5};
    Scheme s = plant(200, 600, {step("f", kVibratingFeeder, {"s"}), sc});
    const FlowResult f = massBalance(s);
    EXPECT_EQ(labels(f), c.want);
  }
}

TEST(MassBalanceExamples, SizeRangeLabelAndProductLabel) {
  Product p;
  p.lo = 0.15;
  p.hi = 4.75;
  EXPECT_EQ(sizeRangeLabel(p), "0.15–4.75 mm");
  EXPECT_EQ(productLabel(p), "0.15–4.75 mm");
  // A name given by the user takes the place of the range in productLabel, while sizeRangeLabel
  // goes on showing the sizes.
  p.name = "机制砂";
  EXPECT_EQ(productLabel(p), "机制砂");
  p.hi.reset();
  p.lo = 65;
  EXPECT_EQ(sizeRangeLabel(p), "65 mm 以上");
}

TEST(MassBalance, EmptySchemeGivesEmptyResult) {
  Scheme s = plant(200, 600, {});
  const FlowResult f = massBalance(s);
  EXPECT_TRUE(f.st.empty());
  EXPECT_TRUE(f.prods.empty());
  EXPECT_FALSE(f.bad);
}

TEST(MassBalance, LoneFeederMakesOneProductOfTheWholeFeed) {
  struct Case {
    std::optional<double> top;
    double hi;
  };
  // A missing or zero largest lump counts as 800 mm, and a larger one is held at 2000 mm.
  const Case cases[] = {{600, 600}, {std::nullopt, 800}, {0, 800}, {3000, 2000}};
  for (const Case& c : cases) {
    Scheme s = plant(200, c.top, {step("f", kVibratingFeeder, {"P"})});
    const FlowResult f = massBalance(s);
    ASSERT_EQ(f.prods.size(), 1u);
    EXPECT_EQ(f.prods[0].q, 200);
    EXPECT_EQ(f.prods[0].lo, 0);
    EXPECT_EQ(f.prods[0].hi, c.hi) << c.top.value_or(-1);
    EXPECT_EQ(f.st[0].all, 200);
  }
}

TEST(MassBalance, ResultDoesNotDependOnCardOrder) {
  // The cone is listed before the jaw that feeds it.
  Scheme later = plant(300, 600, {step("f", kGrizzly, {"j"}), step("c", kCone, {"P"}), step("j", kJaw, {"c"})});
  Scheme inOrder = plant(300, 600, {step("f", kGrizzly, {"j"}), step("j", kJaw, {"c"}), step("c", kCone, {"P"})});
  const FlowResult a = massBalance(later);
  const FlowResult b = massBalance(inOrder);
  ASSERT_EQ(a.prods.size(), 1u);
  ASSERT_EQ(b.prods.size(), 1u);
  EXPECT_FALSE(a.bad);
  EXPECT_NEAR(a.prods[0].q, 300, 0.05);
  EXPECT_NEAR(a.prods[0].q, b.prods[0].q, 0.05);
  EXPECT_EQ(a.prods[0].hi, b.prods[0].hi);
  // The cone is step 1 in the first plant and step 2 in the second, hence the different indexes.
  EXPECT_NEAR(a.st[1].all, b.st[2].all, 0.05);
  // Warnings have to describe the settled loads. The cone stands ahead of the jaw that feeds it,
  // and still must not report that nothing arrives.
  for (const Warning& w : a.st[1].warn) EXPECT_EQ(w.text.find("没有料进来"), std::string::npos);
}

TEST(MassBalance, ClosedCircuitSettlesOrRunsAway) {
  struct Case {
    const char* what;
    std::vector<std::string> screenTo;
    bool bad;
  };
  const Case cases[] = {
      {"oversize back to the cone", {"c", "P", "P", "P"}, false},
      {"every outlet back to the cone", {"c", "c", "c", "c"}, true},
  };
  for (const Case& c : cases) {
    Step sc = step("s", kScreen3, c.screenTo);
    sc.mesh = {31.5, 10, 5};
    Step cone = step("c", kCone, {"s"});
    cone.css = 19;
    Scheme s = plant(200, 550, {step("f", kVibratingFeeder, {"c"}), cone, sc});
    const FlowResult f = massBalance(s);
    EXPECT_EQ(f.bad, c.bad) << c.what;
    // A runaway is recognised by its load: more than 25 times the plant feed, here 5000 t/h,
    // enters the cone. In the settled case the three products together must give back the 200 t/h
    // fed in.
    if (c.bad) EXPECT_GT(f.st[1].all, 25 * 200) << c.what;
    else EXPECT_NEAR(f.prods[0].q + f.prods[1].q + f.prods[2].q, 200, 0.1) << c.what;
  }
}

TEST(MassBalance, CircuitWithTooSmallAnExitRunsAway) {
  // Only what the cone makes below 0.6 mm leaves: about 1.5 % of each pass.
  Step sc = step("s", kScreen3, {"c", "c", "c", "P"});
  sc.mesh = {31.5, 10, 0.6};
  Step cone = step("c", kCone, {"s"});
  cone.css = 32;
  Scheme s = plant(200, 550, {step("f", kVibratingFeeder, {"c"}), cone, sc});
  // On paper this circuit has a steady state. With 1.5 % leaving on each pass, 200 / 0.015, about
  // 13,300 t/h, would have to circulate before as much leaves as enters. That is some 67 times the
  // feed, so it counts as a runaway even though it has an exit.
  EXPECT_TRUE(massBalance(s).bad);
}

// A machine of exactly 100 t/h per unit, to put loads on the thresholds.
class LoadWarnings : public ::testing::Test {
 protected:
  static constexpr const char* kModel = "试验洗砂机-100";
  void SetUp() override {
    catalog::Record r;
    r.m = kModel;
    r.kind = catalog::Kind::washer;
    // Both ends of the range are equal, so the lower and upper capacity come out the same, 100 t/h
    // for each unit.
    r.q = catalog::Range{100, 100};
    r.f = 10;
    catalog::registerModel(r);
  }
  // The catalogue is shared by the whole test program, so the model must go again or later tests
  // would find it too.
  void TearDown() override { catalog::unregisterModel(kModel); }
};

TEST_F(LoadWarnings, ThresholdsAndUnitsNeeded) {
  struct Case {
    double tph;
    int n;
    int need;
    LoadStatus status;  // what the card and the control screen show
    std::vector<std::pair<WarnLevel, std::string>> warn;
  };
  // The status follows the exact load and the text the rounded one: 92.5 is over 0.92 of capacity
  // and reads as 93, while 102.1 is over 1.02 and reads as 102. The units needed use the same
  // allowance, so 102 t/h still asks for one unit and 102.1 for two. At 1e12 t/h the division
  // would give 1e10 units, more than an int commonly holds, and the count stops at 1e9.
  const Case cases[] = {
      {92, 1, 1, LoadStatus::Ok, {}},
      {92.5, 1, 1, LoadStatus::Tight, {{WarnLevel::Tight, "产量偏紧：要处理 93 吨，最多 100 吨"}}},
      {101, 1, 1, LoadStatus::Tight, {{WarnLevel::Tight, "产量偏紧：要处理 101 吨，最多 100 吨"}}},
      // Exactly 1.02 times the capacity is still only tight.
      {102, 1, 1, LoadStatus::Tight, {{WarnLevel::Tight, "产量偏紧：要处理 102 吨，最多 100 吨"}}},
      {102.1, 1, 2, LoadStatus::Over, {{WarnLevel::Bad, "产量不够：要处理 102 吨，1 台最多 100 吨，要 2 台"}}},
      {103, 1, 2, LoadStatus::Over, {{WarnLevel::Bad, "产量不够：要处理 103 吨，1 台最多 100 吨，要 2 台"}}},
      // Figures beyond any integer still read as numbers.
      {1e12, 1, 1000000000, LoadStatus::Over,
       {{WarnLevel::Bad, "产量不够：要处理 1000000000000 吨，1 台最多 100 吨，要 1000000000 台"}}},
      {350, 2, 4, LoadStatus::Over, {{WarnLevel::Bad, "产量不够：要处理 350 吨，2 台最多 200 吨，要 4 台"}}},
      {180, 2, 2, LoadStatus::Ok, {}},
  };
  for (const Case& c : cases) {
    Step w = step("w", kModel, {"P"});
    w.n = c.n;
    // The washer takes coarse feed without a size warning.
    Scheme s = plant(c.tph, 600, {w});
    const FlowResult f = massBalance(s);
    EXPECT_EQ(f.st[0].need, c.need) << c.tph;
    EXPECT_EQ(statusKey(f.st[0].status), std::string(statusKey(c.status))) << c.tph;
    EXPECT_EQ(f.st[0].cap, 100 * c.n);
    EXPECT_EQ(f.st[0].lo, 100 * c.n);
    // Both lists must be equally long before the loop below reads them by the same index.
    ASSERT_EQ(f.st[0].warn.size(), c.warn.size()) << c.tph;
    for (std::size_t k = 0; k < c.warn.size(); ++k) {
      EXPECT_EQ(f.st[0].warn[k].level, c.warn[k].first) << c.tph;
      EXPECT_EQ(f.st[0].warn[k].text, c.warn[k].second);
    }
  }
}

TEST(MassBalanceWarnings, NothingArrivingAndCoarseFeed) {
  Step jaw = step("j", "JRV-710", {"P"});  // largest feed 600 mm
  Step idle = step("i", kCone, {"P"});
  // No step names "i" as a target, so the cone gets nothing. The jaw gets the whole feed, with
  // lumps far above its 600 mm. Coarse feed is a Tight warning, while a machine without any feed
  // is Bad.
  Scheme s = plant(100, 2000, {step("f", kVibratingFeeder, {"j"}), jaw, idle});
  const FlowResult f = massBalance(s);
  ASSERT_EQ(f.st[1].warn.size(), 1u);
  EXPECT_EQ(f.st[1].warn[0].level, WarnLevel::Tight);
  EXPECT_EQ(f.st[1].warn[0].text, "进料偏大：约 2000 mm，这个配置最大 600 mm");
  ASSERT_EQ(f.st[2].warn.size(), 1u);
  EXPECT_EQ(f.st[2].warn[0].level, WarnLevel::Bad);
  EXPECT_EQ(f.st[2].warn[0].text, "没有料进来，请在前面的设备里把出料接到这一步");
  // Step 0 always receives the feed; a bin has no largest feed.
  Scheme bin = plant(100, 2000, {step("b", "中间料仓 60 方", {"P"})});
  EXPECT_TRUE(massBalance(bin).st[0].warn.empty());
}

TEST(MassBalanceWarnings, AMachineWithoutRatedCapacityIsNotCalledEnough) {
  // An own product stored with q [0, 0], and the same machine fed nothing.
  catalog::Record r;
  r.m = "自己的破碎机-0";
  r.kind = catalog::Kind::impact;
  r.q = catalog::Range{0, 0};
  r.c = catalog::Range{20, 60};
  r.mine = true;
  catalog::registerModel(r);
  struct Case {
    std::vector<std::string> feederTo;
    LoadStatus status;
    std::vector<std::pair<WarnLevel, std::string>> warn;
  };
  // Without a rating the status must not read as enough, so a fed machine is Unknown with a Tight
  // warning. When nothing arrives, the missing feed is the one thing reported and the unknown
  // rating isn't mentioned.
  const Case cases[] = {
      {{"m"}, LoadStatus::Unknown, {{WarnLevel::Tight, "不知道这台设备的产量，看不出够不够用，请在“改资料”里填上产量"}}},
      {{"P"}, LoadStatus::Ok, {{WarnLevel::Bad, "没有料进来，请在前面的设备里把出料接到这一步"}}},
  };
  for (const Case& c : cases) {
    Scheme s = plant(300, 200, {step("f", kVibratingFeeder, c.feederTo), step("m", r.m.c_str(), {"P"})});
    const FlowResult f = massBalance(s);
    // r is 0 in both rows, so it can't tell an unrated machine from an idle one. The status and
    // the warning have to.
    EXPECT_EQ(f.st[1].r, 0);
    EXPECT_EQ(f.st[1].status, c.status);
    ASSERT_EQ(f.st[1].warn.size(), c.warn.size());
    for (std::size_t k = 0; k < c.warn.size(); ++k) {
      EXPECT_EQ(f.st[1].warn[k].level, c.warn[k].first);
      EXPECT_EQ(f.st[1].warn[k].text, c.warn[k].second);
    }
  }
  catalog::unregisterModel(r.m);
}

TEST(MassBalanceWarnings, AJawWhoseWholeFeedPassesTheGrizzlySaysSo) {
  // Largest lump 50 mm: everything falls through the bars ahead of the jaw.
  struct Case {
    double top;
    const char* feeder;
    std::vector<std::string> warn;
  };
  // This jaw's range starts at 150, so the bars pass at least everything below 0.6 × 150 = 90 mm.
  // With a largest lump of 50 mm nothing is left for the jaw to break, but with 600 mm lumps
  // enough stays on the bars and no warning appears.
  const Case cases[] = {
      {50, kGrizzly, {"来料都比棒条缝细，全从棒条漏下去了，这台破碎机没有料可破"}},
      {600, kGrizzly, {}},
      // A feeder without bars passes everything on to the jaw.
      {50, kVibratingFeeder, {}},
  };
  for (const Case& c : cases) {
    Scheme s = plant(150, c.top, {step("f", c.feeder, {"j"}), step("j", kJaw, {"P"})});
    const FlowResult f = massBalance(s);
    std::vector<std::string> texts;
    for (const Warning& w : f.st[1].warn) texts.push_back(w.text);
    EXPECT_EQ(texts, c.warn) << c.top << ' ' << c.feeder;
    for (const Warning& w : f.st[1].warn) EXPECT_EQ(w.level, WarnLevel::Tight);
  }
}

TEST(MassBalanceWarnings, CoarseFeedIntoAGroupMemberSuggestsFeedOnlyGrouping) {
  Step head = step("h", "JRV-710", {"P"});
  Step member = step("m", "JRV-710", {"P"});
  member.par = "h";
  // The feeder names only the head. The member gets its share of the group's feed through par,
  // coarse lumps included, and its warning therefore carries the added advice on grouping.
  Scheme s = plant(200, 2000, {step("f", kVibratingFeeder, {"h"}), head, member});
  const FlowResult f = massBalance(s);
  ASSERT_EQ(f.st[2].warn.size(), 1u);
  EXPECT_EQ(f.st[2].warn[0].text,
            "进料偏大：约 2000 mm，这个配置最大 600 mm。合并改成“只合并出料”，筛过的料再进这台");
}

TEST(MassBalance, GroupFeedIsSharedByRatedCapacity) {
  Step head = step("h", kCone, {"P"});
  head.css = 19;  // 288 t/h per unit in chamber 4
  Step member = step("m", kCone, {"P"});
  member.css = 19;
  member.n = 3;
  member.par = "h";
  // The feed is shared by rated capacity times units: 1 × 288 against 3 × 288 is 1 to 3, which
  // divides 400 t/h into 100 and 300.
  Scheme s = plant(400, 150, {step("f", kVibratingFeeder, {"h"}), head, member});
  const FlowResult f = massBalance(s);
  EXPECT_NEAR(f.st[1].all, 100, 0.01);
  EXPECT_NEAR(f.st[2].all, 300, 0.01);
  // One product for the group: the member discharges with its head onto one pile.
  ASSERT_EQ(f.prods.size(), 1u);
  EXPECT_EQ(f.prods[0].s, "h");
  EXPECT_NEAR(f.prods[0].q, 400, 0.01);
}

TEST(MassBalance, SplitSendsAShareToOutletZerosTarget) {
  struct Case {
    const char* what;
    std::string outlet0;  // target of outlet 0
  };
  const Case cases[] = {{"outlet 0 feeds a crusher", "c"}, {"outlet 0 is itself a product", "P"}};
  for (const Case& c : cases) {
    Step sc = step("s", "2CSQ-2460", {c.outlet0, "P", "P"});
    sc.mesh = {31.5, 10};
    // An entry is the percentage of that outlet's flow sent to the target of outlet 0. Here 40 %
    // of outlet 1 is diverted and 60 % stays with its own product.
    sc.split = {0, 40};
    Scheme s = plant(200, 300, {step("f", kVibratingFeeder, {"s"}), sc, step("c", kCone, {"P"})});
    const FlowResult f = massBalance(s);
    // outs holds the outlet's flow before the split is taken off, so both shares are worked out
    // from this one figure.
    const double mid = f.st[1].outs[1].q;
    const Product* p1 = nullptr;
    for (const Product& p : f.prods)
      if (p.s == "s" && p.j == 1) p1 = &p;
    ASSERT_NE(p1, nullptr) << c.what;
    EXPECT_NEAR(p1->q, 0.6 * mid, 1e-6) << c.what;
    if (c.outlet0 == "c") {
      EXPECT_NEAR(f.st[2].all, f.st[1].outs[0].q + 0.4 * mid, 0.05) << c.what;
    } else {
      // The split-off share lands on outlet 0's pile: no tonnage goes missing.
      EXPECT_NEAR(f.prods[0].q, f.st[1].outs[0].q + 0.4 * mid, 1e-6) << c.what;
    }
    double total = 0;
    for (const Product& p : f.prods) total += p.q;
    EXPECT_NEAR(total, 200, 0.05) << c.what;
  }
}

TEST(MassBalance, SharedPileProductAppearsOnceUnderTheFirstMember) {
  Step sc = step("s", "2CSQ-2460", {"a", "b", "P"});
  sc.mesh = {31.5, 10};
  Step a = step("a", kCone, {"P"});
  a.sh = {"P:a"};
  Step b = step("b", "QMV-675", {"P"});
  b.sh = {"P:a"};
  Scheme s = plant(300, 300, {step("f", kVibratingFeeder, {"s"}), sc, a, b});
  const FlowResult f = massBalance(s);
  // The first product is the screen's undersize, the second the pile shared by a and b. It is
  // listed under a, the earlier step, and b adds no entry of its own.
  ASSERT_EQ(f.prods.size(), 2u);
  EXPECT_EQ(f.prods[1].s, "a");
  EXPECT_NEAR(f.prods[1].q, f.st[2].outs[0].q + f.st[3].outs[0].q, 1e-9);
  // Each member's entry lists the whole group, itself included, by step index. A step that shares
  // no pile has an empty list.
  const auto groups = sharedPileGroups(s.steps);
  EXPECT_EQ(groups[2], (std::vector<int>{2, 3}));
  EXPECT_EQ(groups[3], (std::vector<int>{2, 3}));
  EXPECT_TRUE(groups[1].empty());
  // A key held by one step alone is its own pile.
  s.steps[3].sh = {"P:b"};
  EXPECT_EQ(massBalance(s).prods.size(), 3u);
}

TEST(OutletTarget, FollowsJoinsButNeverPastTheLastOutlet) {
  Step s;
  s.to = {"+", "+", "P", "+", "x", "+"};
  struct Case {
    int j;
    std::string target;
    int at;
  };
  // Outlet 0 passes over two joins and ends at outlet 2. Outlet 5 is also a join, but has nothing
  // after it to join, so it keeps "+" and its own index.
  const Case cases[] = {{0, "P", 2}, {2, "P", 2}, {3, "x", 4}, {5, "+", 5}};
  for (const Case& c : cases) {
    const OutletDest d = outletTarget(s, c.j);
    EXPECT_EQ(d.target, c.target) << c.j;
    EXPECT_EQ(d.j, c.at) << c.j;
  }
}

TEST(MassBalance, OutletsNamingNoStepLoseTheirMaterialWithoutProduct) {
  Scheme s = plant(200, 600, {step("f", kVibratingFeeder, {"gone"})});
  const FlowResult f = massBalance(s);
  EXPECT_TRUE(f.prods.empty());
  // The unknown target stays readable in dest with step -1. Material lost this way is neither a
  // product nor a sign of a runaway.
  EXPECT_EQ(f.dest[0][0].step, -1);
  EXPECT_EQ(f.dest[0][0].target, "gone");
  EXPECT_FALSE(f.bad);
}

TEST(MassBalance, NormalisesGroupsFirstAndOtherwiseLeavesTheSchemeAlone) {
  Step member = step("m", kCone, {"P"});
  member.par = "f";  // a feeder cannot head a group
  Scheme s = plant(200, 600, {step("f", kVibratingFeeder, {"m"}), member});
  const std::string before = scheme::toJson(s).dump();
  massBalance(s);
  EXPECT_FALSE(s.steps[1].par);
  // Clearing the invalid group link is the one change massBalance may make. With the link put
  // back, the texts must match exactly, which shows that nothing else in the scheme was touched.
  s.steps[1].par = "f";
  EXPECT_EQ(scheme::toJson(s).dump(), before);
}

}  // namespace
}  // namespace vude::flow
