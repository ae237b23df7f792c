/*
 * Joins and separates the discharge belts of machines and checks routing and belt keys after each
 * step. Outlets share a belt when their sh entries hold the same key: the id of the common target,
 * or for products "P:" with a machine's id. Sharing may redirect an outlet, whose former target is
 * then kept in ob for separating. A PlantView gives the positions that decide the nearest partner
 * and the lining up, and the last test makes such choices through applyMergeChoice, which can
 * refuse.
 */
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "edit/BeltSharing.h"
#include "edit/FlowQueries.h"
#include "edit/MergeChoice.h"
#include "edit/StepRoles.h"

namespace vude::edit {
namespace {

using test::plant;
using test::routing;

// Bin k2 feeds the fine cone k3; the coarse cone k5 stands apart.
Scheme conesOverAScreen(const std::vector<std::string>& screenTo, const std::vector<std::string>& coarseTo) {
  // The routes of the screen k4 and the coarse cone k5 are left to the caller, as the tests start
  // from different ones.
  return plant({{"k1", "JKQ-1200×1500II", {"k2"}},
                {"k2", "中间料仓 60 方", {"k3"}},
                {"k3", "QMV-675", {"k4"}},
                {"k4", "2CSQ-3072", screenTo},
                {"k5", "QMC-675", coarseTo}});
}

TEST(ShareOutlet, CoarseConeTakesFreshFeedFineConeTheScreenReturn) {
  struct Case {
    const char* name;
    std::vector<std::string> screenTo, coarseTo;
  };
  const Case cases[] = {
      {"the screen's top deck already returns to the fine cone", {"k3", "P", "P"}, {"P"}},
      {"the screen's top deck is a product", {"P", "P", "P"}, {"k4"}},
  };
  for (const Case& c : cases) {
    Scheme s = conesOverAScreen(c.screenTo, c.coarseTo);
    // With rerouting on, the bin k2 changes over from k3 to k5, and k3 lives on the screen's top
    // deck. Both starting routes must end in this same plant.
    shareOutlet(s, "k5", "k3", PlantView{}, true);
    EXPECT_EQ(routing(s), "k1:k2;k2:k5;k3:k4;k4:k3,P,P;k5:k4") << c.name;
    EXPECT_EQ(get(s, "k5").sh, std::vector<std::string>{"k4"}) << c.name;
    EXPECT_EQ(get(s, "k3").sh, std::vector<std::string>{"k4"}) << c.name;
    EXPECT_EQ(get(s, "k3").at, "k5") << "the finer machine stands beside the coarser";
    EXPECT_EQ(beltPartners(s, "k3"), std::vector<std::string>{"k5"}) << c.name;
    EXPECT_EQ(test::invariantProblem(s), "") << c.name;
  }
}

TEST(ShareOutlet, SeparatingGivesTheFormerTargetBack) {
  Scheme s = conesOverAScreen({"k3", "P", "P"}, {"P"});
  // Without rerouting the bin keeps feeding k3, and just the outlet of k5 is redirected, from the
  // product pile to the screen.
  shareOutlet(s, "k5", "k3", PlantView{}, false);
  EXPECT_EQ(get(s, "k5").ob, "P");
  EXPECT_EQ(get(s, "k5").to[0], "k4");
  separateOutlet(s, "k5");
  EXPECT_EQ(get(s, "k5").to[0], "P");
  EXPECT_FALSE(get(s, "k5").ob);
  EXPECT_TRUE(beltPartners(s, "k3").empty());
  // k3 was not separated itself, but a key without a second holder has to go as well.
  EXPECT_EQ(beltKey(get(s, "k3"), 0), "") << "one outlet alone makes no shared belt";
}

TEST(ShareOutlet, ProductsShareOnePileBelt) {
  Scheme s = plant({{"a", "QMV-675", {"P"}}, {"b", "KLZ-1100", {"P"}}});
  // A product has no target machine to name the belt after, so the key takes the id of "b", whose
  // pile is joined.
  shareOutlet(s, "a", "b", PlantView{}, false);
  EXPECT_EQ(get(s, "a").sh, std::vector<std::string>{"P:b"});
  EXPECT_EQ(get(s, "b").sh, std::vector<std::string>{"P:b"});
  EXPECT_EQ(beltPartners(s, "a"), std::vector<std::string>{"b"});
  // Detaching ends the sharing for both but leaves the routes as they are.
  detachFromBelt(s, "a");
  EXPECT_TRUE(beltPartners(s, "b").empty());
  EXPECT_EQ(routing(s), "a:P;b:P");
}

TEST(ShareOutlet, NeverSendsAMachineIntoItself) {
  // b feeds a: a cannot take b's target.
  Scheme s = plant({{"a", "QMV-675", {"P"}}, {"b", "QMC-675", {"a"}}});
  // The target of "b" is "a" itself, so taking it over would close a loop from "a" to "a".
  shareOutlet(s, "a", "b", PlantView{}, false);
  EXPECT_EQ(routing(s), "a:P;b:a");
  // With rerouting but no screen behind the fed machine: nothing to do.
  shareOutlet(s, "b", "a", PlantView{}, true);
  EXPECT_EQ(routing(s), "a:P;b:a");
}

TEST(ShareOutlet, LinesUpAManuallyPlacedStation) {
  struct Case {
    // a is the fixed position of k5 and b that of k3; x and z are where k5 must end. In the first
    // case z differs by 2 against 20 along x, so z is levelled. In the third both differ by 20, so
    // nothing moves.
    layout::Plan a, b;
    double x, z;
  };
  const Case cases[] = {
      {{10, 2}, {30, 0}, 10, 0},   // nearly in a row along x: takes b's z
      {{29, 20}, {30, 0}, 30, 20},  // nearly in a row along z: takes b's x
      {{10, 20}, {30, 0}, 10, 20},  // neither: stays
  };
  for (const Case& c : cases) {
    Scheme s = conesOverAScreen({"k3", "P", "P"}, {"P"});
    get(s, "k5").x = c.a.x;
    get(s, "k5").z = c.a.z;
    PlantView y;
    y.at["k5"] = {c.a, true, false};
    y.at["k3"] = {c.b, true, false};
    shareOutlet(s, "k5", "k3", y, false);
    EXPECT_EQ(get(s, "k5").x, c.x);
    EXPECT_EQ(get(s, "k5").z, c.z);
  }
}

TEST(SetBeltShare, SharesWithTheNearestAndLetsTheLastOneGo) {
  Scheme s = plant({{"v", "2CSQ-3072", {"w", "P", "P"}},
                    {"near", "QMV-675", {"w"}},
                    {"far", "QMV-675", {"w"}},
                    {"w", "WSQ-915", {"P"}}});
  PlantView y;
  // From here "near" is about 11 away and "far" 40, so "near" becomes the partner although all
  // three feed the same washer.
  y.at["v"].pos = layout::Plan{0, 0};
  y.at["far"].pos = layout::Plan{40, 0};
  y.at["near"].pos = layout::Plan{10, 5};
  setBeltShare(s, "v", 0, true, y);
  EXPECT_EQ(beltKey(get(s, "v"), 0), "w");
  EXPECT_EQ(beltKey(get(s, "near"), 0), "w");
  EXPECT_EQ(beltKey(get(s, "far"), 0), "");
  setBeltShare(s, "far", 0, true, y);
  EXPECT_EQ(beltKey(get(s, "near"), 0), "w") << "partners already share: only this one joins";
  setBeltShare(s, "v", 0, false, y);
  EXPECT_EQ(beltKey(get(s, "near"), 0), "w") << "two still share";
  // After "v" has left, "far" and "near" are the last two, so taking "far" out also clears the key
  // of "near".
  setBeltShare(s, "far", 0, false, y);
  EXPECT_EQ(beltKey(get(s, "near"), 0), "") << "the last one alone is let go";
  setBeltShare(s, "v", 1, true, y);
  EXPECT_EQ(beltKey(get(s, "v"), 1), "") << "a product outlet has no partners";
}

TEST(ApplyMergeChoice, RefusesWhatWouldFeedAMachineItsOwnProduct) {
  Scheme s = plant({{"k1", "QMC-675", {"k2"}},
                    {"k2", "2CSQ-3072", {"k3", "k4", "P"}},
                    {"k3", "QMV-675", {"k2"}},
                    {"k4", "WSQ-915", {"P"}}});
  // Comparing the whole scheme as JSON shows that a refusal leaves nothing half done, in fields
  // outside the routing too.
  const std::string before = scheme::toJson(s).dump();
  EXPECT_FALSE(applyMergeChoice(s, PlantView{}, "k3", "k2", 0, MergeKind::Outlet, true))
      << "the top deck's belt runs into the fine cone itself";
  EXPECT_EQ(scheme::toJson(s).dump(), before);
  // The second outlet leads to k4, not back into k3, so the same choice is allowed there. k3 is
  // redirected from k2 to k4 and keeps k2 in ob.
  EXPECT_TRUE(applyMergeChoice(s, PlantView{}, "k3", "k2", 1, MergeKind::Outlet, true));
  EXPECT_EQ(get(s, "k3").to[0], "k4");
  EXPECT_EQ(get(s, "k3").ob, "k2");
  EXPECT_TRUE(outletShared(get(s, "k2"), 1));
  EXPECT_TRUE(applyMergeChoice(s, PlantView{}, "k3", "k2", 1, MergeKind::Outlet, false));
  EXPECT_FALSE(outletShared(get(s, "k2"), 1));
  EXPECT_EQ(beltKey(get(s, "k3"), 0), "") << "the last partner is let go";

  Scheme chain = plant({{"a", "JKQ-1200×1500II", {"b"}}, {"b", "QMC-675", {"c"}}, {"c", "WSQ-915", {"P"}}});
  EXPECT_FALSE(applyMergeChoice(chain, PlantView{}, "a", "b", -1, MergeKind::Outlet, true))
      << "the jaw feeds the cone and no screen follows it to carry a shared belt";
  // A machine cannot be merged with itself, whichever kind is chosen.
  EXPECT_FALSE(applyMergeChoice(chain, PlantView{}, "a", "a", -1, MergeKind::Feed, true));
}

}  // namespace
}  // namespace vude::edit
