/*
 * Checks the edits that change a scheme's steps: adding, removing and swapping machines, and
 * putting a bin behind an outlet. A test starts from an empty scheme grown with addStep, or from a
 * plant wired by hand, and applies the edit in place. It then compares the resulting targets by
 * position, by id or as one routing text. Many tests also hand the edited scheme to
 * invariantProblem, which must answer an empty text. Group links set by hand pass through
 * normaliseGroups before the edit runs.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "edit/PlantView.h"
#include "edit/StepEdits.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

using test::plant;
using test::routing;

constexpr const char* kFeeder = "RGV-600×180";
constexpr const char* kJaw = "JKQ-1200×1500II";
constexpr const char* kCoarseCone = "QMC-675";
constexpr const char* kFineCone = "QMV-675";

// Targets written with "#k" for the id of step k.
std::vector<std::vector<std::string>> targetsByPosition(const Scheme& s) {
  std::vector<std::vector<std::string>> out;
  for (const Step& st : s.steps) {
    std::vector<std::string> row;
    for (const std::string& t : st.to) {
      // addStep makes its own ids, so the expected rows can only name a machine by its position. A
      // target that names no step, such as "P", gives -1 and is kept as written.
      int i = scheme::indexOf(s, t);
      row.push_back(i >= 0 ? "#" + std::to_string(i) : t);
    }
    out.push_back(row);
  }
  return out;
}

TEST(AddStep, ConnectsEachNewMachineToTheFlow) {
  struct Case {
    const char* name;
    std::vector<std::string> models;
    std::vector<std::vector<std::string>> to;
  };
  const Case cases[] = {
      {"feeder, jaw, cone, screen, cone: the second cone closes the circuit over the top deck",
       {kFeeder, kJaw, kCoarseCone, "3CSQ-2460", kFineCone},
       {{"#1"}, {"#2"}, {"#3"}, {"#4", "P", "P", "P"}, {"#3"}}},
      {"a VSI after the screen takes the undersize, never the oversize",
       {kFeeder, kJaw, kCoarseCone, "2CSQ-3072", "KLZ-1100"},
       {{"#1"}, {"#2"}, {"#3"}, {"P", "P", "#4"}, {"P"}}},
      {"a washer after a 2-deck screen whose outlets are [cone, P, P] takes outlet 2",
       {kFeeder, kJaw, "2CSQ-3072", kFineCone, "WSQ-915"},
       {{"#1"}, {"#2"}, {"#3", "P", "#4"}, {"#2"}, {"P"}}},
      {"a machine after a product outlet is fed by it",
       {kFeeder, "CSQ-1545", kFineCone, "WSQ-915", "KLZ-1100"},
       {{"#1"}, {"#2", "#3"}, {"#1"}, {"#4"}, {"P"}}},
      {"the first machine is a product", {kJaw}, {{"P"}}},
  };
  for (const Case& c : cases) {
    Scheme s = scheme::newScheme();
    // The order of the models matters, because each call wires the new machine to those already
    // there. In the first case the fine cone arrives as step 4: outlet 0 of the screen turns from
    // a product into #4, and the cone's own output goes back to #3.
    for (const std::string& m : c.models) addStep(s, m);
    EXPECT_EQ(targetsByPosition(s), c.to) << c.name;
    EXPECT_EQ(test::invariantProblem(s), "") << c.name;
  }
}

TEST(AddStep, NewIdsAreUniqueEvenBesideStoredOnes) {
  Scheme s = scheme::newScheme();
  // The same model thirty times over, so an id built from the model alone would already repeat at
  // the second step.
  for (int i = 0; i < 30; ++i) addStep(s, kFineCone);
  EXPECT_EQ(test::invariantProblem(s), "");
}

// feeder → jaw → cone → screen, the fine cone in closed circuit over the top deck.
Scheme twoStagePlant() {
  // Returned by value, so each test edits a plant of its own. The removal and bin tests both use
  // this wiring: a change here shifts their expected routings and positions.
  return plant({{"k0", kFeeder, {"k1"}},
                {"k1", kJaw, {"k2"}},
                {"k2", kCoarseCone, {"k3"}},
                {"k3", "3CSQ-2460", {"k4", "P", "P", "P"}},
                {"k4", kFineCone, {"k3"}}});
}

TEST(RemoveStep, ReroutesAroundTheRemovedMachine) {
  struct Case {
    const char* remove;
    const char* routing;
  };
  // routing() writes each step as id:targets, with semicolons between steps and commas between
  // outlets, so one text covers both order and wiring. Removing k2 shows the pass-on: k1 fed k2
  // and k2 fed k3, which leaves k1:k3. Nothing feeds k0, so without it the other steps keep their
  // targets.
  const Case cases[] = {
      // A crusher passes its feed on to its own target.
      {"k2", "k0:k1;k1:k3;k3:k4,P,P,P;k4:k3"},
      // A screen's feeders become products.
      {"k3", "k0:k1;k1:k2;k2:P;k4:P"},
      // The pass-on target would be the screen feeding itself: a product instead.
      {"k4", "k0:k1;k1:k2;k2:k3;k3:P,P,P,P"},
      {"k0", "k1:k2;k2:k3;k3:k4,P,P,P;k4:k3"},
  };
  for (const Case& c : cases) {
    Scheme s = twoStagePlant();
    removeStep(s, c.remove);
    EXPECT_EQ(routing(s), c.routing) << "removing " << c.remove;
    EXPECT_EQ(test::invariantProblem(s), "") << c.remove;
  }
}

TEST(RemoveStep, RemovingAGroupHeadKeepsTheGroupUnderItsFirstMember) {
  Scheme s = plant({{"k0", kFeeder, {"k1"}},
                    {"k1", kJaw, {"k2"}},
                    {"k2", kFineCone, {"k5"}},
                    {"k3", kFineCone, {"k5"}},
                    {"k4", kFineCone, {"P"}},
                    {"k5", "2CSQ-3072", {"k2", "P", "P"}}});
  get(s, "k3").par = "k2";
  get(s, "k4").par = "k2";
  get(s, "k4").sep = true;
  // The par links above were written straight into the steps, so the groups are normalised before
  // removeStep has to work with them.
  scheme::normaliseGroups(s);
  removeStep(s, "k2");
  EXPECT_FALSE(get(s, "k3").par.has_value());
  EXPECT_EQ(get(s, "k4").par, "k3");
  EXPECT_TRUE(get(s, "k4").sep);
  // k1 and k5 both fed the removed head. They now feed k3, which takes over the group, and not k5,
  // the target a lone crusher would have passed on. For k5 that would have meant feeding itself.
  EXPECT_EQ(routing(s), "k0:k1;k1:k3;k3:k5;k4:P;k5:k3,P,P");
  EXPECT_EQ(test::invariantProblem(s), "");
}

TEST(ChangeModel, FitsAperturesAndOutletsToTheNewScreen) {
  struct Case {
    const char* from;
    std::vector<double> mesh;
    std::vector<std::string> to;
    const char* model;
    std::vector<double> wantMesh;
    std::vector<std::string> wantTo;
  };
  // The first outlets keep their targets, and the last one stays last: going from three decks to
  // two turns {k9, P, +, k8} into {k9, P, k8}. Added decks follow the old ones. After {20, 10}
  // comes the default 5, then half of it, 2.5. After {3} come 1.5 and 0.75, and the next half,
  // 0.375, is raised to 0.5. After {2, 0.8} the remaining 0.3 mm is shared by two decks in steps
  // of 0.15, giving 0.65 and 0.5.
  const Case cases[] = {
      {"3CSQ-2460", {31.5, 10, 5}, {"k9", "P", "+", "k8"}, "2CSQ-3072", {31.5, 10}, {"k9", "P", "k8"}},
      // Old apertures stay, then the defaults below the last one, then halves.
      {"2CSQ-3072", {20, 10}, {"k9", "P", "k8"}, "4CSQ-2160", {20, 10, 5, 2.5}, {"k9", "P", "P", "P", "k8"}},
      // Decks stay strictly falling down to the finest aperture of 0.5 mm.
      {"CSQ-2160", {3}, {"P", "P"}, "4CSQ-2160", {3, 1.5, 0.75, 0.5}, {"P", "P", "P", "P", "P"}},
      {"2CSQ-3072", {3, 1.5}, {"P", "P", "P"}, "4CSQ-2160", {3, 1.5, 0.75, 0.5}, {"P", "P", "P", "P", "P"}},
      // No room for halves: the added decks are spaced evenly down to 0.5 mm.
      {"2CSQ-3072", {2, 0.8}, {"P", "P", "P"}, "4CSQ-2160", {2, 0.8, 0.65, 0.5}, {"P", "P", "P", "P", "P"}},
      // No room at all: the deck above opens up.
      {"CSQ-2160", {0.5}, {"P", "P"}, "2CSQ-3072", {1, 0.5}, {"P", "P", "P"}},
      // A screen becoming a crusher keeps its first outlet, "+" as a product.
      {"3CSQ-2460", {31.5, 10, 5}, {"k9", "P", "P", "k8"}, kFineCone, {}, {"k9"}},
      {"3CSQ-2460", {31.5, 10, 5}, {"+", "P", "P", "k8"}, kFineCone, {}, {"P"}},
      // A crusher becoming a screen: its target becomes the undersize.
      {kFineCone, {}, {"k9"}, "2CSQ-3072", {31.5, 5}, {"P", "P", "k9"}},
  };
  for (const Case& c : cases) {
    // k8 and k9 are real steps, so a target that survives the change still names a machine when
    // the invariants are checked.
    Scheme s = plant({{"k8", kFineCone, {"P"}}, {"k9", kFineCone, {"P"}}, {"s", c.from, c.to}});
    get(s, "s").mesh = c.mesh;
    get(s, "s").pn = {std::string("道砟")};
    changeModel(s, "s", c.model);
    const Step& st = get(s, "s");
    EXPECT_EQ(st.mesh, c.wantMesh) << c.from << " -> " << c.model;
    EXPECT_EQ(st.to, c.wantTo) << c.from << " -> " << c.model;
    EXPECT_TRUE(st.pn.empty()) << "product names go with the apertures";
    EXPECT_EQ(test::invariantProblem(s), "") << c.from << " -> " << c.model;
  }
}

TEST(ChangeModel, ResetsConfigurationAndUnitsToWhatTheNewMachineAllows) {
  Scheme s = plant({{"c", kFineCone, {"P"}, 6}});
  Step& c = get(s, "c");
  c.css = 30;
  c.po = 1;
  c.use = "制砂";
  c.sh = {"P:x"};
  c.split = {50};
  // The three changes run on the same step, so each starts from what the last one left. The unit
  // count goes 6, 6, 4, 1: a crusher may keep six, a screen is cut to four and a feeder to one.
  changeModel(s, "c", kCoarseCone);
  // The step is looked up again instead of read through c, so the checks hold even if changeModel
  // replaces the stored step.
  EXPECT_EQ(get(s, "c").ch, 1);
  EXPECT_EQ(get(s, "c").css, 49);
  EXPECT_FALSE(get(s, "c").po || get(s, "c").use);
  EXPECT_EQ(get(s, "c").n, 6);
  changeModel(s, "c", "2CSQ-3072");
  EXPECT_EQ(get(s, "c").n, 4) << "screens run at most 4 units";
  // One entry per outlet: two decks give three outlets.
  EXPECT_EQ(get(s, "c").sh.size(), 3u);
  changeModel(s, "c", kFeeder);
  EXPECT_EQ(get(s, "c").n, 1);
  EXPECT_TRUE(get(s, "c").split.empty());
  EXPECT_EQ(test::invariantProblem(s), "");
}

TEST(InsertBin, PicksTheSmallestBinWithFivePercentToSpare) {
  struct Case {
    double tph;
    const char* bin;
  };
  // The spare five percent puts the first limit at about 380 t/h: 361.9 × 1.05 = 379.995 still
  // fits the smallest bin, while 362 × 1.05 = 380.1 needs the next one. A flow too large for every
  // size still gets the largest bin instead of no answer.
  const Case cases[] = {
      {0, "中间料仓 30 方"},      {361.9, "中间料仓 30 方"},   {362, "中间料仓 60 方"},
      {700, "中间料仓 100 方"},   {1200, "中间料仓 200 方"},   {5000, "中间料仓 200 方"},
  };
  for (const Case& c : cases) EXPECT_EQ(binModelFor(c.tph), c.bin) << c.tph << " t/h";
}

TEST(InsertBin, GoesBetweenTheOutletAndItsTarget) {
  Scheme s = twoStagePlant();
  auto bin = insertBin(s, "k1", 0, 700, PlantView{});
  // insertBin answers an empty optional when it can't insert, so the test must end here before
  // *bin is read.
  ASSERT_TRUE(bin);
  EXPECT_EQ(scheme::indexOf(s, *bin), 2);
  EXPECT_EQ(get(s, *bin).m, "中间料仓 100 方");
  EXPECT_EQ(get(s, "k1").to[0], *bin);
  EXPECT_EQ(get(s, *bin).to[0], "k2");
  EXPECT_FALSE(get(s, *bin).x) << "no manual position without one on the machine";
  EXPECT_EQ(test::invariantProblem(s), "");
}

TEST(InsertBin, StandsHalfwayForAManuallyPlacedMachine) {
  struct Case {
    layout::Plan machine, target;  // layout positions [m]
    double x, z;                   // the bin's, to the nearest half metre
  };
  // The sum of both positions is rounded and then halved, which gives half-metre steps. For -4 and
  // 1.5 the sum -2.5 must round up to -2, so the bin stands at -1. std::round goes away from zero
  // and would put it at -1.5.
  const Case cases[] = {
      {{10, 0}, {30.6, 5.2}, 20.5, 2.5},  // round(40.6) / 2, round(5.2) / 2
      // Halves round up on both sides of zero.
      {{-4, -1.25}, {1.5, -1.25}, -1, -1},  // round(-2.5) / 2, round(-2.5) / 2
      {{0.25, 3}, {0.25, 0.5}, 0.5, 2},     // round(0.5) / 2, round(3.5) / 2
  };
  for (const Case& c : cases) {
    Scheme s = twoStagePlant();
    get(s, "k2").x = c.machine.x;
    get(s, "k2").z = c.machine.z;
    // The x and z stored on k2 mark it as placed by hand. The midpoint needs both ends, and k3 has
    // no position set on its step here, so the view supplies the two layout positions.
    PlantView y;
    y.at["k2"].pos = c.machine;
    y.at["k3"].pos = c.target;
    auto bin = insertBin(s, "k2", 0, 300, y);
    ASSERT_TRUE(bin);
    EXPECT_DOUBLE_EQ(*get(s, *bin).x, c.x) << c.machine.x << " .. " << c.target.x;
    EXPECT_DOUBLE_EQ(*get(s, *bin).z, c.z) << c.machine.z << " .. " << c.target.z;
  }
}

TEST(InsertBin, AGroupMemberHandsTheBinToItsHead) {
  Scheme s = plant({{"k1", kJaw, {"k2"}}, {"k2", kFineCone, {"k4"}}, {"k3", kFineCone, {"k4"}},
                    {"k4", "2CSQ-3072", {"P", "P", "P"}}});
  get(s, "k3").par = "k2";
  scheme::normaliseGroups(s);
  // The call names the member k3, yet the bin belongs to the whole group: it goes on outlet 0 of
  // the head k2 and stands at position 2, ahead of k3.
  auto bin = insertBin(s, "k3", 0, 300, PlantView{});
  ASSERT_TRUE(bin);
  EXPECT_EQ(scheme::indexOf(s, *bin), 2) << "right after the head";
  EXPECT_EQ(get(s, "k2").to[0], *bin);
  EXPECT_EQ(test::invariantProblem(s), "");
  // A 2-deck screen has outlets 0 to 2, so 3 is the first index out of range. The answer is then
  // an empty optional.
  EXPECT_FALSE(insertBin(s, "k4", 3, 100, PlantView{}).has_value()) << "no such outlet";
}

}  // namespace
}  // namespace vude::edit
