#include "control/Numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ControlFixture.h"
#include "scheme/Presets.h"

namespace vude::control {
namespace {

using test::BeltRow;
using test::handPlant;
using test::orderIds;
using Ids = std::vector<std::string>;

Ids idsOf(const Numbering& n, const std::vector<int>& v) {
  Ids out;
  for (int i : v) out.push_back(n.nodes[i].id);
  return out;
}

TEST(Numbering, SimpleLineStartsFromTheProductBeltAndOpensTheCircuitAtTheScreen) {
  const plant::Evaluation e = test::simpleLine();
  const Numbering n = numberEquipment(e);
  // product belt, screen, return belt, cone, cone feed belt, screen feed
  // belt, jaw, jaw feed belt, feeder
  EXPECT_EQ(orderIds(n), (Ids{"b4", "m2", "b3", "m3", "b2", "b1", "m1", "b0", "m0"}));
  for (int p = 0; p < static_cast<int>(n.order.size()); ++p) EXPECT_EQ(n.nodes[n.order[p]].ord, p + 1);
  // The circuit's members all reach each other; the product belt reaches nothing.
  EXPECT_EQ(idsOf(n, upstreamOf(n, n.indexOf("m3"))), (Ids{"m0", "m1", "m2", "b0", "b1", "b2", "b3"}));
  EXPECT_EQ(idsOf(n, upstreamOf(n, n.indexOf("m0"))), Ids{});
  EXPECT_TRUE(n.down[n.indexOf("b4")].empty());
}

TEST(Numbering, NodesCarryNumbersNamesAndFigures) {
  plant::Evaluation e = test::simpleLine();
  e.R.B[3].w = 1000;
  e.R.B[3].L = 25;
  e.R.B[3].qq = 225;
  e.R.B[3].kw = 11;
  e.R.B[3].use = "回笼皮带";
  e.S.steps[3].n = 2;
  const Numbering n = numberEquipment(e);
  ASSERT_EQ(n.nodes.size(), 9u);
  const Node& cone = n.nodes[3];
  EXPECT_EQ(cone.id, "m3");
  EXPECT_EQ(cone.no, "M4");
  EXPECT_EQ(cone.m, test::kCone);
  EXPECT_EQ(cone.n, 2);
  EXPECT_EQ(cone.c, EquipmentClass::Crusher);
  EXPECT_EQ(cone.gapS, 30);
  EXPECT_DOUBLE_EQ(cone.kw, 2 * 315);  // two units of 315 kW
  EXPECT_EQ(n.nodes[0].c, EquipmentClass::Feeder);
  EXPECT_EQ(n.nodes[0].gapS, 10);
  EXPECT_EQ(n.nodes[2].c, EquipmentClass::Screen);
  const Node& ret = n.nodes[n.indexOf("b3")];
  EXPECT_EQ(ret.no, "4#");
  EXPECT_EQ(ret.name, "回笼皮带");
  EXPECT_EQ(ret.m, "B1000 × 25 m");
  EXPECT_EQ(ret.key, "k3:0:0");
  EXPECT_EQ(ret.gapS, 5);
  EXPECT_DOUBLE_EQ(ret.cap, 450);
  EXPECT_DOUBLE_EQ(ret.r, 0.5);
  double kw = 0;
  for (const Node& nd : n.nodes) kw += nd.kw;
  EXPECT_DOUBLE_EQ(n.kw, kw);
  EXPECT_EQ(n.indexOf("b9"), -1);
  EXPECT_EQ(n.indexOf("m03"), -1);
}

TEST(Numbering, BeltCapacityByWidth) {
  const std::map<int, double> table{{650, 120}, {800, 290}, {1000, 450}, {1200, 700}, {1400, 1550}, {1600, 2200}};
  for (const auto& [w, cap] : table) EXPECT_DOUBLE_EQ(beltCapacityTph(w), cap) << w;
}

TEST(Numbering, BeltIntoAGroupFeedsEveryMember) {
  // Feeder -> belt -> cone head k1 with members k2, k3 -> one collecting belt -> product.
  const plant::Evaluation e = handPlant(
      {{test::kFeeder, {"k1"}}, {test::kCone, {"P"}}, {test::kCone, {"P"}, "k1"}, {test::kCone, {"P"}, "k1"}},
      {{.i = 0, .t = 1}, {.i = 1, .mem = {1, 2, 3}}});
  const Numbering n = numberEquipment(e);
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("b0")]), (Ids{"m1", "m2", "m3"}));
  for (const char* m : {"m1", "m2", "m3"}) EXPECT_EQ(idsOf(n, n.feeds[n.indexOf(m)]), Ids{"b1"}) << m;
  EXPECT_EQ(n.nodes[2].no, "M3");
  EXPECT_EQ(n.nodes[3].no, "M4");
  EXPECT_EQ(orderIds(n), (Ids{"b1", "m1", "m2", "m3", "b0", "m0"}));
}

TEST(Numbering, RouteOfThreeSegmentsFeedsAlongItself) {
  const plant::Evaluation e = handPlant({{test::kJaw, {"k1"}}, {test::kScreen, {"P"}}},
                                        {{.i = 0, .t = 1, .seg = 2},
                                         {.i = 0, .t = 1, .seg = 0, .last = false},
                                         {.i = 0, .t = 1, .seg = 1, .last = false}});
  const Numbering n = numberEquipment(e);
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("m0")]), Ids{"b1"});
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("b1")]), Ids{"b2"});
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("b2")]), Ids{"b0"});
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("b0")]), Ids{"m1"});
  EXPECT_EQ(orderIds(n), (Ids{"m1", "b0", "b2", "b1", "m0"}));
}

TEST(Numbering, JoiningBeltsFeedTheBeltTheyLandOn) {
  // k0 and k1 both feed the screen k2: k1's belt joins k0's final belt. k2's
  // two products: the second joins the first product belt (`on`).
  const plant::Evaluation e = handPlant(
      {{test::kCone, {"k2"}}, {test::kCone, {"k2"}}, {test::kScreen, {"P", "P"}}},
      {{.i = 0, .t = 2}, {.i = 1, .t = 2, .jn = true}, {.i = 2}, {.i = 2, .j = 1, .jn = true, .on = 2}});
  const Numbering n = numberEquipment(e);
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("b1")]), Ids{"b0"});
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("b3")]), Ids{"b2"});
  EXPECT_EQ(idsOf(n, n.feeds[n.indexOf("m2")]), (Ids{"b2", "b3"}));
  EXPECT_EQ(idsOf(n, upstreamOf(n, n.indexOf("b0"))), (Ids{"m0", "m1", "b1"}));
}

TEST(Numbering, PrimaryPairFeederFeedsTheCrusherDirectly) {
  const plant::Evaluation e = handPlant({{test::kFeeder, {"k1"}}, {test::kJaw, {"P"}}}, {{.i = 1}}, true);
  const Numbering n = numberEquipment(e);
  EXPECT_EQ(idsOf(n, n.feeds[0]), Ids{"m1"});
  EXPECT_EQ(orderIds(n), (Ids{"b0", "m1", "m0"}));
}

TEST(Numbering, LoneFeederStartsAfterItsProductBelt) {
  // The feeder's product always gets a belt, so the order has two nodes.
  scheme::Scheme s = scheme::newScheme();
  s.steps.push_back(scheme::newStep(test::kFeeder));
  const Numbering n = numberEquipment(plant::evaluatePlant(s));
  EXPECT_EQ(orderIds(n), (Ids{"b0", "m0"}));
}

// Every preset: each node starts exactly once, and whatever a node feeds
// starts before it, except inside a closed circuit where that cannot hold.
TEST(Numbering, EveryPresetStartsEachNodeOnceAndDownstreamFirst) {
  for (int p = 0; p < static_cast<int>(scheme::presetList().size()); ++p) {
    const plant::Evaluation e = plant::evaluatePlant(scheme::buildPreset(p));
    const Numbering n = numberEquipment(e);
    const int count = static_cast<int>(n.nodes.size());
    ASSERT_EQ(n.nodes.size(), e.S.steps.size() + e.R.B.size()) << p;
    std::vector<int> seen(count);
    for (int v : n.order) ++seen[v];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; })) << "preset " << p;
    for (int a = 0; a < count; ++a)
      for (int b : n.feeds[a]) {
        const bool circuit = std::binary_search(n.down[b].begin(), n.down[b].end(), a);
        if (!circuit) EXPECT_LT(n.nodes[b].ord, n.nodes[a].ord) << "preset " << p << ": " << n.nodes[a].id << " -> " << n.nodes[b].id;
      }
    // Every belt is fed by something (the raw-material belt excepted).
    std::vector<char> fed(count);
    for (const auto& s : n.feeds)
      for (int v : s) fed[v] = 1;
    for (int v = 0; v < count; ++v)
      if (n.nodes[v].isBelt() && e.R.B[n.nodes[v].belt].i >= 0) EXPECT_TRUE(fed[v]) << "preset " << p << " " << n.nodes[v].id;
  }
}

}  // namespace
}  // namespace vude::control
