#include "control/ControlDiagram.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ControlFixture.h"
#include "scheme/Presets.h"

namespace vude::control {
namespace {

using test::BeltRow;
using test::handPlant;
using test::StepRow;

// A line of `count` screens, each feeding the next.
std::vector<StepRow> line(int count) {
  std::vector<StepRow> steps;
  for (int i = 0; i < count; ++i)
    steps.push_back({test::kScreen, {i + 1 < count ? "k" + std::to_string(i + 1) : "P"}});
  return steps;
}

TEST(ControlDiagram, MainLineIsCutIntoBandsOfEqualColumns) {
  struct Case {
    int steps, cols, bands;
  };
  for (const Case c : {Case{1, 3, 1}, Case{3, 3, 1}, Case{6, 6, 1}, Case{7, 4, 2}, Case{11, 4, 3}, Case{15, 5, 3}}) {
    const ControlDiagram d = layoutControlDiagram(handPlant(line(c.steps), {}));
    EXPECT_EQ(d.cols, c.cols) << c.steps << " steps";
    EXPECT_EQ(d.top.size(), static_cast<std::size_t>(c.bands)) << c.steps << " steps";
    const int perBand = c.steps <= 6 ? c.steps : c.cols;
    for (int k = 0; k < c.steps; ++k) {
      EXPECT_EQ(d.at[k].band, k / perBand) << c.steps << " steps, step " << k;
      EXPECT_EQ(d.at[k].col, k % perBand) << c.steps << " steps, step " << k;
      EXPECT_EQ(d.at[k].level, 0);
      EXPECT_FALSE(d.at[k].low);
    }
  }
  // Bare bands: 60 to the main line, 60 below it, 46 between bands.
  const ControlDiagram d = layoutControlDiagram(handPlant(line(7), {}));
  EXPECT_EQ(d.top, (std::vector<double>{0, 120}));
  EXPECT_DOUBLE_EQ(d.at[0].y, 60);
  EXPECT_DOUBLE_EQ(d.at[4].y, 120 + 46 + 60);
  EXPECT_DOUBLE_EQ(d.H, 120 + 46 + 120);
}

TEST(ControlDiagram, SideMachinesTakeLevelsBelowTheLine) {
  // k0 -> k1 (screen) -> k2 (screen, product); k3 a closed-circuit cone fed
  // by k2 and returning to it; k4 a member of the cone k5 nothing feeds.
  std::vector<StepRow> steps = line(3);
  steps[2].to = {"k3", "P"};
  steps.push_back({test::kCone, {"k2"}});
  steps.push_back({test::kCone, {"P"}, "k5"});
  steps.push_back({test::kCone, {"P"}});
  const ControlDiagram d =
      layoutControlDiagram(handPlant(steps, {{.i = 2, .t = 3}, {.i = 3, .t = 2}}, false, {false, false, false, true}));
  // The cone stands one column left of the screen it returns to.
  EXPECT_EQ(d.at[3].band, 0);
  EXPECT_EQ(d.at[3].col, 1);
  EXPECT_EQ(d.at[3].level, 1);
  EXPECT_TRUE(d.at[3].low);
  // k5, which nothing feeds, is walked after the line and joins its end;
  // its member goes one level under it.
  EXPECT_EQ(d.at[5].level, 0);
  EXPECT_EQ(d.at[5].col, 3);
  EXPECT_EQ(d.at[4].col, 3);
  EXPECT_EQ(d.at[4].level, 1);
  EXPECT_TRUE(d.at[4].low);
  // One belt into a side machine: room for one route under the band.
  EXPECT_DOUBLE_EQ(d.at[3].y, 60 + 92);
  EXPECT_DOUBLE_EQ(d.H, 60 + 92 + 60 + 24 + 16);
}

TEST(ControlDiagram, PilesSpreadAboutTheirSource) {
  // One screen k1 with two products, k2 with four, on a three-column grid.
  std::vector<StepRow> steps = line(3);
  steps[1].to = {"k2", "P", "P"};
  steps[2].to = {"P", "P", "P", "P"};
  plant::Evaluation e = handPlant(steps, {{.i = 1, .j = 2}, {.i = 1, .j = 1}, {.i = 2}, {.i = 2, .j = 1}, {.i = 2, .j = 2}, {.i = 2, .j = 3}});
  for (const auto& [i, j] : std::vector<std::pair<int, int>>{{1, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}) {
    belts::Pile p;
    p.i = i;
    p.j = j;
    e.R.piles.push_back(p);
  }
  const ControlDiagram d = layoutControlDiagram(e);
  ASSERT_EQ(d.pl.size(), 6u);
  // Six piles on three columns: spacing 3 / 6 = 0.5; the crowd is pushed
  // apart and held inside the grid, in source column and outlet order.
  const std::vector<int> byPosition{1, 0, 2, 3, 4, 5};
  for (std::size_t u = 0; u + 1 < byPosition.size(); ++u)
    EXPECT_GT(d.pl[byPosition[u + 1]].col - d.pl[byPosition[u]].col, 0.49) << u;
  EXPECT_GE(d.pl[1].col, -0.28 - 1e-9);
  EXPECT_LE(d.pl[5].col, 3 - 0.72 + 1e-9);
  EXPECT_EQ(d.pl[1].k, 0);
  EXPECT_EQ(d.pl[0].k, 1);
  EXPECT_EQ(d.pl[0].n, 2);
  EXPECT_EQ(d.pl[4].k, 2);
  EXPECT_EQ(d.pl[4].n, 4);
  for (const PilePlace& p : d.pl) EXPECT_DOUBLE_EQ(p.y, 30);
  EXPECT_DOUBLE_EQ(d.at[0].y, 172);
  // Routes to a stockpile name their pile; the route into k2 names none.
  for (const Channel& c : d.ch) {
    const belts::BeltSegment& b = e.R.B[c.belts[0]];
    if (b.t >= 0) {
      EXPECT_EQ(c.pile, -1);
    } else {
      ASSERT_GE(c.pile, 0);
      EXPECT_EQ(e.R.piles[c.pile].i, b.i);
      EXPECT_EQ(e.R.piles[c.pile].j, b.j);
    }
  }
}

TEST(ControlDiagram, TwoPilesOfOneScreenSitSymmetrically) {
  std::vector<StepRow> steps = line(3);
  steps[1].to = {"k2", "P", "P"};
  plant::Evaluation e = handPlant(steps, {{.i = 1, .j = 1}, {.i = 1, .j = 2}});
  for (int j : {1, 2}) {
    belts::Pile p;
    p.i = 1;
    p.j = j;
    e.R.piles.push_back(p);
  }
  const ControlDiagram d = layoutControlDiagram(e);
  EXPECT_NEAR(d.pl[0].col, 1 - 0.28, 1e-9);
  EXPECT_NEAR(d.pl[1].col, 1 + 0.28, 1e-9);
}

TEST(ControlDiagram, PrimaryFeederSitsAboveItsCrusher) {
  const plant::Evaluation e = handPlant({{test::kFeeder, {"k1"}}, {test::kJaw, {"k2"}}, {test::kScreen, {"P"}}},
                                        {{.i = 1, .t = 2}}, true);
  const ControlDiagram d = layoutControlDiagram(e);
  EXPECT_EQ(d.at[1].col, 0) << "the feeder is not on the main line";
  EXPECT_EQ(d.at[2].col, 1);
  EXPECT_DOUBLE_EQ(d.at[1].y, 110);
  EXPECT_DOUBLE_EQ(d.at[0].y, 110 - 88);
  EXPECT_EQ(d.at[0].col, d.at[1].col);
  ASSERT_EQ(d.ch.size(), 1u);
  EXPECT_EQ(d.ch[0].targets, std::vector<int>{2});
  EXPECT_EQ(d.ch[0].sources, std::vector<int>{1});
}

TEST(ControlDiagram, EveryPresetPlacesEveryStepAndEveryRouteWithAnEnd) {
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    const plant::Evaluation e = plant::evaluatePlant(scheme::buildPreset(p));
    const ControlDiagram d = layoutControlDiagram(e);
    ASSERT_EQ(d.at.size(), e.S.steps.size());
    for (const Placement& a : d.at) {
      EXPECT_GE(a.y, 0) << "preset " << p;
      EXPECT_LT(a.y, d.H) << "preset " << p;
      EXPECT_LT(a.col, d.cols) << "preset " << p;
    }
    int routed = 0;
    for (const Channel& c : d.ch) {
      EXPECT_TRUE(c.pile >= 0 || !c.targets.empty());
      routed += static_cast<int>(c.belts.size());
    }
    int raw = 0;
    for (const belts::BeltSegment& b : e.R.B) raw += b.i < 0;
    EXPECT_EQ(routed + raw, static_cast<int>(e.R.B.size())) << "preset " << p << ": every belt but the raw one has a route";
  }
}

}  // namespace
}  // namespace vude::control
